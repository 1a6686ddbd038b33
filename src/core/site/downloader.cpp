#include "site/downloader.h"

#include <QFileInfo>

namespace tabulon {

bool OfflineDownloader::GetInetFile(const QString &, const QString &fileName, bool, bool)
{
    // The cached file is left untouched, even when asked to delete it first.
    return QFileInfo::exists(fileName);
}

} // namespace tabulon
