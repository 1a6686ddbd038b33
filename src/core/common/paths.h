#pragma once

#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>

namespace tabulon {

// Expands %NAME% and ${NAME} environment references (an undefined one stays
// as written) and a leading "~/", and trims surrounding blanks. A result
// longer than 1024 characters counts as a failed expansion: the text is
// returned trimmed but otherwise unchanged.
QString ExpandPath(const QString &text);
// An expanded folder path with a trailing separator.
QString ExpandFolder(const QString &text);
// The expanded path, a relative one taken under base (a folder ending with
// a separator; empty leaves it relative to the current folder). An empty
// text stays empty: it names nothing.
QString ResolvePath(const QString &text, const QString &base);
// The program folder with a trailing separator: $TABULON_HOME when set, else
// the executable's folder when writable, else the per-user data folder.
QString ProgramFolder();
// Replace (FileSafeName) or remove (StripFileChars) \ / : * ? " < > |
QString FileSafeName(const QString &text);
QString StripFileChars(const QString &text);
// The name without its extension (from the last "." of the name part).
QString RemoveExtension(const QString &fileName);
// Appends folder + name of every file in folder matching the mask.
void ListFiles(const QString &folder, const QString &mask, QStringList &list);
// The file's size in bytes, 0 when it does not exist.
qint64 FileSize(const QString &fileName);
// Creates the folder with its parents; true when it exists afterwards.
bool EnsureFolder(const QString &folder);
// The position, or the centred one when it lies beyond the screen.
int ClampWindowPos(int position, int screenSize, int windowSize);
// True when the system's curl can be run.
bool CurlPresent();

} // namespace tabulon
