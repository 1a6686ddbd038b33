#include "site/cachenames.h"

#include "common/paths.h"
#include "common/textutil.h"

#include <QFileInfo>

namespace tabulon {

QString CacheFolder(const QString &xmlFolder)
{
    const QString folder = ExpandFolder(xmlFolder);
    // The loaders refuse to start when the folder cannot be made; here a
    // failure only means the later write fails, so it is not reported. A
    // folder that is there already costs one look, not an attempt to create
    // it.
    if (!folder.isEmpty() && !QFileInfo(folder).isDir())
        EnsureFolder(folder);
    return folder;
}

QString GenrePrefix(Genre genre)
{
    return genre == Genre::RPGs ? QStringLiteral("rpg") : QString();
}

QString XmlCacheFileName(const QString &xmlFolder, Genre genre, qint64 id)
{
    return XmlCacheFileNameIn(CacheFolder(xmlFolder), genre, id);
}

QString XmlCacheFileNameIn(const QString &cacheFolder, Genre genre, qint64 id)
{
    return cacheFolder + GenrePrefix(genre) + PaddedId(id) + QStringLiteral(".xml");
}

QString BatchCacheFileName(const QString &xmlFolder, Genre genre, int batch)
{
    return CacheFolder(xmlFolder) + GenrePrefix(genre) + QStringLiteral("multiple") +
           QString::number(batch) + QStringLiteral(".xml");
}

QString VersionsCacheFileName(const QString &xmlFolder, qint64 id)
{
    return CacheFolder(xmlFolder) + PaddedId(id) + QStringLiteral("_V.xml");
}

QString TagsCacheFileName(const QString &xmlFolder, Genre genre, qint64 id)
{
    return CacheFolder(xmlFolder) + GenrePrefix(genre) + PaddedId(id) + QStringLiteral("_tag.txt");
}

} // namespace tabulon
