/*
 * Reads and writes the settings file and the profiles for a Session. LoadSettings fills the
 * session's settings from an ini file and then reads every history list. SaveSettings and
 * SaveListSources first load the existing file through loadForRewrite, so that sections they do
 * not write survive, and then save it along with the history lists. Profiles are the other ini
 * files of the program folder. They are listed lower-cased and resolved ignoring case by
 * ProfileFile, which LoadProfile and SaveProfile both use. actProfileSave wraps SaveProfile with a
 * prompt and updates the picker's entries.
 */
#include "state/sessionfile.h"

#include "common/paths.h"
#include "common/runcontrol.h"
#include "settings/inifile.h"
#include "settings/settingsfile.h"
#include "settings/settingskeys.h"
#include "state/history.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace tabulon {

namespace {
// Reads a document, refusing one that exists but cannot be read, so that a
// rewrite never drops sections it could not see.
bool loadForRewrite(IniFile &ini, const QString &fileName, QString *error)
{
    // A missing file counts as success, so the rewrite starts from an empty document. Only a file
    // that exists but fails to load is refused.
    if (ini.load(fileName) || !QFileInfo::exists(fileName))
        return true;
    if (error)
        *error = u"Can't read "_s + fileName;
    return false;
}

constexpr HistoryList kHistoryLists[] = {HistoryList::Users, HistoryList::Geeklists,
                                         HistoryList::Families, HistoryList::Scripts,
                                         HistoryList::Templates};
} // namespace

void LoadSettings(Session &session, const QString &fileName, const QSize &screenSize,
                  const QSize &windowSize)
{
    IniFile ini;
    // The load result is ignored: when the file is missing or unreadable the document stays empty,
    // and every key takes its default.
    ini.load(fileName);
    Settings settings = ReadSettings(ini, session.programFolder, session.site);
    // The position is adjusted only when both sizes are valid; otherwise the stored coordinates
    // stay as they are.
    if (screenSize.isValid() && windowSize.isValid()) {
        settings.main_left =
            WindowCoordinate(settings.main_left, screenSize.width(), windowSize.width());
        settings.main_top =
            WindowCoordinate(settings.main_top, screenSize.height(), windowSize.height());
    }
    // This replaces every setting, including last_profile, so a caller that sets last_profile must
    // do so afterwards.
    session.settings = settings;
    for (HistoryList list : kHistoryLists)
        LoadHistory(session, list);
}

bool SaveSettings(const Session &session, const QString &fileName, QString *error)
{
    IniFile ini;
    if (!loadForRewrite(ini, fileName, error))
        return false;
    WriteSettings(session.settings, ini);
    // Every history list is still attempted after a failure. error keeps only the first failure:
    // an ini failure wins, otherwise the first list that fails.
    bool ok = ini.save(fileName, error);
    for (HistoryList list : kHistoryLists) {
        QString historyError;
        if (!SaveHistory(session, list, &historyError) && ok) {
            ok = false;
            if (error)
                *error = historyError;
        }
    }
    return ok;
}

bool SaveListSources(Session &session, QString *error)
{
    const QString fileName = SettingsFileName(session.programFolder);
    IniFile ini;
    if (!loadForRewrite(ini, fileName, error))
        return false;
    // Only these four keys of "main" are rewritten; a name that FindSettingKey does not know is
    // skipped.
    for (const QString &name : {u"user"_s, u"large_coll"_s, u"geeklist"_s, u"family"_s}) {
        if (const SettingKey *key = FindSettingKey(u"main"_s, name))
            ini.setValue(key->section, key->key, SettingValueText(*key, session.settings));
    }
    // If the ini cannot be saved, nothing is written to the history files.
    if (!ini.save(fileName, error))
        return false;
    for (HistoryList list : {HistoryList::Users, HistoryList::Geeklists, HistoryList::Families}) {
        // Each list is sorted in place inside the session, so the session keeps the sorted order.
        // The first list that fails to save stops the rest.
        SortHistory(HistoryOf(session, list));
        if (!SaveHistory(session, list, error))
            return false;
    }
    return true;
}

// --- profiles ------------------------------------------------------------------

QStringList ListProfiles(const QString &programFolder)
{
    QStringList profiles;
    const QStringList names =
        QDir(programFolder).entryList({u"*.ini"_s}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QString &name : names) {
        // Names are lower-cased and duplicates dropped, so "Work.ini" and "work.ini" give a single
        // "work.ini" entry. The settings file is excluded by the name SettingsFileName gives for
        // an empty folder.
        const QString entry = name.toLower();
        if (entry != SettingsFileName(QString()) && !profiles.contains(entry))
            profiles.append(entry);
    }
    SortHistory(profiles);
    return profiles;
}

QString ProfileFile(const QString &programFolder, const QString &entry)
{
    const QString exact = programFolder + entry;
    // The exact name is tried first. The scan then finds "Work.ini" for the entry "work.ini" on a
    // case-sensitive file system.
    if (QFileInfo(exact).isFile())
        return exact;
    const QStringList names = QDir(programFolder).entryList(QDir::Files, QDir::Name);
    for (const QString &name : names)
        if (name.compare(entry, Qt::CaseInsensitive) == 0)
            return programFolder + name;
    // When nothing matches, the exact path is still returned, so callers check whether the file
    // exists.
    return exact;
}

QString ProfileFileName(const QString &typedName)
{
    // The name becomes a file of the program folder and must stay there.
    const QString name = FileSafeName(typedName.trimmed());
    if (name.isEmpty())
        return QString();
    // For example, "Work" and "Work.txt" both become "Work.ini".
    return RemoveExtension(name) + u".ini"_s;
}

bool LoadProfile(Session &session, const QString &entry, const QSize &screenSize,
                 const QSize &windowSize)
{
    // An entry names a file of the program folder and nothing else.
    if (entry.isEmpty() || entry.contains(u'/') || entry.contains(u'\\'))
        return false;
    const QString file = ProfileFile(session.programFolder, entry);
    if (!QFileInfo(file).isFile())
        return false;
    LoadSettings(session, file, screenSize, windowSize);
    // This is set after LoadSettings, because loading replaces last_profile along with the other
    // settings.
    session.settings.last_profile = entry;
    return true;
}

QString SaveProfile(const Session &session, const QString &typedName, QString *error)
{
    const QString name = ProfileFileName(typedName);
    // The settings file is refused in any letter case. An empty name returns empty without a
    // message.
    if (name.isEmpty() || name.compare(SettingsFileName(QString()), Qt::CaseInsensitive) == 0) {
        if (error && !name.isEmpty())
            *error = u"The settings file is not a profile"_s;
        return QString();
    }
    const QString existing = ProfileFile(session.programFolder, name);
    // The old file is removed first, so the profile is saved under the typed case, and
    // SaveSettings then starts from an empty document that holds only what WriteSettings writes.
    // If the removal fails, nothing is saved.
    if (QFileInfo::exists(existing) && !QFile::remove(existing)) {
        if (error)
            *error = u"Can't replace "_s + existing;
        return QString();
    }
    const QString file = session.programFolder + name;
    // The name is returned only when the file exists after saving.
    if (!SaveSettings(session, file, error) || !QFileInfo(file).isFile())
        return QString();
    return name;
}

QString actProfileSave(Session &session, RunControl &run, QStringList &profiles)
{
    bool ok = false;
    const QString answer = run.askText(u"Save a new profile"_s, u"Profile name"_s, QString(), &ok);
    // A cancelled prompt or a blank name saves nothing.
    if (!ok || answer.trimmed().isEmpty())
        return QString();
    QString error;
    const QString name = SaveProfile(session, answer, &error);
    if (name.isEmpty()) {
        // An unusable name comes back with no error text, so no message is shown.
        if (!error.isEmpty())
            run.message(error, MessageKind::Error);
        return QString();
    }
    // Entries are lower-cased: a name that differs only in case is the same
    // profile, now saved again.
    if (!profiles.contains(name, Qt::CaseInsensitive)) {
        AddHistoryEntry(profiles, name);
        session.settings.last_profile = name;
    }
    return name;
}

QString ProfileToSelect(const QStringList &profiles, const QString &lastProfile)
{
    // Entries are lower-cased at start-up while last_profile keeps the name
    // as it was typed.
    for (const QString &entry : profiles)
        if (!lastProfile.isEmpty() && entry.compare(lastProfile, Qt::CaseInsensitive) == 0)
            return entry;
    return QString();
}

} // namespace tabulon
