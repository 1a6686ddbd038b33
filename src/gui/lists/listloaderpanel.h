#pragma once

#include "lists/collectionloader.h"

#include <QWidget>

#include <functional>

class QAction;
class QBoxLayout;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;

namespace tabulon {
class Downloader;
}

namespace tabulon::gui {

class CommandHost;

// Runs a list load on the window: the loader gets the window's download
// engine; afterwards the window is idle again, a stopped or failed load
// leaves the ID list as it was, the status line says how it ended, and what
// the loader asks to follow runs (the version check, "Load &games").
void RunListLoad(CommandHost &host, const std::function<ListLoadOutcome(Downloader &)> &load);
// What the status line says after a list load: how it ended. Empty for a
// load refused at its start (a message said why).
QString ListLoadOutcomeText(const ListLoadOutcome &outcome, int lines);

// The Sources tab of the main window: who and what the games come from
// (user, large collection, genre and collection statuses, geeklist,
// family), how they join the ID list (list action, "Remove dup."), and the
// list loaders "&Load from user", "Load large collection", "Load geeklist"
// and "Load family". The loaders run the busy state, the progress texts and
// Stop through the host's run control; here they are started, and what they
// ask for afterwards is done: the version check, then "Load &games" with
// "Auto load games".
class ListLoaderPanel : public QWidget
{
    Q_OBJECT
public:
    explicit ListLoaderPanel(CommandHost &host, QWidget *parent = nullptr);

    // The pickers' entries from the session's history lists (before the
    // settings go into the controls, so that the typed text stays).
    void showHistories();
    // Where the commands of other parts that fill the ID list go.
    QBoxLayout *commandPlace() const { return m_place; }

    void actLoadUserExecute();
    void actLoadLargeCollectionExecute();
    void actLoadGeeklistExecute();
    void actLoadFamilyExecute();
    void actTagResetExecute();
    // "...": the user box as a list in "Edit users".
    void actUserEditExecute();

private:
    using Load = std::function<ListLoadOutcome(Downloader &)>;
    void run(const Load &load);

    CommandHost &m_host;
    QBoxLayout *m_place = nullptr;

    QAction *actLoadUser = nullptr;
    QAction *actLoadLargeCollection = nullptr;
    QAction *actLoadGeeklist = nullptr;
    QAction *actLoadFamily = nullptr;
    QAction *actTagReset = nullptr;
    QAction *actUserEdit = nullptr;
    QComboBox *cobUser = nullptr;
    QLineEdit *edtLargeCollection = nullptr;
    QComboBox *cobGenre = nullptr;
    QList<QCheckBox *> m_tagBoxes; // cbTagOwn ... cbTagPre, in the order of the requests
    QComboBox *cobGeeklist = nullptr;
    QCheckBox *cbGeeklistExtra = nullptr;
    QComboBox *cobFamily = nullptr;
    QGroupBox *rgAction = nullptr;
    QButtonGroup *m_actionGroup = nullptr;
    QCheckBox *cbRemoveDup = nullptr;
};

} // namespace tabulon::gui
