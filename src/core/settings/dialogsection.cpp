/*
 * Keeps one named section of the settings file in memory for a dialog. The constructor loads the
 * whole file; a failed load leaves an empty document, so every read then gives its fallback. Reads
 * and the set methods touch only this in-memory copy, and nothing reaches the disk until save
 * merges the section's keys into a fresh read of the file.
 */
#include "settings/dialogsection.h"

#include "common/textutil.h"
#include "settings/settingsfile.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace tabulon {

DialogSection::DialogSection(const QString &programFolder, const QString &section)
    : m_file(SettingsFileName(programFolder)), m_section(section)
{
    m_ini.load(m_file);
}

QString DialogSection::value(const QString &key, const QString &fallback) const
{
    return m_ini.value(m_section, key, fallback);
}

int DialogSection::intValue(const QString &key, int fallback) const
{
    // value() falls back to empty text here, so an absent key reaches IntegerOr as empty text.
    return IntegerOr(value(key), fallback);
}

bool DialogSection::boolValue(const QString &key) const
{
    const QString v = value(key).trimmed();
    return v == u"1"_s || v.compare(u"true"_s, Qt::CaseInsensitive) == 0;
}

void DialogSection::setValue(const QString &key, const QString &value)
{
    m_ini.setValue(m_section, key, value);
}

void DialogSection::setBool(const QString &key, bool on)
{
    // Writes "1" or "0", which boolValue reads back as on or off.
    setValue(key, on ? u"1"_s : u"0"_s);
}

bool DialogSection::save(QString *error) const
{
    // Read again just before writing: the window may have written other
    // sections since this one was read.
    IniFile current;
    if (!current.load(m_file) && QFileInfo::exists(m_file)) {
        if (error)
            *error = u"Can't read "_s + m_file;
        return false;
    }
    // Only keys held in memory are copied over; keys in the file that this copy lacks stay as they
    // are.
    for (const QString &key : m_ini.keys(m_section))
        current.setValue(m_section, key, m_ini.value(m_section, key, QString()));
    return current.save(m_file, error);
}

} // namespace tabulon
