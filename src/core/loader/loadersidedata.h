#pragma once

#include "loader/sidedata.h"
#include "loader/sidefiles.h"

#include <memory>

namespace tabulon {

class Downloader;
class RunControl;
struct Session;

// The side data of a load run: pictures and QR codes in the images folder,
// and the votes, plays, languages and tags downloads, whose CSV files are
// held back until the run completes (finishRun) and dropped when it does
// not.
class LoaderSideData : public GameSideData
{
public:
    // session, run and downloader must outlive this object.
    LoaderSideData(Session &session, RunControl &run, Downloader &downloader);
    ~LoaderSideData() override;

    QString imageField(qint64 id, const QString &quotedName, const QString &imageUrl,
                       const QString &thumbnailUrl, bool imagePersonal,
                       bool thumbnailPersonal) override;
    QString qrCodeField(qint64 id) override;
    std::array<int, 10> votes(qint64 id, QStringList &runVotes) override;
    PlayCounts plays(qint64 id, bool detail) override;
    QString languages(qint64 id) override;
    Tags tags(qint64 id) override;

    void beginRun() override;
    void abandonRun() override;
    bool finishRun(QStringList *failures) override;

private:
    SideFiles &files();

    Session &m_session;
    RunControl &m_run;
    Downloader &m_downloader;
    QString m_imagesFolder;
    std::unique_ptr<SideFiles> m_files;
};

} // namespace tabulon
