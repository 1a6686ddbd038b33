#pragma once

#include <QObject>
#include <QString>

class QAction;
class QWidget;

namespace tabulon {
class Downloader;
class RunControl;
class TDM;
struct Session;
} // namespace tabulon

namespace tabulon::gui {

class OptionBindings;
class Prompter;

// Where a command of another part shows as a button on the main window.
enum class CommandPlace {
    IdListTools, // beneath the ID list, beside "Fill" and "Rem."
    Sources,     // the Sources tab, beneath the list loaders
    GameList,    // the Output tab, the commands that work on the game list
};

// What the main window offers the panels on it and the commands of other
// parts: the session, the run control, the prompter, the download engine,
// a place for their commands, and word of what happened on the window.
// The window's own controls are private to it; nothing else reaches them.
//
// A part adds its commands in InstallPartCommands (commandregistry.cpp):
//
//     void InstallFilterCommands(CommandHost &host)
//     {
//         QAction *filter = host.addCommand(u"actFilter"_s, u"Set &filter"_s, u"Alt+F"_s);
//         host.placeCommand(filter, CommandPlace::GameList);
//         QObject::connect(filter, &QAction::triggered, &host, [&host] {
//             TfrmFilter dialog(host.session(), host.prompter(), host.dialogParent());
//             dialog.exec();
//         });
//     }
//
// A window a command opens is its own class in the gui folder of its
// subsystem, owning its widgets (objectNames as the commands and fields are
// named, so tests find them); it reads and writes the session, and runs
// long operations through runControl().
class CommandHost : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    virtual Session &session() = 0;
    // Long operations take it: the busy state, progress texts, Stop,
    // messages and questions.
    virtual RunControl &runControl() = 0;
    // Pickers and the web browser; tests answer from a script.
    virtual Prompter &prompter() = 0;
    // The parent of the dialogs and windows a command opens.
    virtual QWidget *dialogParent() = 0;
    // The program's download engine.
    virtual Downloader &downloader() = 0;
    // The consumers' tables (games, prices, spreadsheet), kept for the
    // program's life; their loaded flags are cleared whenever the game list
    // changes, so each consumer reads the result file again.
    virtual TDM &dm() = 0;

    // True while an operation runs: commands return at once then.
    virtual bool isBusy() const = 0;

    // A command of the window, parented to it: its shortcut works wherever
    // the focus is, and it is disabled while an operation runs. The caller
    // connects its triggered signal and shows it (placeCommand, or a button
    // of its own panel).
    virtual QAction *addCommand(const QString &name, const QString &caption,
                                const QString &shortcut = QString(),
                                const QString &hint = QString()) = 0;
    // Shows the command as a button at the place. A command with a menu
    // (QAction::setMenu before this call) shows it as a popup.
    virtual void placeCommand(QAction *action, CommandPlace place) = 0;
    // A control of a panel that the busy state disables with the commands.
    virtual void addBusyTarget(QWidget *widget) = 0;

    // Ties controls of a panel on the window to settings: the window puts
    // the settings back into them whenever it reads a settings file or a
    // profile.
    virtual OptionBindings &bindings() = 0;

    // After a command changed the session: show the lists again, or put the
    // settings and history lists back into the window's controls.
    virtual void showIdList() = 0;
    virtual void showGameList() = 0;
    // Reads the game list again from the result file (a command wrote it).
    virtual void loadGameList() = 0;
    virtual void refreshControls() = 0;

    // The commands others continue with: "Load &games", and the version
    // check that follows the user, geeklist and family loaders.
    virtual void loadGames() = 0;
    virtual void versionCheck() = 0;

signals:
    // The settings are in the window's controls again (at start-up, after
    // a profile was chosen or an operation changed them): a part that
    // hides commands by a display switch ("full", "hiddenfeature") does so
    // here.
    void settingsShown();
    // The game list in the session was replaced (a load, the result file
    // read again, cleared, sorted): tables built from it are out of date.
    void gameListChanged();
    // The game list's header line was double-clicked: show the whole list.
    void gameListViewRequested();
    // A game line was double-clicked: show that game's chart.
    void gameChartRequested(qint64 id, const QString &name);
    // The ID list was double-clicked: show its whole text.
    void idListViewRequested(const QString &text);
};

// Adds the commands of the other parts to the window, once, at its
// creation; commandregistry.cpp holds one call per part.
void InstallPartCommands(CommandHost &host);

} // namespace tabulon::gui
