/*
 * Gives tests a temporary program folder with read and write helpers, access to fixture files, and
 * a snapshot and copy of folder trees. Returned folder paths end with a separator, so names are
 * appended directly. read and fixture give empty bytes when a file cannot be opened, and write
 * creates missing parent folders first.
 */
#include "tempfolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace tabulon::test {

TempFolder::TempFolder() = default;

QString TempFolder::path() const
{
    return m_dir.path() + QLatin1Char('/');
}

QString TempFolder::write(const QString &name, const QByteArray &bytes) const
{
    const QString target = file(name);
    // Parents come first, so write("xml/000013.xml", bytes) works on a fresh folder.
    QDir().mkpath(QFileInfo(target).absolutePath());
    QFile f(target);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
    return target;
}

QByteArray TempFolder::read(const QString &name) const
{
    QFile f(file(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString fixturePath(const QString &relativePath)
{
    return QStringLiteral(TABULON_TEST_DATA "/") + relativePath;
}

QByteArray fixture(const QString &relativePath)
{
    QFile f(fixturePath(relativePath));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QMap<QString, QByteArray> filesBelow(const QString &folder,
                                     const std::function<bool(const QString &name)> &skip)
{
    QMap<QString, QByteArray> files;
    // Hidden files are included and folders themselves are left out; names are relative to the
    // folder, and the map keeps them sorted by name.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString name = QDir(folder).relativeFilePath(path);
        if (skip && skip(name))
            continue;
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            files.insert(name, f.readAll());
    }
    return files;
}

void copyTree(const QString &from, const QString &to)
{
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        // The target is to plus the relative name, so to must end with a separator; QFile::copy
        // leaves an existing target unchanged.
        const QString target = to + QDir(from).relativeFilePath(source);
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile::copy(source, target);
    }
}

} // namespace tabulon::test
