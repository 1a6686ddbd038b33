/*
 * Moves settings between an INI document and Settings through the key table. ReadSettings starts
 * from the defaults and applies each key whose text parses, then fills in the card-program path
 * and the unicode flag when the document leaves them open. WriteSettings rebuilds sections "main"
 * and "setup" and carries over the keys it does not own. Section "site" supplies the site
 * addresses, and a blank base address is replaced by SiteConfig's default.
 */
#include "settings/settingsfile.h"

#include "common/paths.h"
#include "settings/datapaths.h"
#include "settings/settingskeys.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace tabulon {

namespace {
const QString kSettingsFile = u"tabulon.ini"_s;

bool isKey(const SettingKey &key, const QString &name)
{
    return key.key == name;
}
} // namespace

QString SettingsFileName(const QString &programFolder)
{
    // The folder is joined without a separator, so it must already end with one.
    return programFolder + kSettingsFile;
}

int WindowCoordinate(std::optional<int> stored, int screenSize, int windowSize)
{
    // With no stored value the window is centred: a screen of 1920 and a window of 800 give (1920
    // - 800) / 2 = 560.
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
        // One pair of enclosing quotes is removed: "abc" becomes abc, while a lone " is kept as it
        // is.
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
    // Every trailing slash goes first, so "host/" and "host//" both give "host/boardgame/".
    while (base.endsWith(u'/'))
        base.chop(1);
    return base + u"/boardgame/"_s;
}

Settings ReadSettings(const IniFile &ini, const QString &programFolder, const SiteConfig &site)
{
    Settings settings = Settings::defaults(programFolder);
    // Set before the loop, so a stored "bgggame" value overrides the one derived from the site.
    settings.bgggame = GamePageBase(site);
    bool unicodeRead = false;
    for (const SettingKey &key : SettingKeys()) {
        const auto text = ini.value(key.section, key.key);
        if (!text || !SetSettingFromText(key, settings, *text))
            continue;
        if (isKey(key, u"save_unicode"_s))
            unicodeRead = true;
    }
    // Runs after the loop: a stored path wins, and the search happens only when none was read.
    if (settings.cartomatpath.isEmpty())
        settings.cartomatpath = FindCartomat(programFolder);
    if (!unicodeRead) {
        // Cartomat reads only ANSI text: where it is installed, the result
        // file is written for it.
        const QString program = settings.dataPath(settings.cartomatpath);
        settings.save_unicode = program.isEmpty() || !QFileInfo(program).isFile();
    }
    return settings;
}

void WriteSettings(const Settings &settings, IniFile &ini)
{
    // Keys of these sections that are not ours (the read-only switches,
    // keys of other dialogs, anything written by hand) stay, after ours.
    QMap<QString, QList<QPair<QString, QString>>> kept;
    for (const QString &section : {u"main"_s, u"setup"_s}) {
        for (const QString &key : ini.keys(section)) {
            // The lookup ignores case, so a file key "USER" counts as ours and is replaced by
            // "user".
            const SettingKey *known = FindSettingKey(section, key);
            if (!known || !known->written)
                kept[section].append({key, ini.value(section, key, QString())});
        }
        // Cleared only after the values of the foreign keys have been copied out of it.
        ini.clearSection(section);
    }
    for (const SettingKey &key : SettingKeys())
        if (key.written)
            ini.setValue(key.section, key.key, SettingValueText(key, settings));
    // QMap visits sections in name order, so "main" gets its kept keys back before "setup".
    for (auto it = kept.cbegin(); it != kept.cend(); ++it)
        for (const auto &[key, value] : it.value())
            ini.setValue(it.key(), key, value);
}

} // namespace tabulon
