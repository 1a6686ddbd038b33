/*
 * Clears away work folders and temporary files that runs ending early left behind. A run writes
 * its process id into an ".owner" file inside its work folder. A later run lists the folders with
 * a given prefix and removes each one whose recorded owner is neither itself nor still running.
 * When the mark cannot be opened, age decides instead. Temporary files beside a given file are
 * removed by name pattern and age alone.
 */
#include "common/leftovers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <signal.h>
#endif

using namespace Qt::StringLiterals;

namespace tabulon {

namespace {

constexpr char kOwnerFile[] = ".owner";

// A process of that id runs on this machine. Where that cannot be known,
// every owner counts as alive and only age removes its folder.
bool processAlive(qint64 pid)
{
#ifdef Q_OS_UNIX
    if (pid <= 0)
        return false;
    // Signal 0 sends nothing and only tests for the process; EPERM means it exists under another
    // user, so it counts as alive.
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
#else
    Q_UNUSED(pid);
    return true;
#endif
}

} // namespace

void MarkWorkFolderOwner(const QString &folder)
{
    QFile mark(QDir(folder).filePath(QString::fromLatin1(kOwnerFile)));
    if (mark.open(QIODevice::WriteOnly | QIODevice::Truncate))
        mark.write(QByteArray::number(QCoreApplication::applicationPid()));
}

void RemoveAbandonedWorkFolders(const QString &folder, const QString &prefix, const QDateTime &now)
{
    const QFileInfoList entries = QDir(folder).entryInfoList(
        {prefix + u'*'}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo &info : entries) {
        // Symbolic links are skipped, so the recursive removal never goes through a link to a
        // folder elsewhere.
        if (info.isSymLink())
            continue;
        QFile mark(QDir(info.filePath()).filePath(QString::fromLatin1(kOwnerFile)));
        bool abandoned = false;
        if (mark.open(QIODevice::ReadOnly)) {
            bool ok = false;
            const qint64 pid = mark.read(32).trimmed().toLongLong(&ok);
            // A mark that opens but holds no number keeps the folder, because the age test below
            // applies only when the mark cannot be opened.
            abandoned = ok && pid != QCoreApplication::applicationPid() && !processAlive(pid);
        } else {
            abandoned = info.lastModified().toUTC() < now.addDays(-1);
        }
        if (abandoned)
            QDir(info.filePath()).removeRecursively();
    }
}

void RemoveStaleSiblings(const QString &fileName, int maxAgeSecs, const QDateTime &now)
{
    const QFileInfo target(fileName);
    // Anchored at both ends: for "data.xml", "data.xml.a1B2c3" matches, while "data.xml.bak"
    // (three characters) and "data.xml.a1B2c3.x" do not.
    const QRegularExpression temporary(u"^"_s + QRegularExpression::escape(target.fileName()) +
                                       u"\\.[A-Za-z0-9]{6}$"_s);
    const QFileInfoList entries = target.dir().entryInfoList(
        {target.fileName() + u".*"_s}, QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo &info : entries) {
        if (temporary.match(info.fileName()).hasMatch() &&
            info.lastModified().toUTC() < now.addSecs(-maxAgeSecs))
            QFile::remove(info.filePath());
    }
}

} // namespace tabulon
