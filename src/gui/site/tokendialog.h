#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tabulon::gui {

class CommandHost;

// "Site token": stores the site's API token in the system keychain, or
// removes it, and says where the token of a download would come from. The
// token is typed into a password field and never shown, not even after it
// was stored.
class TfrmToken : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmToken(QWidget *parent = nullptr);

    // Keychain buttons.
    void store();
    void clear();

private:
    void showSource(const QString &outcome = QString());

    QLabel *labSource;
    QLineEdit *edtToken;
    QPushButton *btnStore;
    QPushButton *btnClear;
    QPushButton *btnClose;
    QLabel *labOutcome;
};

// "Site &token…" on the Sources tab.
void InstallTokenCommands(CommandHost &host);

} // namespace tabulon::gui
