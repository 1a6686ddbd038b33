#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

class QTemporaryDir;

namespace tabulon {

struct Settings;

// The CSV folder of the paths settings, expanded, with a trailing separator;
// created when missing (ok, when given, tells whether it exists).
QString CsvFolder(const Settings &settings, bool *ok = nullptr);

// Where the side downloads of a load run put the files they make for the
// CSV folder (votes_, plays_ and playd_ files). They are written into a
// hidden folder inside the CSV folder and moved into place only when the
// run completes, so a stopped or failed run leaves every file of the folder
// as it was. Files not committed go with this object.
class SideFiles
{
public:
    explicit SideFiles(const QString &csvFolder);
    ~SideFiles();
    SideFiles(const SideFiles &) = delete;
    SideFiles &operator=(const SideFiles &) = delete;

    QString folder() const { return m_folder; }
    // Holds the file back under its name; a later write of the same name
    // replaces it. A file that cannot be written is told by commit.
    void write(const QString &name, const QByteArray &bytes);
    // Moves every held file into the CSV folder, each replacing its old
    // version at once. The reasons of the files that could not be written
    // or moved are appended to failures; true when there were none.
    bool commit(QStringList *failures);
    // Drops every held file.
    void discard();

private:
    QString m_folder;
    std::unique_ptr<QTemporaryDir> m_stage;
    QStringList m_names; // held files, in the order first written
    QStringList m_failures;
};

} // namespace tabulon
