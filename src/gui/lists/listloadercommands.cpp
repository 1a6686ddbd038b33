/*
 * Connects the window's four list-load actions to lambdas that build a CollectionLoader or
 * GeeklistLoader on the session and a downloader, and sends them all through run(). run() refuses
 * while the window is busy, keeps a copy of the ID list, and gives the loader a fresh downloader
 * from the window for that one load. It turns an exception into a failed outcome with a message,
 * then clears the busy state, restores the list after a stopped or failed load, redraws, and
 * starts the version check and the game load when the outcome asks for them.
 */
#include "lists/listloadercommands.h"

#include "lists/geeklistloader.h"
#include "mainwindow.h"
#include "settings/settingsfile.h"
#include "site/downloader.h"

#include <QAction>

#include <exception>

using namespace Qt::StringLiterals;

namespace tabulon::gui {

ListLoaderCommands::ListLoaderCommands(TfrmMain &window) : QObject(&window), m_w(window)
{
    connect(m_w.actLoadUser, &QAction::triggered, this, &ListLoaderCommands::actLoadUserExecute);
    connect(m_w.actLoadLargeCollection, &QAction::triggered, this,
            &ListLoaderCommands::actLoadLargeCollectionExecute);
    connect(m_w.actLoadGeeklist, &QAction::triggered, this,
            &ListLoaderCommands::actLoadGeeklistExecute);
    connect(m_w.actLoadFamily, &QAction::triggered, this,
            &ListLoaderCommands::actLoadFamilyExecute);
    for (QAction *a :
         {m_w.actLoadUser, m_w.actLoadLargeCollection, m_w.actLoadGeeklist, m_w.actLoadFamily})
        m_w.addBusyTarget(a);
}

void ListLoaderCommands::actLoadUserExecute()
{
    run([this](Downloader &downloader) {
        CollectionLoader loader(m_w.session(), m_w, downloader);
        const ListLoadOutcome outcome = loader.RunLoadUser();
        // The picker lists its users in order.
        SortHistory(m_w.session().historyUsers);
        return outcome;
    });
}

void ListLoaderCommands::actLoadLargeCollectionExecute()
{
    run([this](Downloader &downloader) {
        return CollectionLoader(m_w.session(), m_w, downloader).RunLoadLargeCollection();
    });
}

void ListLoaderCommands::actLoadGeeklistExecute()
{
    run([this](Downloader &downloader) {
        return GeeklistLoader(m_w.session(), m_w, downloader).RunLoadGeeklist();
    });
}

void ListLoaderCommands::actLoadFamilyExecute()
{
    run([this](Downloader &downloader) {
        return GeeklistLoader(m_w.session(), m_w, downloader).RunLoadFamily();
    });
}

void ListLoaderCommands::run(const Load &load)
{
    if (m_w.isBusy())
        return;
    Session &session = m_w.session();
    // A stopped or failed load gives the person back the list they had, not
    // one emptied by "Rep" and half filled.
    const QStringList before = session.idList;
    ListLoadOutcome outcome;
    {
        // The downloader lives only inside this block, so it is gone before the busy state is
        // cleared and the list shown.
        std::unique_ptr<Downloader> downloader = m_w.makeDownloader();
        try {
            outcome = load(*downloader);
        } catch (const std::exception &e) {
            outcome.status = ListLoadOutcome::Status::Failed;
            m_w.message(QString::fromLocal8Bit(e.what()));
        }
    }
    // Whatever happened inside, the window is idle again.
    while (m_w.isBusy())
        m_w.setBusy(false);
    // Done and Refused keep whatever the loader left in the list.
    if (outcome.status == ListLoadOutcome::Status::Stopped ||
        outcome.status == ListLoadOutcome::Status::Failed)
        session.idList = before;
    m_w.showIdList();
    // The loaders empty the other sources' fields and name the list loaded.
    m_w.refreshControls();

    // The version check runs before the game load when one outcome asks for both.
    if (outcome.checkVersion)
        m_w.VersionCheck();
    if (outcome.autoLoadGames)
        m_w.actStartExecute();
}

} // namespace tabulon::gui
