#pragma once

#include "loader/sidedata.h"

namespace tabulon {

class Downloader;

// The side data of a load run that stores pictures and QR codes in the
// images folder. Votes, plays, languages and tags keep the base class's
// answers.
class LoaderSideData : public GameSideData
{
public:
    // imagesFolder ends with a separator; settings and downloader must
    // outlive this object.
    LoaderSideData(const Settings &settings, const QString &imagesFolder, Downloader &downloader);

    QString imageField(qint64 id, const QString &quotedName, const QString &imageUrl,
                       const QString &thumbnailUrl, bool imagePersonal,
                       bool thumbnailPersonal) override;
    QString qrCodeField(qint64 id) override;

private:
    const Settings &m_settings;
    QString m_imagesFolder;
    Downloader &m_downloader;
};

} // namespace tabulon
