/*
 * Path helpers built around ExpandPath, which substitutes environment references and a leading
 * "~", and withSeparator, which appends "/" unless the folder is empty or already ends with either
 * slash. ExpandFolder, ResolvePath and ProgramFolder all go through both helpers. The remaining
 * functions are small file-system aids that use the forbidden-character set, directory listings
 * and file information.
 */
#include "common/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

namespace tabulon {

namespace {
// The characters that FileSafeName replaces and StripFileChars drops.
const QString kForbidden = QStringLiteral("\\/:*?\"<>|");
constexpr qsizetype kMaxExpandedPath = 1024;

QString withSeparator(const QString &folder)
{
    // An empty folder stays empty, so joining it with "x" gives "x" rather than the root-based
    // "/x".
    if (folder.isEmpty() || folder.endsWith(u'/') || folder.endsWith(u'\\'))
        return folder;
    return folder + u'/';
}
} // namespace

QString ExpandPath(const QString &text)
{
    static const QRegularExpression reference(
        QStringLiteral(R"(%([A-Za-z_][A-Za-z0-9_]*)%|\$\{([A-Za-z_][A-Za-z0-9_]*)\})"));
    QString out;
    qsizetype last = 0;
    auto it = reference.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        out += QStringView(text).mid(last, m.capturedStart() - last);
        // Only one alternative of the pattern can match, and a name has at least one character, so
        // exactly one capture is non-empty.
        const QString name = m.captured(1).isEmpty() ? m.captured(2) : m.captured(1);
        const QByteArray value = qgetenv(name.toLocal8Bit().constData());
        // Whether the variable is set is tested apart from its value, so a variable set to an
        // empty value expands to nothing instead of staying as written.
        if (qEnvironmentVariableIsSet(name.toLocal8Bit().constData()))
            out += QString::fromLocal8Bit(value);
        else
            out += m.captured(0); // undefined: left as written
        last = m.capturedEnd();
    }
    out += QStringView(text).mid(last);
    // Trimming after substitution also removes blanks that a variable's value brought in.
    out = out.trimmed();
    // Only "~" alone or "~/…" is expanded: "~/games" becomes the home folder plus "/games", while
    // "~name" stays as written.
    if (out == u'~' || out.startsWith(QStringLiteral("~/")))
        out = QDir::homePath() + out.mid(1);
    // An expansion past the limit fails as a whole: a path cut short would
    // name some other file or folder.
    if (out.size() > kMaxExpandedPath)
        return text.trimmed();
    return out;
}

QString ExpandFolder(const QString &text)
{
    return withSeparator(ExpandPath(text));
}

QString ResolvePath(const QString &text, const QString &base)
{
    const QString path = ExpandPath(text);
    // An absolute path, or any path when base is empty, is returned as expanded.
    if (path.isEmpty() || base.isEmpty() || QDir::isAbsolutePath(path))
        return path;
    return withSeparator(base) + path;
}

QString ProgramFolder()
{
    const QString home = qEnvironmentVariable("TABULON_HOME");
    // The variable's own text is expanded too, and a relative value is made absolute against the
    // current folder.
    if (!home.isEmpty())
        return withSeparator(QDir(ExpandPath(home)).absolutePath());
    const QString exeFolder = QCoreApplication::applicationDirPath();
    if (!exeFolder.isEmpty() && QFileInfo(exeFolder).isWritable())
        return withSeparator(exeFolder);
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // Tries to create the data folder so that later writes under it can succeed.
    QDir().mkpath(data);
    return withSeparator(data);
}

QString FileSafeName(const QString &text)
{
    QString out = text;
    for (QChar &c : out)
        if (kForbidden.contains(c))
            c = u'_';
    return out;
}

QString StripFileChars(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (!kForbidden.contains(c))
            out += c;
    return out;
}

QString RemoveExtension(const QString &fileName)
{
    // Either kind of slash ends the folder part; lastIndexOf gives -1 when none occurs. For
    // "a/b.c/d" the dot at 3 lies before the slash at 5, so the name is returned unchanged.
    const qsizetype slash = std::max(fileName.lastIndexOf(u'/'), fileName.lastIndexOf(u'\\'));
    const qsizetype dot = fileName.lastIndexOf(u'.');
    if (dot <= slash)
        return fileName;
    return fileName.left(dot);
}

void ListFiles(const QString &folder, const QString &mask, QStringList &list)
{
    const QDir dir(folder);
    const QStringList names =
        dir.entryList({mask}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString &name : names)
        list.append(withSeparator(folder) + name);
}

qint64 FileSize(const QString &fileName)
{
    const QFileInfo info(fileName);
    // A folder of that name also gives 0.
    return info.exists() && info.isFile() ? info.size() : 0;
}

bool EnsureFolder(const QString &folder)
{
    if (folder.isEmpty())
        return false;
    // True also when the folder already existed, and false when the path exists but is a file.
    return QDir().mkpath(folder) && QFileInfo(folder).isDir();
}

int ClampWindowPos(int position, int screenSize, int windowSize)
{
    // A screen of 1920 with a window of 800 at position 2000 gives (1920 - 800) / 2 = 560, and
    // position -900 gives the same, since -900 + 800 < 0.
    if (position > screenSize || position + windowSize < 0)
        return (screenSize - windowSize) / 2;
    return position;
}

bool CurlPresent()
{
    return !QStandardPaths::findExecutable(QStringLiteral("curl")).isEmpty();
}

} // namespace tabulon
