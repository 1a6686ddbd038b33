/*
 * Binds widgets two ways to fields of one Settings object held by reference. Each bind connects
 * the widget's change signal to a lambda that writes the field and then reports the widget through
 * changed, and registers a loader that pushes the field's value into the widget. load runs the
 * loaders in the order they were added with m_loading set, so the change signals the widgets emit
 * while being filled neither write back nor report a change. A widget is refreshed by load only if
 * it was bound beforehand.
 */
#include "settings/optionbindings.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QSpinBox>

namespace tabulon::gui {

OptionBindings::OptionBindings(Settings &settings, QObject *parent)
    : QObject(parent), m_settings(settings)
{
}

void OptionBindings::add(std::function<void()> loader)
{
    m_loaders.append(std::move(loader));
}

void OptionBindings::stored(QObject *control)
{
    if (!m_loading)
        emit changed(control);
}

void OptionBindings::bind(QCheckBox *box, bool Settings::*field)
{
    connect(box, &QCheckBox::toggled, this, [this, box, field](bool on) {
        if (m_loading)
            return;
        m_settings.*field = on;
        stored(box);
    });
    add([this, box, field] { box->setChecked(m_settings.*field); });
}

void OptionBindings::bind(QCheckBox *box, TriState Settings::*field)
{
    // Lets the person reach the third state, which maps to TriState::Grayed both ways.
    box->setTristate(true);
    connect(box, &QCheckBox::stateChanged, this, [this, box, field](int state) {
        if (m_loading)
            return;
        m_settings.*field = state == Qt::Checked            ? TriState::Checked
                            : state == Qt::PartiallyChecked ? TriState::Grayed
                                                            : TriState::Unchecked;
        stored(box);
    });
    add([this, box, field] {
        const TriState value = m_settings.*field;
        box->setCheckState(value == TriState::Checked  ? Qt::Checked
                           : value == TriState::Grayed ? Qt::PartiallyChecked
                                                       : Qt::Unchecked);
    });
}

void OptionBindings::bind(QButtonGroup *group, int Settings::*field)
{
    bindButtons(group, valueOf(field), setterOf(field));
}

void OptionBindings::bindIndex(QComboBox *combo, int Settings::*field)
{
    bindComboIndex(combo, valueOf(field), setterOf(field));
}

void OptionBindings::bindButtons(QButtonGroup *group, Getter get, Setter set)
{
    // idToggled fires for the button turned off as well as the one turned on; ignoring the off
    // half stores the new id once per choice.
    connect(group, &QButtonGroup::idToggled, this, [this, group, set](int id, bool on) {
        if (m_loading || !on)
            return;
        set(id);
        stored(group);
    });
    add([group, get] {
        if (QAbstractButton *button = group->button(get())) {
            button->setChecked(true);
        } else {
            // A stored value no item stands for: no item is chosen.
            const bool exclusive = group->exclusive();
            // An exclusive group refuses to uncheck its checked button, so exclusiveness is lifted
            // while clearing and then restored as it was.
            group->setExclusive(false);
            for (QAbstractButton *b : group->buttons())
                b->setChecked(false);
            group->setExclusive(exclusive);
        }
    });
}

void OptionBindings::bindComboIndex(QComboBox *combo, Getter get, Setter set)
{
    connect(combo, &QComboBox::currentIndexChanged, this, [this, combo, set](int index) {
        // Index -1 comes when the combo is emptied or has nothing chosen; the field keeps its last
        // value.
        if (m_loading || index < 0)
            return;
        set(index);
        stored(combo);
    });
    add([combo, get] {
        const int value = get();
        // With 3 items, a stored 5 shows no item, and the field stays 5 because m_loading blocks
        // the write-back.
        combo->setCurrentIndex(value >= 0 && value < combo->count() ? value : -1);
    });
}

void OptionBindings::bindText(QComboBox *combo, QString Settings::*field)
{
    connect(combo, &QComboBox::currentTextChanged, this, [this, combo, field](const QString &t) {
        if (m_loading)
            return;
        m_settings.*field = t;
        stored(combo);
    });
    add([this, combo, field] { combo->setCurrentText(m_settings.*field); });
}

void OptionBindings::bind(QLineEdit *edit, QString Settings::*field)
{
    connect(edit, &QLineEdit::textChanged, this, [this, edit, field](const QString &t) {
        if (m_loading)
            return;
        m_settings.*field = t;
        stored(edit);
    });
    add([this, edit, field] { edit->setText(m_settings.*field); });
}

void OptionBindings::bind(QSpinBox *spin, int Settings::*field)
{
    connect(spin, &QSpinBox::valueChanged, this, [this, spin, field](int value) {
        if (m_loading)
            return;
        m_settings.*field = value;
        stored(spin);
    });
    add([this, spin, field] {
        spin->setValue(m_settings.*field);
        // The spin box clamps: a stored -3 with a range of 0 to 100 shows 0. The signal is muted
        // while loading, so this line is what makes the field 0 as well.
        m_settings.*field = spin->value();
    });
}

void OptionBindings::bind(QDateEdit *edit, QDate Settings::*field)
{
    connect(edit, &QDateEdit::dateChanged, this, [this, edit, field](QDate date) {
        if (m_loading)
            return;
        m_settings.*field = date;
        stored(edit);
    });
    add([this, edit, field] { edit->setDate(m_settings.*field); });
}

void OptionBindings::load()
{
    // Muting every bound lambda here stops each loader's setter from writing fields that later
    // loaders still have to read.
    m_loading = true;
    for (const auto &loader : m_loaders)
        loader();
    m_loading = false;
}

} // namespace tabulon::gui
