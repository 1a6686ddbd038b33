#pragma once

#include "settings/inifile.h"

#include <QString>

namespace tabulon {

// The fields a criteria dialog remembers: its own section of the settings
// file, read when the dialog opens and written (the rest of the file kept
// as it was) when it closes. Values are kept as typed.
class DialogSection
{
public:
    DialogSection(const QString &programFolder, const QString &section);

    QString value(const QString &key, const QString &fallback = QString()) const;
    // An integer value; the fallback when absent or not an integer.
    int intValue(const QString &key, int fallback) const;
    // "1" or "true" (any case) is on.
    bool boolValue(const QString &key) const;
    void setValue(const QString &key, const QString &value);
    void setBool(const QString &key, bool on);
    // Writes the section into the settings file; false, with the reason,
    // when the file could not be written.
    bool save(QString *error = nullptr) const;

private:
    QString m_file;
    QString m_section;
    IniFile m_ini;
};

} // namespace tabulon
