#include "loader/loadersidedata.h"

#include "loader/gameimages.h"
#include "loader/qrcode.h"

namespace tabulon {

LoaderSideData::LoaderSideData(const Settings &settings, const QString &imagesFolder,
                               Downloader &downloader)
    : m_settings(settings), m_imagesFolder(imagesFolder), m_downloader(downloader)
{
}

QString LoaderSideData::imageField(qint64 id, const QString &quotedName, const QString &imageUrl,
                                   const QString &thumbnailUrl, bool imagePersonal,
                                   bool thumbnailPersonal)
{
    return FetchGameImage(m_settings, m_imagesFolder, m_downloader, id, quotedName, imageUrl,
                          thumbnailUrl, imagePersonal, thumbnailPersonal);
}

QString LoaderSideData::qrCodeField(qint64 id)
{
    return FetchGameQRCode(m_settings, m_imagesFolder, id);
}

} // namespace tabulon
