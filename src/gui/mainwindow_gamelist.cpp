// The game list of the window and its commands.

#include "commandhost.h"
#include "common/textfile.h"
#include "consumers/gamelist.h"
#include "gamelistview.h"
#include "lists/idlistpanel.h"
#include "loader/resultfile.h"
#include "mainwindow.h"
#include "prompter.h"

#include <QAction>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace tabulon::gui {

void TfrmMain::connectGameListCommands()
{
    // Each sort action is tied to its order here; the order is captured by value as an int,
    // because sortGameList takes an int and turns it back into a GameListSort.
    connect(meRes, &GameListView::lineDoubleClicked, this, &TfrmMain::gameListDoubleClicked);
    connect(btnResClear, &QPushButton::clicked, this, &TfrmMain::actResClearExecute);
    const struct
    {
        QAction *action;
        GameListSort by;
    } sorts[] = {{actResSortID, GameListSort::ById},
                 {actResSortName, GameListSort::ByName},
                 {actResSortYear, GameListSort::ByYear},
                 {actResSortRank, GameListSort::ByRank}};
    for (const auto &s : sorts) {
        const int by = int(s.by);
        connect(s.action, &QAction::triggered, this, [this, by] { sortGameList(by); });
    }
    connect(actRemoveDup, &QAction::triggered, this, &TfrmMain::actRemoveDupExecute);
    connect(btnCopyResult, &QPushButton::clicked, this, &TfrmMain::copyResult);
    connect(btnCopyResultOld, &QPushButton::clicked, this, &TfrmMain::copyResultOld);
}

void TfrmMain::showIdList()
{
    m_idList->showIdList();
}

void TfrmMain::showGameList()
{
    // The count label shows GameCount of the list, not the number of view lines. gameListChanged
    // then reaches listeners such as the one createHost connects, which clears what TDM holds as
    // loaded.
    m_gameListModel->refresh();
    labCount2->setText(QString::number(GameCount(m_session.slResult)));
    emit m_host->gameListChanged();
}

void TfrmMain::loadGameList()
{
    const QString file = m_session.settings.dataPath(m_session.settings.result);
    // With no result path set, or no file at that path, the list on screen is left as it is.
    if (file.isEmpty() || !QFileInfo::exists(file))
        return;
    m_session.slResult = LoadTextFile(file);
    showGameList();
}

void TfrmMain::saveResultFile()
{
    QString error;
    if (!SaveResultFile(m_session.slResult, m_session.settings.dataPath(m_session.settings.result),
                        m_session.settings.save_unicode, &error))
        message(u"The result file could not be written: "_s + error, MessageKind::Error);
}

void TfrmMain::actResClearExecute()
{
    m_session.slResult.clear();
    showGameList();
}

void TfrmMain::sortGameList(int by)
{
    // Sorting writes the result file afterwards; clearing and removing duplicates change the list
    // in memory alone.
    SortGameList(m_session.slResult, GameListSort(by));
    showGameList();
    saveResultFile();
}

void TfrmMain::actRemoveDupExecute()
{
    RemoveDuplicateGames(m_session.slResult);
    showGameList();
}

void TfrmMain::copyResult()
{
    CopyGameFile(m_session.settings, GameFileCopy::ResultToOld, *this);
}

void TfrmMain::copyResultOld()
{
    // Every outcome but MissingPath reads the result file again, so the list shows what the copy
    // left there.
    if (CopyGameFile(m_session.settings, GameFileCopy::OldToResult, *this) !=
        CopyOutcome::MissingPath)
        loadGameList();
}

void TfrmMain::gameListDoubleClicked(int row)
{
    // A header line asks for the list view, and a game line asks for that game's chart by id and
    // name; any other kind only shows its message.
    const GameListClick click = GameListClickAt(m_session.slResult, row);
    switch (click.kind) {
    case GameListClick::Kind::Header:
        emit m_host->gameListViewRequested();
        break;
    case GameListClick::Kind::Game:
        emit m_host->gameChartRequested(click.id, click.name);
        break;
    default:
        message(click.message());
        break;
    }
}

bool TfrmMain::eventFilter(QObject *watched, QEvent *event)
{
    // The paths window's events go to pathsWindowEvent. Returning false lets them go on to their
    // target, but they skip the base class filter.
    if (pathsWindowEvent(watched, event))
        return false;
    return QMainWindow::eventFilter(watched, event);
}

} // namespace tabulon::gui
