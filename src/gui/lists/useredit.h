#pragma once

#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace tabulon {
class Downloader;
class RunControl;
struct Session;
} // namespace tabulon

namespace tabulon::gui {

// "Edit users": the user box's text as a list, one user a line, filled from
// a guild's members, a user's geekbuddies and the voters of the loaded
// games; "Save extended info" writes the listed users' profiles to
// "userdata.csv". The guild picker remembers its text (key "guild") and the
// guilds used before ("guild.txt").
class TfrmUserEdit : public QDialog
{
    Q_OBJECT
public:
    TfrmUserEdit(Session &session, RunControl &run, Downloader &downloader,
                 QWidget *parent = nullptr);

    // The user box's text: split into lines when the dialog shows, built
    // again from the lines when it closes.
    QString List;
    // True when closed with "OK".
    bool Return = false;

    void btnGuildClick();
    void btnLoadBClick();
    void btnUsersFromVotesClick();
    void btnSortClick();
    void btnSaveExtInfoClick();

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QStringList lines() const;
    void setLines(const QStringList &lines);
    void setRunning(bool running);
    // Runs a loader with the buttons disabled and Stop offered; the engine's
    // errors end it with their message.
    void runGuarded(const std::function<void()> &work);

    Session &m_session;
    RunControl &m_run;
    Downloader &m_downloader;

    QPlainTextEdit *memUsers;
    QComboBox *cobGuild;
    QLabel *labGuild;
    QLineEdit *edtUserB;
    QLabel *labMessage;
    QPushButton *btnOK;
    QPushButton *btnCancel;
    QPushButton *btnDeleteAll;
    QPushButton *btnGuild;
    QPushButton *btnLoadB;
    QPushButton *btnSaveExtInfo;
    QPushButton *btnUsersFromVotes;
    QPushButton *btnSort;
    QPushButton *btnStop;
};

} // namespace tabulon::gui
