/*
 * Shows a stored pairwise ranking. It takes the user from the option or the settings and the
 * geeklist ID from the option or the settings' geeklist, and builds the rank file's name in the
 * user-files folder from them. It loads that file into a TRankList and prints the games in the
 * order RankingPositions gives, then writes a count to the error stream.
 */
#include "analysis/rankgames.h"
#include "analysis/ranks.h"
#include "clicommon.h"
#include "commands.h"
#include "common/paths.h"

using namespace Qt::StringLiterals;

namespace tabulon::cli {

int runRank(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"rank show: prints the pairwise ranking that \"Sort games\" keeps for a user (and a "
        "geeklist) in the user-files folder, best first, one line per game that has fought: "
        "position, name, won/fought and the game's ID, separated by tabs."_s);
    parser.addHelpOption();
    parser.addPositionalArgument(u"show"_s, u"Prints the ranking."_s);
    const QCommandLineOption user(u"user"_s,
                                  u"The user whose ranking is shown (default: the user of the "
                                  "settings)."_s,
                                  u"NAME"_s);
    const QCommandLineOption geeklist(
        u"geeklist"_s,
        u"The geeklist of the ranking: its ID, or \"TITLE [ID]\" (default: the geeklist of the "
        "settings when it shows an ID in brackets). --geeklist= gives the ranking without a "
        "geeklist."_s,
        u"ID"_s);
    parser.addOption(user);
    parser.addOption(geeklist);
    CommonOptions common;
    common.addTo(parser);
    if (const auto code = ParseCommandLine(parser, arguments, out, err))
        return *code;
    // The positional arguments must be exactly the single word "show"; a missing, different or
    // extra word gives the usage message and code 2.
    if (parser.positionalArguments() != QStringList{u"show"_s}) {
        err << "Usage: tabulon-cli rank show [--user NAME] [--geeklist ID]" << Qt::endl;
        return 2;
    }

    Session session;
    if (!common.prepare(parser, session, err))
        return 2;
    const QString userName = parser.isSet(user) ? parser.value(user) : session.settings.user;
    // The settings' geeklist counts only when GeeklistIdOfSelector finds an ID in it; otherwise
    // the ranking is the one without a geeklist.
    std::optional<QString> geeklistId = GeeklistIdOfSelector(session.settings.geeklist);
    if (parser.isSet(geeklist)) {
        const QString given = parser.value(geeklist).trimmed();
        // An empty or blank --geeklist picks the ranking without a geeklist. Otherwise the ID
        // found in "TITLE [ID]" is used, and text in which no ID is found, such as a bare ID, is
        // used as given.
        geeklistId = given.isEmpty() ? std::nullopt
                                     : std::optional(GeeklistIdOfSelector(given).value_or(given));
    }
    const QString file =
        RankFileName(session.settings.dataFolder(session.settings.userpath), geeklistId, userName);

    TRankList list;
    const RankFileStatus status = list.Load(file);
    // A missing file is told apart from one that cannot be read, and each gets its own message;
    // both end with code 1.
    if (status.kind == RankFileStatus::Kind::Missing) {
        err << "No ranking yet: there is no rank file <" << file << ">." << Qt::endl;
        return 1;
    }
    if (!status.ok()) {
        err << "The rank file <" << file << "> cannot be read: " << status.reason << '.'
            << Qt::endl;
        return 1;
    }
    const QList<int> ranking = RankingPositions(list);
    int position = 0;
    // Positions count from 1 in ranking order, while at is the game's index into the list, which
    // the name, win, fight and ID lookups take.
    for (int at : ranking)
        out << ++position << '\t' << list.GetName(at) << '\t' << list.GetWin(at) << '/'
            << list.GetFight(at) << '\t' << list.GetID(at) << '\n';
    // The output is flushed before the count goes to the error stream, so on a shared console the
    // count comes after the rows.
    out.flush();
    err << ranking.size() << (ranking.size() == 1 ? " game" : " games") << " ranked in <" << file
        << ">." << Qt::endl;
    return 0;
}

} // namespace tabulon::cli
