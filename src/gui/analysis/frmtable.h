#pragma once

#include "analysis/tableplanner.h"
#include "common/runcontrol.h"

#include <QDialog>
#include <QRandomGenerator>

#include <memory>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSlider;
class QWidget;

namespace tabulon {
class Downloader;
struct Session;
} // namespace tabulon

namespace tabulon::gui {

class CommandHost;
class Prompter;

// "Pick games": seats the gamers at tables with a game for each, from the
// game list, the site gamers' votes and their play history.
class TfrmTable : public QDialog, private RunControl
{
    Q_OBJECT
public:
    // The window's runs go through hostRun too, so the download engine's
    // waits see its Stop and the main window stays busy meanwhile.
    TfrmTable(Session &session, RunControl &hostRun, Downloader &downloader, Prompter &prompter,
              QWidget *parent = nullptr);
    ~TfrmTable() override;

    // The result lines (header first), the user box's names, the time range.
    void setList(const QStringList &list);
    void LoadUsers(const QString &userBox);
    void CalcTimeLimit();

    TablePlanner &planner() { return *m_planner; }
    // Seeds the draws (the window seeds from the clock).
    void seed(quint32 value) { m_rng.seed(value); }
    bool running() const { return m_running; }

    void btnExecuteClick();
    void History(bool bAll);
    void YearGrid();

    // The windows the reports open are shown here, so tests can look at
    // them instead.
    std::function<void(QDialog *)> showReport;

protected:
    void reject() override;

private:
    // RunControl of the window's own runs: its Stop button, its progress bar.
    bool inProgress() const override { return m_hostRun.inProgress(); }
    void setInProgress(bool on) override { m_hostRun.setInProgress(on); }
    void processEvents() override;
    void waitMs(int ms) override;
    void setBusy(bool busy) override;
    void setStatus(StatusField which, const QString &text) override;
    void setProgress(int value, int maximum) override;
    void message(const QString &text, MessageKind kind) override;
    bool askYesNo(const QString &text) override;
    bool askRetryIgnore(const QString &text) override;
    QString askText(const QString &title, const QString &prompt, const QString &defaultText,
                    bool *ok) override;

    void buildGamers(QWidget *box, int which);
    void showGamers();
    void addGamer(int which);
    void deleteGamer(int which);
    void readSettings();
    void writeSettings();
    TableSettings currentSettings() const;
    void refreshLabels();
    void refreshEnabled();
    void showPlan(const Plan &plan);
    void clearPictures();
    QString picturePath(const QString &image) const;
    QString selectedSiteGamer();
    void runReport(QDialog *dialog);
    void appendLog(const QString &line);

    Session &m_session;
    RunControl &m_hostRun;
    Prompter &m_prompter;
    std::unique_ptr<TablePlanner> m_planner;
    GamerLists m_gamers;
    QRandomGenerator m_rng;
    bool m_running = false;
    QList<QWidget *> m_busyWidgets;

    QListWidget *lbGamers1 = nullptr;
    QListWidget *lbGamers2 = nullptr;
    QLineEdit *edtGamer1 = nullptr;
    QLineEdit *edtGamer2 = nullptr;
    QPushButton *btnAdd1 = nullptr;
    QPushButton *btnAdd2 = nullptr;
    QSlider *tbTabNum = nullptr;
    QLabel *pnTabNum = nullptr;
    QCheckBox *cbUserVote = nullptr;
    QCheckBox *cbUserHist = nullptr;
    QCheckBox *cbClearData = nullptr;
    QSlider *tbBalance = nullptr;
    QButtonGroup *rgRec = nullptr;
    QSlider *tbTimeMin = nullptr;
    QSlider *tbTimeMax = nullptr;
    QLabel *labTime = nullptr;
    QSlider *tbMinPlayTab = nullptr;
    QSlider *tbMaxPlayTab = nullptr;
    QLabel *labPlayTab = nullptr;
    QPushButton *btnExecute = nullptr;
    QPushButton *btnStop = nullptr;
    QProgressBar *pbTot = nullptr;
    QPlainTextEdit *meResult = nullptr;
    QWidget *pnResult = nullptr;
    QLabel *labStatus = nullptr;
};

// "Pic&k games" (Alt+K).
void InstallTableCommands(CommandHost &host);

} // namespace tabulon::gui
