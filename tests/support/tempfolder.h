#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QTemporaryDir>

#include <functional>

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

// Every file below the folder with its bytes, by its path inside the folder
// ("xml/000013.xml"), but those skip says no to.
QMap<QString, QByteArray> filesBelow(const QString &folder,
                                     const std::function<bool(const QString &name)> &skip = {});

// Copies every file below from into to (both end with a separator).
void copyTree(const QString &from, const QString &to);

} // namespace tabulon::test
