#pragma once

#include "settings/settings.h"

#include <QString>

namespace tabulon {

// The cache-name prefix of a genre: "rpg" for RPGs (index 1), empty for the
// others, so board games keep the plain names older caches already hold.
QString GenrePrefix(Genre genre);

// Names of the per-game cache files. The folder is the configured cache
// path (environment references are expanded); forming a name creates the
// folder when it is missing.
QString XmlCacheFileName(const QString &xmlFolder, Genre genre, qint64 id);
// The folder those names are in, created when missing; a caller naming the
// files of many games takes it once and forms each name in it.
QString CacheFolder(const QString &xmlFolder);
QString XmlCacheFileNameIn(const QString &cacheFolder, Genre genre, qint64 id);
// The document of one batch of the single-call mode (batches count from 0).
QString BatchCacheFileName(const QString &xmlFolder, Genre genre, int batch);
// Versions documents are shared by every genre, hence no prefix.
QString VersionsCacheFileName(const QString &xmlFolder, qint64 id);
QString TagsCacheFileName(const QString &xmlFolder, Genre genre, qint64 id);

} // namespace tabulon
