#pragma once

#include "common/paths.h"
#include "common/runcontrol.h"
#include "state/session.h"

#include <QElapsedTimer>
#include <QMainWindow>

#include <memory>

class QAction;
class QBoxLayout;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QToolButton;

namespace tabulon {
class Downloader;
class TDM;
} // namespace tabulon

namespace tabulon::gui {

class GameListModel;
class GameListView;

class CommandHost;
class IdListPanel;
class ListLoaderPanel;
class OptionBindings;
class Prompter;
class TfrmPaths;

// The main window: the options as named controls, the ID list on the left,
// the game list on the right, and the commands. It owns the session and runs
// every long operation on it, answering the operation's requests as its
// RunControl.
//
// Its controls are its own: nothing outside reaches them. The panels on it
// (the ID list, the list loaders) and the commands of other parts talk to it
// through the CommandHost it gives them (commandhost.h): the session, the
// run control, the prompter, the download engine, a place for their
// commands and the window's signals. A new command of another part is added
// in InstallPartCommands (commandregistry.cpp); a new window is its own
// class in the gui folder of its subsystem, opened by such a command. Tests
// find controls by objectName, which is the name the commands and fields
// carry in the program's documentation.
//
// The class is spread over files by responsibility:
//   mainwindow.cpp          start-up, shutdown, closing, profiles, paths window
//   mainwindow_host.cpp     the CommandHost the panels and parts are given
//   mainwindow_layout.cpp   the actions, the controls and their arrangement
//   mainwindow_options.cpp  option bindings, dependencies, display switches
//   mainwindow_gamelist.cpp the game list and its commands
//   mainwindow_run.cpp      run control, busy state, load, version check, Cartomat
// and the panels in the folders of their parts:
//   lists/idlistpanel.cpp      the ID list and its commands
//   lists/listloaderpanel.cpp  the Sources tab with the list loaders
class TfrmMain : public QMainWindow, public RunControl
{
    Q_OBJECT
    Q_PROPERTY(bool InProgress READ inProgress WRITE setInProgress)
    Q_PROPERTY(bool CheckFirst READ checkFirst WRITE setCheckFirst)

public:
    // Runs the start-up steps on the program folder (ending with a separator).
    explicit TfrmMain(const QString &programFolder = ProgramFolder(), QWidget *parent = nullptr);
    ~TfrmMain() override;

    Session &session() { return m_session; }
    QString settingsFile() const;
    // What the panels and the commands of other parts may ask of the window,
    // and its signals.
    CommandHost &commandHost();

    // Message boxes, pickers and the browser go through the prompter; tests
    // put a scripted one in.
    Prompter &prompter() { return *m_prompter; }
    void setPrompter(std::unique_ptr<Prompter> prompter);
    // The download engine of every later operation, airplane mode included:
    // tests serve the site's answers from a table this way.
    void setDownloader(std::unique_ptr<Downloader> downloader);
    Downloader &downloader();

    // --- RunControl ------------------------------------------------------
    bool inProgress() const override { return m_inProgress; }
    void setInProgress(bool on) override { m_inProgress = on; }
    void processEvents() override;
    void waitMs(int ms) override;
    void setBusy(bool busy) override;
    void setStatus(StatusField which, const QString &text) override;
    void setProgress(int value, int maximum) override;
    void setWaitStatus(const QString &text) override;
    void message(const QString &text, MessageKind kind = MessageKind::Warning) override;
    bool askYesNo(const QString &text) override;
    bool askRetryIgnore(const QString &text) override;
    QString askText(const QString &title, const QString &prompt, const QString &defaultText,
                    bool *ok = nullptr) override;

    // While a run goes, events are handled at most once this often
    // (milliseconds); 0 handles them at every step (tests that watch each
    // step of a short run).
    void setEventSliceMs(int ms) { m_eventSliceMs = ms; }
    bool isBusy() const { return m_busyDepth > 0; }
    bool checkFirst() const { return m_session.checkFirst; }
    void setCheckFirst(bool on) { m_session.checkFirst = on; }

    // Opens a game's page on the site.
    void GotoURL(const QString &sID);
    // The version check that the user, geeklist and family loaders run after
    // their load.
    void VersionCheck();

    // --- commands ------------------------------------------------------------
    void actStartExecute();
    void actRunCartomatExecute();

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class Host;
    friend class Host;

    // mainwindow.cpp
    void startUp();
    void shutDown();
    QSize screenSize() const;
    QStringList profileEntries() const;
    void fillProfiles();
    void selectProfile(const QString &entry);
    void profileChosen(int index);
    void profileSave();
    void toggleShowPath();
    void applyShowPath();
    // Events of the paths window and of the main window's screen window:
    // true when the event was one of theirs.
    bool pathsWindowEvent(QObject *watched, QEvent *event);

    // mainwindow_host.cpp
    void createHost();
    QAction *addCommand(const QString &name, const QString &caption, const QString &shortcut = {},
                        const QString &hint = {});
    void placeCommand(QAction *action, QBoxLayout *place);
    void addBusyTarget(QWidget *widget);
    void addBusyTarget(QAction *action);

    // mainwindow_layout.cpp
    void buildActions();
    void buildLayout();
    QWidget *buildGameListPanel();
    QWidget *buildLoadingPage();
    QWidget *buildFieldsPage();
    QWidget *buildOutputPage();
    QWidget *buildCommandBar();
    QWidget *buildStatusLine();

    // mainwindow_options.cpp
    void bindOptions();
    void settingsToControls();
    void optionChanged(QObject *control);
    void applyOptionDependencies(bool atStartUp);
    void applyDisplaySwitches();
    void actSepaEditExecute();
    void actDateEditExecute();
    void chooseStyle();

    // mainwindow_gamelist.cpp
    void connectGameListCommands();
    void showIdList();
    void showGameList();
    void loadGameList();
    void actResClearExecute();
    void sortGameList(int by);
    void actRemoveDupExecute();
    void copyResult();
    void copyResultOld();
    void gameListDoubleClicked(int row);
    void saveResultFile();

    // mainwindow_run.cpp
    void connectRunCommands();
    void registerBusyTargets();
    void setCommandsEnabled(bool on);
    void setTextBoxesBusy(bool busy);

    Session m_session;
    std::unique_ptr<Prompter> m_prompter;
    std::unique_ptr<TDM> m_dm;
    CommandHost *m_host = nullptr; // a Host
    OptionBindings *m_bindings = nullptr;
    TfrmPaths *m_paths = nullptr;
    IdListPanel *m_idList = nullptr;
    ListLoaderPanel *m_sources = nullptr;

    bool m_inProgress = false;
    int m_busyDepth = 0;
    QElapsedTimer m_eventSlice; // when a run last handled events
    qint64 m_eventSliceMs = 15;
    // While busy, the progress and the status line a run sets after every
    // game are shown once a slice (a progress bar repaints at once, which
    // costs more than a game), and before anything that waits or asks: a
    // download, a wait, a message, a question and the end of the run.
    void showPending();
    int m_pendingValue = 0;
    int m_pendingMaximum = 0;
    bool m_progressPending = false;
    QString m_pendingStatus;
    bool m_statusPending = false;
    // What downloader() hands out: the engine, with what is pending shown
    // before every download.
    std::unique_ptr<Downloader> m_downloadFront;
    bool m_closeRequested = false; // closing waits for the running operation
    bool m_shutDownDone = false;
    QString m_statusBeforeWait; // the status line a wait of the site covers
    bool m_waiting = false;
    bool m_pathsAfterExpose = false; // the paths window waits for the main window
    QList<QWidget *> m_busyWidgets;
    QList<QAction *> m_busyActions;
    QList<QWidget *> m_optionPages; // frozen while an operation runs

    // The controls, named as the window's settings and commands are named.
    // Commands
    QAction *actProfileSave = nullptr;
    QAction *actClose = nullptr;
    QAction *actDateEdit = nullptr;
    QAction *actRemoveDup = nullptr;
    QAction *actResSortID = nullptr;
    QAction *actResSortName = nullptr;
    QAction *actResSortYear = nullptr;
    QAction *actResSortRank = nullptr;
    QAction *actSepaEdit = nullptr;
    QAction *actStart = nullptr;
    QAction *actRunCartomat = nullptr;

    QComboBox *cobProfiles = nullptr;
    QPushButton *btnTogglePath = nullptr;
    QToolButton *btnResSort = nullptr;
    QPushButton *btnResClear = nullptr;
    QPushButton *btnCopyResult = nullptr;
    QPushButton *btnCopyResultOld = nullptr;
    QPushButton *btnStop = nullptr;
    QPushButton *btnStyle = nullptr;
    QPushButton *imgBGGpowered = nullptr;

    // The game list and the status line
    GameListView *meRes = nullptr;
    GameListModel *m_gameListModel = nullptr;
    QLabel *labCount2 = nullptr;
    QLabel *labCurrent = nullptr;
    QLabel *labPerc = nullptr;
    QProgressBar *pbMain = nullptr;
    QLabel *labPrice = nullptr;
    QTabWidget *tabOptions = nullptr;
    // Where the commands of other parts on the game list go.
    QBoxLayout *m_resultCommands = nullptr;

    // Loading
    QGroupBox *rgGames = nullptr;
    QButtonGroup *m_gamesGroup = nullptr;
    QCheckBox *cbNew = nullptr;
    QCheckBox *cbSkipOthers = nullptr;
    QCheckBox *cbFiltered = nullptr;
    QCheckBox *cbAutoLoad = nullptr;
    QCheckBox *cbOverXML = nullptr;
    QLabel *labReload = nullptr;
    QSpinBox *speReload = nullptr;
    QCheckBox *cbSingleCall = nullptr;
    QCheckBox *cbOnlyFiles = nullptr;
    QCheckBox *cbValidXML = nullptr;
    QCheckBox *cbAlwaysRetry = nullptr;
    QCheckBox *cbCountDup = nullptr;
    QCheckBox *cbCountDupRem = nullptr;
    QLabel *labWait = nullptr;
    QSpinBox *speWait = nullptr;
    QCheckBox *cbAirplane = nullptr;
    QCheckBox *cbEngineAlt = nullptr;
    QCheckBox *cbCheckVer = nullptr;

    // Fields
    QCheckBox *cbDescri = nullptr;
    QCheckBox *cbLimitDesc = nullptr;
    QCheckBox *cbPersNam = nullptr;
    QCheckBox *cbFirstDesi = nullptr;
    QCheckBox *cbFirstPubl = nullptr;
    QCheckBox *cbFirstArti = nullptr;
    QCheckBox *cbRecoBest = nullptr;
    QCheckBox *cbBRNdetail = nullptr;
    QCheckBox *cbPrice = nullptr;
    QCheckBox *cbExpStatus = nullptr;
    QLabel *labFromDate = nullptr;
    QDateEdit *dtpFromDate = nullptr;
    QCheckBox *cbExpUsers = nullptr;
    QGroupBox *rgImages = nullptr;
    QButtonGroup *m_imagesGroup = nullptr;
    QGroupBox *rgRes = nullptr;
    QButtonGroup *m_resGroup = nullptr;
    QCheckBox *cbPersImg = nullptr;
    QCheckBox *cbOverImg = nullptr;
    QCheckBox *cbImageNames = nullptr;
    QCheckBox *cbQRCode = nullptr;
    QCheckBox *cbOverQR = nullptr;
    QCheckBox *cbDownVotes = nullptr;
    QCheckBox *cbDownVotesExt = nullptr;
    QCheckBox *cbDownPlays = nullptr;
    QCheckBox *cbDownPlayU = nullptr;
    QCheckBox *cbDownPlayUser = nullptr;
    QCheckBox *cbDownLang = nullptr;
    QCheckBox *cbDownTag = nullptr;

    // Output
    QCheckBox *cbUnicode = nullptr;
    QCheckBox *cbAltResult = nullptr;
    QCheckBox *cbAltCat = nullptr;
    QCheckBox *cbAltMec = nullptr;
    QCheckBox *cbAltDom = nullptr;
    QCheckBox *cbAltFam = nullptr;
    QComboBox *cobCartomat = nullptr;
};

} // namespace tabulon::gui
