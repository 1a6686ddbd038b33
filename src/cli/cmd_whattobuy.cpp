// "what-to-buy": the advice of "What to buy?" without the window: the
// games that users who vote as the user does rated best replace the ID
// list, the report is printed, and the games are loaded.

#include "analysis/whattobuy.h"
#include "clicommon.h"
#include "commands.h"
#include "consolerun.h"
#include "lists/idlistcommands.h"
#include "state/session.h"

using namespace Qt::StringLiterals;

namespace tabulon::cli {

// Parses the options, prepares the session and optionally replaces the user, then loads
// gamelist.txt and runs the analysis. It prints the report, saves the new list and, when the
// outcome asks for it, hands over to the load command.
int runWhatToBuy(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"Reads the user's votes from the program folder's ID list (gamelist.txt, as a user "
        "load leaves it), finds the users whose votes on the user's highest and lowest rated "
        "games agree best, and puts the games they rate best, which the list does not hold "
        "yet, into gamelist.txt; prints the report (whattobuy.txt), then loads the games. "
        "The pool sizes are the settings games_pool_top, games_pool_bot, users_pool, "
        "tobuy_pool, buddies_pool and buddies_user."_s);
    parser.addHelpOption();
    CommonOptions common;
    common.addTo(parser);
    const QCommandLineOption user(u"user"_s,
                                  u"The user whose votes the list holds (default: the "
                                  "settings' user)."_s,
                                  u"NAME"_s);
    parser.addOption(user);
    if (const auto code = ParseCommandLine(parser, arguments, out, err, false))
        return *code;

    Session session;
    if (!common.prepare(parser, session, err))
        return 2;
    // The name replaces the settings' user only in this Session; it reaches the later load through
    // the forwarded option below.
    if (parser.isSet(user))
        session.settings.user = parser.value(user);
    session.idList = LoadGameListFile(session);

    WhatToBuyOutcome outcome;
    {
        ConsoleRunControl run(err);
        CommandDownloader downloader(session, run);
        outcome = RunWhatToBuy(session, run, downloader.get());
    }
    switch (outcome.status) {
    case WhatToBuyOutcome::Status::Stopped:
        err << "Stopped: nothing was written." << Qt::endl;
        return 130;
    case WhatToBuyOutcome::Status::Failed:
        err << "Nothing was written." << Qt::endl;
        return 1;
    // NoUsers still prints its report but returns 0 before the save, so gamelist.txt keeps what it
    // held.
    case WhatToBuyOutcome::Status::NoUsers:
    case WhatToBuyOutcome::Status::Done:
        break;
    }
    // The report is printed before the list is saved, so it still appears when the write below
    // fails.
    for (const QString &line : std::as_const(outcome.report))
        out << line << Qt::endl;
    if (outcome.status == WhatToBuyOutcome::Status::NoUsers)
        return 0;

    QString error;
    if (!SaveGameListFile(session, &error)) {
        err << "Can't write " << GameListFileName(session) << ": " << error << Qt::endl;
        return 1;
    }
    out << "ID list: " << session.idList.size() << " games to buy in " << GameListFileName(session)
        << Qt::endl;
    // Without startLoad the command ends here, with the list saved and exit 0.
    if (!outcome.startLoad)
        return 0;
    // The load reads the list just written, for the same user.
    const QStringList forwarded = QStringList{u"tabulon-cli load"_s} + common.forwarded(parser) +
                                  QStringList{u"--option"_s, u"user="_s + session.settings.user};
    return runLoad(forwarded, out, err);
}

} // namespace tabulon::cli
