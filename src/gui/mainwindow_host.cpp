// The CommandHost the panels on the window and the commands of other parts
// are given, and the commands they add.

#include "commandhost.h"
#include "consumers/tdm.h"
#include "controls.h"
#include "lists/idlistpanel.h"
#include "lists/listloaderpanel.h"
#include "mainwindow.h"

#include <QAction>
#include <QBoxLayout>
#include <QToolButton>

namespace tabulon::gui {

class TfrmMain::Host : public CommandHost
{
public:
    explicit Host(TfrmMain &w) : CommandHost(&w), m_w(w) {}

    Session &session() override { return m_w.m_session; }
    RunControl &runControl() override { return m_w; }
    Prompter &prompter() override { return *m_w.m_prompter; }
    QWidget *dialogParent() override { return &m_w; }
    Downloader &downloader() override { return m_w.downloader(); }
    TDM &dm() override { return *m_w.m_dm; }
    bool isBusy() const override { return m_w.isBusy(); }
    QAction *addCommand(const QString &name, const QString &caption, const QString &shortcut,
                        const QString &hint) override
    {
        return m_w.addCommand(name, caption, shortcut, hint);
    }
    void placeCommand(QAction *action, CommandPlace place) override
    {
        switch (place) {
        case CommandPlace::IdListTools:
            m_w.placeCommand(action, m_w.m_idList->commandPlace());
            break;
        case CommandPlace::Sources:
            m_w.placeCommand(action, m_w.m_sources->commandPlace());
            break;
        case CommandPlace::GameList:
            m_w.placeCommand(action, m_w.m_resultCommands);
            break;
        }
    }
    void addBusyTarget(QWidget *widget) override { m_w.addBusyTarget(widget); }
    OptionBindings &bindings() override { return *m_w.m_bindings; }
    void showIdList() override { m_w.showIdList(); }
    void showGameList() override { m_w.showGameList(); }
    void loadGameList() override { m_w.loadGameList(); }
    void refreshControls() override { m_w.settingsToControls(); }
    void loadGames() override { m_w.actStartExecute(); }
    void versionCheck() override { m_w.VersionCheck(); }

private:
    TfrmMain &m_w;
};

CommandHost &TfrmMain::commandHost()
{
    return *m_host;
}

void TfrmMain::createHost()
{
    m_host = new Host(*this);
    m_dm = std::make_unique<TDM>();
    // Whatever changed the game list (a load, a sort, the result file read
    // again, a filter applied) may have changed the result file too.
    connect(m_host, &CommandHost::gameListChanged, this, [this] { m_dm->ClearLoaded(); });
}

QAction *TfrmMain::addCommand(const QString &name, const QString &caption, const QString &shortcut,
                              const QString &hint)
{
    auto *a = new QAction(caption, this);
    a->setObjectName(name);
    if (!shortcut.isEmpty())
        a->setShortcut(QKeySequence(shortcut));
    if (!hint.isEmpty())
        a->setToolTip(hint);
    // Shortcuts work wherever the focus is in the window, not only while a
    // button showing the action is visible.
    addAction(a);
    addBusyTarget(a);
    return a;
}

void TfrmMain::placeCommand(QAction *action, QBoxLayout *place)
{
    place->addWidget(controls::commandButton(action));
}

void TfrmMain::addBusyTarget(QWidget *widget)
{
    m_busyWidgets.append(widget);
    if (isBusy())
        widget->setEnabled(false);
}

void TfrmMain::addBusyTarget(QAction *action)
{
    m_busyActions.append(action);
    if (isBusy())
        action->setEnabled(false);
}

} // namespace tabulon::gui
