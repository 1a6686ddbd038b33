#pragma once

#include "common/paths.h"
#include "runcontrol.h"
#include "session.h"

#include <QMainWindow>

#include <functional>
#include <memory>

class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QToolButton;

namespace tabulon {
class Downloader;
class GameSideData;
} // namespace tabulon

namespace tabulon::gui {

class OptionBindings;
class Prompter;
class TfrmPaths;

// The main window: the settings as named controls, the ID list on the left,
// the game list on the right, and the commands. It owns the session and runs
// every long operation on it, answering the operation's requests as its
// RunControl.
//
// The class is spread over files by responsibility:
//   mainwindow.cpp          start-up, shutdown, closing, profiles, paths window
//   mainwindow_layout.cpp   the actions, the controls and their arrangement
//   mainwindow_options.cpp  option bindings, dependencies, display switches
//   mainwindow_gamelist.cpp the two lists and the game-list commands
//   mainwindow_run.cpp      run control, busy state, load, version check, Cartomat
// and the commands of other parts in their own classes, such as
//   lists/idlisttools.cpp   the ID-list commands
//   lists/listloadercommands.cpp  the user, collection, geeklist and family loaders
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

    // Message boxes, pickers and the browser go through the prompter; tests
    // put a scripted one in.
    Prompter &prompter() { return *m_prompter; }
    void setPrompter(std::unique_ptr<Prompter> prompter);

    // --- RunControl ------------------------------------------------------
    bool inProgress() const override { return m_inProgress; }
    void setInProgress(bool on) override { m_inProgress = on; }
    void processEvents() override;
    void waitMs(int ms) override;
    void setBusy(bool busy) override;
    void setStatus(StatusField which, const QString &text) override;
    void setProgress(int value, int maximum) override;
    void message(const QString &text) override;
    bool askYesNo(const QString &text) override;
    bool askRetryIgnore(const QString &text) override;
    QString askText(const QString &title, const QString &prompt, const QString &defaultText,
                    bool *ok = nullptr) override;

    bool isBusy() const { return m_busyDepth > 0; }
    bool checkFirst() const { return m_session.checkFirst; }
    void setCheckFirst(bool on) { m_session.checkFirst = on; }

    // Registers a command or control that the busy state disables. Parts
    // that add commands to the window add them here.
    void addBusyTarget(QWidget *widget);
    void addBusyTarget(QAction *action);

    // --- services for the commands of other parts --------------------------
    // Shows the ID list / game list of the session with their counts.
    void showIdList();
    void showGameList();
    // Reloads the game list from the result file.
    void loadGameList();
    // Opens a game's page on the site.
    void GotoURL(const QString &sID);
    // The version check that the user, geeklist and family loaders run after
    // their load.
    void VersionCheck();
    // The download engine of the next operation.
    std::unique_ptr<Downloader> makeDownloader();
    // Replaces the engine of every later operation, airplane mode included:
    // tests serve the site's answers from a table this way.
    using DownloaderFactory = std::function<std::unique_ptr<Downloader>()>;
    void setDownloaderFactory(DownloaderFactory factory);
    // Puts the settings and the history lists back into the controls, after
    // an operation changed them.
    void refreshControls();

    // --- commands ------------------------------------------------------------
    void actStartExecute();
    void actRunCartomatExecute();

signals:
    // The game list's header line was double-clicked: show the whole list.
    void gameListViewRequested();
    // A game line was double-clicked: show that game's chart.
    void gameChartRequested(qint64 id, const QString &name);
    // The ID list was double-clicked: show its whole text.
    void idListViewRequested(const QString &text);

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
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

    // mainwindow_layout.cpp
    void buildActions();
    void buildLayout();
    QWidget *buildIdListPanel();
    QWidget *buildGameListPanel();
    QWidget *buildSourcesPage();
    QWidget *buildLoadingPage();
    QWidget *buildFieldsPage();
    QWidget *buildOutputPage();
    QWidget *buildCommandBar();
    QWidget *buildStatusLine();
    QCheckBox *checkBox(const QString &name, const QString &caption, const QString &hint = {});
    QGroupBox *radioGroup(const QString &name, const QString &title, const QStringList &items,
                          QButtonGroup **group, bool horizontal = false);
    QAction *action(const QString &name, const QString &caption, const QString &shortcut = {},
                    const QString &hint = {});
    QToolButton *button(QAction *action);

    // mainwindow_options.cpp
    void bindOptions();
    void settingsToControls();
    void optionChanged(QObject *control);
    void applyOptionDependencies(bool atStartUp);
    void applyDisplaySwitches();
    void actTagResetExecute();
    void actSepaEditExecute();
    void actDateEditExecute();
    void chooseStyle();

    // mainwindow_gamelist.cpp
    void connectGameListCommands();
    void idListEdited();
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
    OptionBindings *m_bindings = nullptr;
    TfrmPaths *m_paths = nullptr;

    bool m_inProgress = false;
    int m_busyDepth = 0;
    bool m_closeRequested = false; // closing waits for the running operation
    bool m_shutDownDone = false;
    bool m_showingIdList = false;
    QList<QWidget *> m_busyWidgets;
    QList<QAction *> m_busyActions;
    QList<QWidget *> m_optionPages; // frozen while an operation runs
    DownloaderFactory m_downloaderFactory;

public:
    // The controls, named as the window's settings and commands are named.
    // Public so that the commands of other parts and the tests reach them.

    // Commands
    QAction *actProfileSave = nullptr;
    QAction *actClose = nullptr;
    QAction *actDateEdit = nullptr;
    QAction *actTagReset = nullptr;
    QAction *actRemoveDup = nullptr;
    QAction *actResSortID = nullptr;
    QAction *actResSortName = nullptr;
    QAction *actResSortYear = nullptr;
    QAction *actResSortRank = nullptr;
    QAction *actSepaEdit = nullptr;
    QAction *actStart = nullptr;
    QAction *actRunCartomat = nullptr;
    // ID list and list loaders
    QAction *actGListSortID = nullptr;
    QAction *actGListSortVote = nullptr;
    QAction *actGListSortThumbs = nullptr;
    QAction *actFromResToList = nullptr;
    QAction *actLoadUser = nullptr;
    QAction *actLoadLargeCollection = nullptr;
    QAction *actLoadGeeklist = nullptr;
    QAction *actLoadFamily = nullptr;

    QComboBox *cobProfiles = nullptr;
    QPushButton *btnTogglePath = nullptr;
    QToolButton *btnResSort = nullptr;
    QPushButton *btnResClear = nullptr;
    QPushButton *btnCopyResult = nullptr;
    QPushButton *btnCopyResultOld = nullptr;
    QPushButton *btnStop = nullptr;
    QPushButton *btnStyle = nullptr;
    QPushButton *imgBGGpowered = nullptr;

    // The two lists and the status line
    QPlainTextEdit *meGList = nullptr;
    QPlainTextEdit *meRes = nullptr;
    QLabel *labCount1 = nullptr;
    QLabel *labCount2 = nullptr;
    QLabel *labCurrent = nullptr;
    QLabel *labPerc = nullptr;
    QProgressBar *pbMain = nullptr;
    QLabel *labPrice = nullptr;
    QTabWidget *tabOptions = nullptr;
    // The ID-list tools
    QToolButton *btnGListSort = nullptr;
    QPushButton *btnGListClear = nullptr;
    QPushButton *btnGListFill = nullptr;
    QPushButton *btnGListCheck = nullptr;
    QPushButton *btnLoad = nullptr;
    QPushButton *btnSave = nullptr;
    QPushButton *btnSaveAs = nullptr;
    // Where the commands of other parts go: the ID-list tools, the list
    // loaders, and the commands that work on the game list.
    QWidget *pnlGListTools = nullptr;
    QWidget *pnlSourceCommands = nullptr;
    QWidget *pnlResultCommands = nullptr;

    // Sources
    QComboBox *cobUser = nullptr;
    QLineEdit *edtLargeCollection = nullptr;
    QComboBox *cobGeeklist = nullptr;
    QCheckBox *cbGeeklistExtra = nullptr;
    QComboBox *cobFamily = nullptr;
    QComboBox *cobGenre = nullptr;
    QCheckBox *cbTagOwn = nullptr;
    QCheckBox *cbTagPrev = nullptr;
    QCheckBox *cbTagTrade = nullptr;
    QCheckBox *cbTagWant = nullptr;
    QCheckBox *cbTagToPlay = nullptr;
    QCheckBox *cbTagToBuy = nullptr;
    QCheckBox *cbTagWish = nullptr;
    QCheckBox *cbTagPre = nullptr;
    QGroupBox *rgAction = nullptr;
    QCheckBox *cbRemoveDup = nullptr;
    QLineEdit *edtStart = nullptr;
    QLineEdit *edtEnd = nullptr;

    // Loading
    QGroupBox *rgGames = nullptr;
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
    QGroupBox *rgRes = nullptr;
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

private:
    QButtonGroup *m_actionGroup = nullptr;
    QButtonGroup *m_gamesGroup = nullptr;
    QButtonGroup *m_imagesGroup = nullptr;
    QButtonGroup *m_resGroup = nullptr;
};

} // namespace tabulon::gui
