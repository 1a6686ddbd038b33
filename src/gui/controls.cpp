/*
 * Builders that create a control, set its object name and the few settings every caller shares,
 * and hand it back without a parent (pushButton alone takes one), so the caller's layout adopts
 * it. radioGroup also returns through its out-parameter the button group that holds the ids;
 * commandButton and showCommand tie tool buttons to actions, the second keeping their visibility
 * in step.
 */
#include "controls.h"

#include <QAction>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace tabulon::gui::controls {

QCheckBox *checkBox(const QString &name, const QString &caption, const QString &hint)
{
    auto *box = new QCheckBox(caption);
    box->setObjectName(name);
    if (!hint.isEmpty())
        box->setToolTip(hint);
    return box;
}

QPushButton *pushButton(const QString &name, const QString &caption, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    return button;
}

QGroupBox *radioGroup(const QString &name, const QString &title, const QStringList &items,
                      QButtonGroup **group, bool horizontal)
{
    auto *box = new QGroupBox(title);
    box->setObjectName(name);
    // Flat: the choices already sit inside a framed group of the page.
    box->setFlat(true);
    QBoxLayout *layout = horizontal ? static_cast<QBoxLayout *>(new QHBoxLayout(box))
                                    : static_cast<QBoxLayout *>(new QVBoxLayout(box));
    *group = new QButtonGroup(box);
    for (int i = 0; i < items.size(); ++i) {
        auto *radio = new QRadioButton(items.at(i));
        radio->setObjectName(name + u"_"_s + QString::number(i));
        (*group)->addButton(radio, i);
        layout->addWidget(radio);
    }
    if (horizontal)
        layout->addStretch(1);
    return box;
}

QToolButton *commandButton(QAction *action)
{
    auto *b = new QToolButton;
    b->setDefaultAction(action);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    if (action->menu())
        b->setPopupMode(QToolButton::InstantPopup);
    return b;
}

void showCommand(QAction *action, bool visible)
{
    action->setVisible(visible);
    // A tool button that shows the action through setDefaultAction is among its associated
    // objects; objects of other kinds are left alone.
    for (QObject *object : action->associatedObjects())
        if (auto *button = qobject_cast<QToolButton *>(object))
            button->setVisible(visible);
}

QLabel *heading(const QString &text)
{
    auto *l = new QLabel(text);
    QFont font = l->font();
    font.setBold(true);
    l->setFont(font);
    return l;
}

QLabel *label(const QString &name, const QString &text)
{
    auto *l = new QLabel(text);
    l->setObjectName(name);
    return l;
}

QComboBox *historyPicker(const QString &name)
{
    auto *combo = new QComboBox;
    combo->setObjectName(name);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return combo;
}

QGroupBox *group(const QString &title, QLayout *layout)
{
    auto *box = new QGroupBox(title);
    box->setLayout(layout);
    return box;
}

} // namespace tabulon::gui::controls
