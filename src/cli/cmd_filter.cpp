/*
 * Implements "filter": it loads filter.txt and the result file and refuses a filter with an
 * unreadable line. It then either counts the passing games or removes the failing ones and saves.
 * Nothing is read until the action word is known to be apply or check.
 */
#include "commands.h"

#include "clicommon.h"
#include "common/paths.h"
#include "common/textfile.h"
#include "consumers/gamefilter.h"

using namespace Qt::StringLiterals;

namespace tabulon::cli {

int runFilter(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"Applies the game filter of the program folder (filter.txt) to the result file.\n"
        "  apply  removes the games that fail the filter and saves the result file, as the "
        "window's \"A\" does;\n"
        "  check  counts the games that pass, without writing anything."_s);
    parser.addHelpOption();
    CommonOptions common;
    common.addTo(parser);
    parser.addPositionalArgument(u"action"_s, u"apply or check"_s);
    if (const auto code = ParseCommandLine(parser, arguments, out, err))
        return *code;
    const QStringList actions = parser.positionalArguments();
    // Only a single "apply" or "check" gets past this point; anything else exits with code 2
    // before the program folder is touched.
    if (actions.size() != 1 || (actions.first() != u"apply"_s && actions.first() != u"check"_s)) {
        err << "Say apply or check: tabulon-cli filter apply|check" << Qt::endl;
        return 2;
    }
    const bool apply = actions.first() == u"apply"_s;

    Session session;
    if (!common.prepare(parser, session, err))
        return 2;
    const QString resultFile = ExistingResultFile(session, err);
    // A missing result file or an unloadable filter is a run failure (1), not a usage error (2).
    if (resultFile.isEmpty())
        return 1;
    QString message;
    if (!LoadGameFilter(session.programFolder, session.gameFilter, &message)) {
        err << message << Qt::endl;
        return 1;
    }
    // A line that does not read would fail every game: a count made with it
    // tells nothing, and applying it would empty the result.
    if (const QString refusal = GameFilterRefusal(session.programFolder, session.gameFilter);
        !refusal.isEmpty()) {
        err << refusal << Qt::endl;
        return 1;
    }
    session.slResult = LoadTextFile(resultFile);

    if (!apply) {
        // The header line is not a game, so a file of 11 lines counts 10 games; qMax keeps an
        // empty file at 0.
        const int games = qMax(0, int(session.slResult.size()) - 1);
        out << "Games passing the filter: "
            << CountPassingGames(session.slResult, session.gameFilter) << " of " << games
            << Qt::endl;
        return 0;
    }
    // ApplyGameFilter works on the slResult loaded above; outcome.saved decides between a 0 and a
    // 1 exit code.
    const ApplyFilterOutcome outcome = ApplyGameFilter(session);
    if (!outcome.saved) {
        err << outcome.message() << Qt::endl;
        return 1;
    }
    out << outcome.message() << Qt::endl;
    return 0;
}

} // namespace tabulon::cli
