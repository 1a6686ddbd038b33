#include "settings/settingsfile.h"

#include "common/paths.h"
#include "common/textfile.h"
#include "runcontrol.h"
#include "settings/datapaths.h"
#include "settings/settingskeys.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tabulon {

namespace {
const QString kSettingsFile = u"tabulon.ini"_s;

bool isKey(const SettingKey &key, const QString &name)
{
    return key.key == name;
}

// Reads a document, refusing one that exists but cannot be read, so that a
// rewrite never drops sections it could not see.
bool loadForRewrite(IniFile &ini, const QString &fileName, QString *error)
{
    if (ini.load(fileName) || !QFileInfo::exists(fileName))
        return true;
    if (error)
        *error = u"Can't read "_s + fileName;
    return false;
}
} // namespace

QString SettingsFileName(const QString &programFolder)
{
    return programFolder + kSettingsFile;
}

int WindowCoordinate(std::optional<int> stored, int screenSize, int windowSize)
{
    if (!stored)
        return (screenSize - windowSize) / 2;
    return ClampWindowPos(*stored, screenSize, windowSize);
}

SiteConfig ReadSiteConfig(const IniFile &ini)
{
    SiteConfig site;
    const auto read = [&](const QString &key, QString &field) {
        const auto text = ini.value(u"site"_s, key);
        if (!text)
            return;
        QString value = text->trimmed();
        if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
            value = value.mid(1, value.size() - 2);
        field = value;
    };
    read(u"base"_s, site.base);
    read(u"crowdfunding_base"_s, site.crowdfunding_base);
    read(u"version_url"_s, site.version_url);
    read(u"program_page"_s, site.program_page);
    // No request can be formed without a base address.
    const SiteConfig fallback;
    if (site.base.isEmpty())
        site.base = fallback.base;
    if (site.crowdfunding_base.isEmpty())
        site.crowdfunding_base = fallback.crowdfunding_base;
    return site;
}

SiteConfig LoadSiteConfig(const QString &fileName)
{
    IniFile ini;
    ini.load(fileName);
    return ReadSiteConfig(ini);
}

QString GamePageBase(const SiteConfig &site)
{
    QString base = site.base;
    while (base.endsWith(u'/'))
        base.chop(1);
    return base + u"/boardgame/"_s;
}

Settings ReadSettings(const IniFile &ini, const QString &programFolder, const SiteConfig &site)
{
    Settings settings = Settings::defaults(programFolder);
    settings.bgggame = GamePageBase(site);
    bool unicodeRead = false;
    for (const SettingKey &key : SettingKeys()) {
        const auto text = ini.value(key.section, key.key);
        if (!text || !SetSettingFromText(key, settings, *text))
            continue;
        if (isKey(key, u"save_unicode"_s))
            unicodeRead = true;
    }
    if (settings.cartomatpath.isEmpty())
        settings.cartomatpath = FindCartomat(programFolder);
    if (!unicodeRead) {
        // Cartomat reads only ANSI text: where it is installed, the result
        // file is written for it.
        const QString program = ExpandPath(settings.cartomatpath);
        settings.save_unicode = program.isEmpty() || !QFileInfo(program).isFile();
    }
    return settings;
}

void LoadSettings(Session &session, const QString &fileName, const QSize &screenSize,
                  const QSize &windowSize)
{
    IniFile ini;
    ini.load(fileName);
    Settings settings = ReadSettings(ini, session.programFolder, session.site);
    if (screenSize.isValid() && windowSize.isValid()) {
        settings.main_left =
            WindowCoordinate(settings.main_left, screenSize.width(), windowSize.width());
        settings.main_top =
            WindowCoordinate(settings.main_top, screenSize.height(), windowSize.height());
    }
    session.settings = settings;
    for (HistoryList list : {HistoryList::Users, HistoryList::Geeklists, HistoryList::Families,
                             HistoryList::Scripts, HistoryList::Templates})
        LoadHistory(session, list);
}

void WriteSettings(const Settings &settings, IniFile &ini)
{
    // Keys of these sections that are not ours (the read-only switches,
    // keys of other dialogs, anything written by hand) stay, after ours.
    QMap<QString, QList<QPair<QString, QString>>> kept;
    for (const QString &section : {u"main"_s, u"setup"_s}) {
        for (const QString &key : ini.keys(section)) {
            const SettingKey *known = FindSettingKey(section, key);
            if (!known || !known->written)
                kept[section].append({key, ini.value(section, key, QString())});
        }
        ini.clearSection(section);
    }
    for (const SettingKey &key : SettingKeys())
        if (key.written)
            ini.setValue(key.section, key.key, SettingValueText(key, settings));
    for (auto it = kept.cbegin(); it != kept.cend(); ++it)
        for (const auto &[key, value] : it.value())
            ini.setValue(it.key(), key, value);
}

bool SaveSettings(const Session &session, const QString &fileName, QString *error)
{
    IniFile ini;
    if (!loadForRewrite(ini, fileName, error))
        return false;
    WriteSettings(session.settings, ini);
    bool ok = ini.save(fileName, error);
    for (HistoryList list : {HistoryList::Users, HistoryList::Geeklists, HistoryList::Families,
                             HistoryList::Scripts, HistoryList::Templates}) {
        QString historyError;
        if (!SaveHistory(session, list, &historyError) && ok) {
            ok = false;
            if (error)
                *error = historyError;
        }
    }
    return ok;
}

// --- profiles --------------------------------------------------------------------

QStringList ListProfiles(const QString &programFolder)
{
    QStringList profiles;
    const QStringList names =
        QDir(programFolder).entryList({u"*.ini"_s}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QString &name : names) {
        const QString entry = name.toLower();
        if (entry != kSettingsFile && !profiles.contains(entry))
            profiles.append(entry);
    }
    SortHistory(profiles);
    return profiles;
}

QString ProfileFile(const QString &programFolder, const QString &entry)
{
    const QString exact = programFolder + entry;
    if (QFileInfo(exact).isFile())
        return exact;
    const QStringList names = QDir(programFolder).entryList(QDir::Files, QDir::Name);
    for (const QString &name : names)
        if (name.compare(entry, Qt::CaseInsensitive) == 0)
            return programFolder + name;
    return exact;
}

QString ProfileFileName(const QString &typedName)
{
    // The name becomes a file of the program folder and must stay there.
    const QString name = FileSafeName(typedName.trimmed());
    if (name.isEmpty())
        return QString();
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
    session.settings.last_profile = entry;
    return true;
}

QString SaveProfile(const Session &session, const QString &typedName, QString *error)
{
    const QString name = ProfileFileName(typedName);
    if (name.isEmpty() || name.compare(kSettingsFile, Qt::CaseInsensitive) == 0) {
        if (error && !name.isEmpty())
            *error = u"The settings file is not a profile"_s;
        return QString();
    }
    const QString existing = ProfileFile(session.programFolder, name);
    if (QFileInfo::exists(existing) && !QFile::remove(existing)) {
        if (error)
            *error = u"Can't replace "_s + existing;
        return QString();
    }
    const QString file = session.programFolder + name;
    if (!SaveSettings(session, file, error) || !QFileInfo(file).isFile())
        return QString();
    return name;
}

QString actProfileSave(Session &session, RunControl &run, QStringList &profiles)
{
    bool ok = false;
    const QString answer = run.askText(u"Save a new profile"_s, u"Profile name"_s, QString(), &ok);
    if (!ok || answer.trimmed().isEmpty())
        return QString();
    QString error;
    const QString name = SaveProfile(session, answer, &error);
    if (name.isEmpty()) {
        if (!error.isEmpty())
            run.message(error);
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

// --- history lists -------------------------------------------------------------------

QString HistoryFileName(HistoryList list)
{
    switch (list) {
    case HistoryList::Users:
        return u"history.txt"_s;
    case HistoryList::Geeklists:
        return u"geeklist.txt"_s;
    case HistoryList::Families:
        return u"family.txt"_s;
    case HistoryList::Scripts:
        return u"scripts.txt"_s;
    case HistoryList::Templates:
        return u"templates.txt"_s;
    }
    return QString();
}

QStringList &HistoryOf(Session &session, HistoryList list)
{
    return const_cast<QStringList &>(HistoryOf(std::as_const(session), list));
}

const QStringList &HistoryOf(const Session &session, HistoryList list)
{
    switch (list) {
    case HistoryList::Users:
        return session.historyUsers;
    case HistoryList::Geeklists:
        return session.historyGeeklists;
    case HistoryList::Families:
        return session.historyFamilies;
    case HistoryList::Scripts:
        return session.historyScripts;
    case HistoryList::Templates:
        break;
    }
    return session.historyTemplates;
}

void SortHistory(QStringList &list)
{
    std::stable_sort(list.begin(), list.end(), [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
}

void AddHistoryEntry(QStringList &list, const QString &entry)
{
    if (entry.isEmpty() || list.contains(entry))
        return;
    const auto at =
        std::upper_bound(list.begin(), list.end(), entry, [](const QString &a, const QString &b) {
            return a.compare(b, Qt::CaseInsensitive) < 0;
        });
    list.insert(at, entry);
}

void LoadHistory(Session &session, HistoryList list)
{
    QStringList &entries = HistoryOf(session, list);
    const QString file = session.programFolder + HistoryFileName(list);
    if (QFileInfo(file).isFile()) {
        entries.clear();
        for (const QString &line : LoadTextFile(file))
            if (!line.trimmed().isEmpty())
                entries.append(line);
    } else if (list == HistoryList::Scripts || list == HistoryList::Templates) {
        entries.clear();
        ListFiles(session.programFolder,
                  list == HistoryList::Scripts ? u"vivudiv*.txt"_s : u"report*.txt"_s, entries);
    }
    SortHistory(entries);
}

bool SaveHistory(const Session &session, HistoryList list, QString *error)
{
    const QStringList &entries = HistoryOf(session, list);
    if (entries.isEmpty())
        return true;
    return SaveTextFile(entries, session.programFolder + HistoryFileName(list),
                        session.settings.save_unicode, error);
}

} // namespace tabulon
