#pragma once

#include "settings/settings.h"

#include <QList>
#include <QObject>

#include <functional>
#include <type_traits>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QSpinBox;

namespace tabulon::gui {

// Two-way ties between controls and the fields of Settings: a change in a
// control is written to its field at once, and load() puts every field's
// value back into its control (after a settings file or profile was read).
class OptionBindings : public QObject
{
    Q_OBJECT
public:
    explicit OptionBindings(Settings &settings, QObject *parent = nullptr);

    void bind(QCheckBox *box, bool Settings::*field);
    void bind(QCheckBox *box, TriState Settings::*field); // a three-state box
    // Button ids and item indexes are the stored values.
    void bind(QButtonGroup *group, int Settings::*field);
    void bindIndex(QComboBox *combo, int Settings::*field);
    template <typename E>
    requires std::is_enum_v<E>
    void bind(QButtonGroup *group, E Settings::*field)
    {
        bindButtons(group, valueOf(field), setterOf(field));
    }
    template <typename E>
    requires std::is_enum_v<E>
    void bindIndex(QComboBox *combo, E Settings::*field)
    {
        bindComboIndex(combo, valueOf(field), setterOf(field));
    }
    void bindText(QComboBox *combo, QString Settings::*field);
    void bind(QLineEdit *edit, QString Settings::*field);
    void bind(QSpinBox *spin, int Settings::*field);
    void bind(QDateEdit *edit, QDate Settings::*field);

    // Fields into controls. A value a control cannot show (a calls delay
    // outside its bounds) comes back as the control holds it.
    void load();

signals:
    // A person (not load()) changed a bound control.
    void changed(QObject *control);

private:
    using Getter = std::function<int()>;
    using Setter = std::function<void(int)>;
    template <typename T> Getter valueOf(T Settings::*field)
    {
        return [this, field] { return int(m_settings.*field); };
    }
    template <typename T> Setter setterOf(T Settings::*field)
    {
        return [this, field](int value) { m_settings.*field = T(value); };
    }
    void bindButtons(QButtonGroup *group, Getter get, Setter set);
    void bindComboIndex(QComboBox *combo, Getter get, Setter set);
    void add(std::function<void()> loader);
    void stored(QObject *control);

    Settings &m_settings;
    QList<std::function<void()>> m_loaders;
    bool m_loading = false;
};

} // namespace tabulon::gui
