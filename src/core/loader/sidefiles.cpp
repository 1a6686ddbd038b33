#include "loader/sidefiles.h"

#include "common/leftovers.h"
#include "common/paths.h"
#include "common/textfile.h"
#include "settings/settings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace tabulon {

namespace {
constexpr char kStagingPrefix[] = ".tabulon-staging-";
} // namespace

QString CsvFolder(const Settings &settings, bool *ok)
{
    const QString folder = settings.dataFolder(settings.csvpath);
    const bool exists = EnsureFolder(folder);
    if (ok)
        *ok = exists;
    return folder;
}

SideFiles::SideFiles(const QString &csvFolder) : m_folder(csvFolder) {}

SideFiles::~SideFiles() = default;

void SideFiles::write(const QString &name, const QByteArray &bytes)
{
    if (!m_stage) {
        // Beside the targets, so that moving a file into place is a rename
        // within one file system.
        EnsureFolder(m_folder);
        // What a killed run left here would stay for good otherwise.
        RemoveAbandonedWorkFolders(m_folder, QString::fromLatin1(kStagingPrefix));
        m_stage = std::make_unique<QTemporaryDir>(m_folder + QString::fromLatin1(kStagingPrefix) +
                                                  u"XXXXXX"_s);
        if (m_stage->isValid())
            MarkWorkFolderOwner(m_stage->path());
    }
    if (!m_stage->isValid()) {
        // Told once: every file of the run would fail the same way.
        if (m_failures.isEmpty())
            m_failures.append(u"Cannot write in "_s + m_folder + u": "_s + m_stage->errorString());
        return;
    }
    QString error;
    if (!WriteFileAtomic(m_stage->filePath(name), bytes, &error)) {
        m_failures.append(u"Cannot write "_s + m_folder + name + u": "_s + error);
        return;
    }
    if (!m_names.contains(name))
        m_names.append(name);
}

bool SideFiles::commit(QStringList *failures)
{
    bool ok = m_failures.isEmpty();
    if (failures)
        failures->append(m_failures);
    for (const QString &name : std::as_const(m_names)) {
        const QString from = m_stage->filePath(name);
        const QString to = m_folder + name;
        // rename() replaces the old file in one step; Qt's own refuses to.
        if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) !=
            0) {
            ok = false;
            if (failures)
                failures->append(u"Cannot write "_s + to);
        }
    }
    discard();
    return ok;
}

void SideFiles::discard()
{
    m_names.clear();
    m_failures.clear();
    m_stage.reset();
}

} // namespace tabulon
