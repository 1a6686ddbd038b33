#pragma once

#include <QString>

namespace tabulon {

struct Settings;
class Downloader;

// Where a game's picture is stored before its type is checked (the
// extension may change afterwards). folder ends with a separator;
// quotedName is the name field as written in the result line; url and
// personal describe the picture the resolution picks.
QString GameImageFileName(const Settings &settings, const QString &folder, qint64 id,
                          const QString &quotedName, const QString &url, bool personal);

// Stores the game's picture in the images folder (reusing a stored one
// unless "Reload images" is on) and gives the image field: the quoted form
// of the file's name or full path, or "{}" when no picture could be had.
QString FetchGameImage(const Settings &settings, const QString &folder, Downloader &downloader,
                       qint64 id, const QString &quotedName, const QString &imageUrl,
                       const QString &thumbnailUrl, bool imagePersonal, bool thumbnailPersonal);

// True when the file holds a JPEG, PNG, GIF or Windows bitmap picture. A
// file whose content does not match its extension is renamed to the type it
// holds (fileName follows); a PNG that is not plain 24-bit colour is
// rewritten as one; a file that is no picture is deleted.
bool CheckImageFile(QString &fileName);

} // namespace tabulon
