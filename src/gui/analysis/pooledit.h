#pragma once

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QPushButton;
class QSpinBox;

namespace tabulon {
struct Settings;
}

namespace tabulon::gui {

class CommandHost;

// "Setup" of "What to buy?": how many of the person's top and bottom games
// are examined, how many similar users and games to buy are chosen, and
// whether only a user's geekbuddies may count as similar users. "OK" stores
// the six values in the settings; "Cancel" leaves them.
class TfrmPoolEdit : public QDialog
{
    Q_OBJECT
public:
    // userChoices: the user box's names, offered for the buddies user.
    TfrmPoolEdit(Settings &settings, const QStringList &userChoices, QWidget *parent = nullptr);

    // Puts the fields into the settings.
    void store();

private:
    Settings &m_settings;
    QSpinBox *speGamesTop;
    QSpinBox *speGamesBot;
    QSpinBox *speUsers;
    QSpinBox *speToBuy;
    QCheckBox *chkGeekBuddies;
    QComboBox *cobUserBuddies;
    QPushButton *btnOK;
    QPushButton *btnCancel;
};

// "What to buy?" and its "S" beneath the ID list.
void InstallWhatToBuyCommands(CommandHost &host);

} // namespace tabulon::gui
