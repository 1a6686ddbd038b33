#pragma once

#include "settings/settings.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>

namespace tabulon {

enum class SettingType { Integer, Boolean, TriState, Date, Real, String, QuotedString };

// One key of sections "main" and "setup": where it lives, how its value is
// written, and the field of Settings it feeds.
struct SettingKey
{
    QString section;
    QString key;
    SettingType type;
    bool written; // the read-only display switches are never written
    std::function<QVariant(const Settings &)> get;
    std::function<void(Settings &, const QVariant &)> set;
};

// Every key, in the order the settings file lists them.
const QList<SettingKey> &SettingKeys();
// The key of that section and name (case-insensitive), or nullptr.
const SettingKey *FindSettingKey(const QString &section, const QString &key);

// The value as the settings file writes it.
QString SettingValueText(const SettingKey &key, const Settings &settings);
// Reads a value as the settings file gives it; false (and the field left
// unchanged) when the text cannot be read as the key's type.
bool SetSettingFromText(const SettingKey &key, Settings &settings, const QString &text);

} // namespace tabulon
