// The commands of the games table and the game filter on the main window.

#include "consumers/consumercommands.h"

#include "commandhost.h"
#include "common/paths.h"
#include "common/runcontrol.h"
#include "common/textfile.h"
#include "consumers/filterdialog.h"
#include "consumers/filterexpr.h"
#include "consumers/gamefilter.h"
#include "consumers/gamesview.h"
#include "consumers/tdm.h"
#include "loader/resultcolumns.h"
#include "prompter.h"
#include "state/session.h"

#include <QAction>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace tabulon::gui {

void InstallFilterCommands(CommandHost &host)
{
    QAction *actFilter = host.addCommand(u"actFilter"_s, u"Set &filter"_s, u"Alt+F"_s);
    host.placeCommand(actFilter, CommandPlace::GameList);
    // Every handler checks isBusy itself, because the shortcut fires wherever the focus is.
    QObject::connect(actFilter, &QAction::triggered, &host, [&host] {
        if (host.isBusy())
            return;
        Session &session = host.session();
        {
            TfrmFilter dialog(session, host.prompter(), host.dialogParent());
            dialog.setFieldNames(ResultFieldNames(session.settings));
            dialog.exec();
        }
        host.refreshControls(); // "Enable filter" / "Disable filter"
        QString message;
        // The filter is read again from the program folder after the dialog closed; a failure only
        // shows the message and keeps the command going.
        if (!LoadGameFilter(session.programFolder, session.gameFilter, &message))
            host.prompter().message(host.dialogParent(), message);
    });

    QAction *actApplyFilter =
        host.addCommand(u"actApplyFilter"_s, u"A"_s, QString(), u"Apply filter to list"_s);
    host.placeCommand(actApplyFilter, CommandPlace::GameList);
    QObject::connect(actApplyFilter, &QAction::triggered, &host, [&host] {
        if (host.isBusy())
            return;
        RunControl &run = host.runControl();
        // Busy is set and cleared by hand here; nothing between the two calls returns early.
        run.setBusy(true);
        const ApplyFilterOutcome outcome = ApplyGameFilter(host.session());
        host.showGameList();
        // The count is news; a result file left as it was is a failure.
        run.message(outcome.message(),
                    outcome.saved ? MessageKind::Information : MessageKind::Error);
        run.setBusy(false);
    });
}

void InstallGamesView(CommandHost &host)
{
    QAction *actGames =
        host.addCommand(u"actGames"_s, u"Games"_s, QString(), u"Browse the games table"_s);
    host.placeCommand(actGames, CommandPlace::GameList);
    QObject::connect(actGames, &QAction::triggered, &host, [&host] {
        if (host.isBusy())
            return;
        Session &session = host.session();
        RunControl &run = host.runControl();
        const QString file = session.settings.dataPath(session.settings.result);
        // An empty or missing path returns before any busy state is set, so nothing needs
        // clearing.
        if (file.isEmpty() || !QFileInfo::exists(file)) {
            run.message(u"Result file not found <"_s + session.settings.result + u'>');
            return;
        }
        TDM &dm = host.dm();
        run.setBusy(true);
        run.setInProgress(true);
        run.setStatus(StatusField::Current, u"Reading the games table"_s);
        const QStringList lines = LoadTextFile(file);
        // Whether each game passes the filter, in the table's row order.
        QList<bool> passes;
        const GameFilterMatcher matcher(session.gameFilter, GameListFieldNames(lines));
        passes.reserve(lines.size());
        for (qsizetype i = 1; i < lines.size(); ++i)
            passes.append(matcher.matches(lines.at(i)));
        dm.ProgressBar = &run;
        // TDM keeps these between commands, so they are set again from the session on each run.
        dm.pictureFolder = session.settings.dataFolder(session.settings.imagespath);
        GamesLoadReport report;
        const bool active = dm.LoadGamesLines(lines, false, &report);
        // Read before setInProgress(false) below: after that call inProgress is always false, and
        // here false counts as a Stop.
        const bool stopped = !run.inProgress();
        run.setInProgress(false);
        run.setStatus(StatusField::Current, QString());
        run.setBusy(false);
        // The checks run in order: Stop, a load error, an empty list. Only then is the view
        // opened.
        if (stopped || report.stopped)
            return;
        if (!report.error.isEmpty()) {
            run.message(report.error);
            return;
        }
        if (!active) {
            run.message(u"The game list is empty"_s);
            return;
        }
        // The third argument tells the view whether a filter is set at all.
        TfrmGames view(dm.tbGames, passes, !session.gameFilter.isEmpty(), host.dialogParent());
        view.exec();
    });
}

} // namespace tabulon::gui
