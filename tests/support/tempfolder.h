#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace tabulon::test {

// A temporary program folder for one test; removed afterwards.
class TempFolder
{
public:
    TempFolder();
    // The folder with a trailing separator.
    QString path() const;
    QString file(const QString &name) const { return path() + name; }
    // Writes bytes to a file below the folder (parents created); returns its path.
    QString write(const QString &name, const QByteArray &bytes) const;
    QByteArray read(const QString &name) const;

private:
    QTemporaryDir m_dir;
};

// The bytes of a fixture under tests/data/.
QByteArray fixture(const QString &relativePath);
QString fixturePath(const QString &relativePath);

// Copies every file below from into to (both end with a separator).
void copyTree(const QString &from, const QString &to);

} // namespace tabulon::test
