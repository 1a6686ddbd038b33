#pragma once

#include <QString>
#include <QStringList>

class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLayout;
class QPushButton;
class QToolButton;
class QWidget;

// Small builders shared by the main window and its panels, so that every
// control is made, named and sized the same way.
namespace tabulon::gui::controls {

QCheckBox *checkBox(const QString &name, const QString &caption, const QString &hint = QString());
QPushButton *pushButton(const QString &name, const QString &caption, QWidget *parent = nullptr);
// A flat group of radio buttons named name_0, name_1 ...; the button ids
// are the indexes.
QGroupBox *radioGroup(const QString &name, const QString &title, const QStringList &items,
                      QButtonGroup **group, bool horizontal = false);
// A button that shows an action: its caption, hint and enabled state.
QToolButton *commandButton(QAction *action);
// Shows or hides a command with the buttons that show it (a button does not
// follow its action's visibility by itself).
void showCommand(QAction *action, bool visible);
QLabel *heading(const QString &text);
QLabel *label(const QString &name, const QString &text = QString());
// An editable picker over a history list.
QComboBox *historyPicker(const QString &name);
QGroupBox *group(const QString &title, QLayout *layout);

} // namespace tabulon::gui::controls
