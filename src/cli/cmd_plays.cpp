/*
 * Holds two commands that share one pattern: parse and check the options, prepare the session
 * through CommonOptions, then run a job that can download inside a scope owning a
 * ConsoleRunControl and a CommandDownloader. Outcomes map to exit codes: 2 for bad usage, 1 for
 * failure and 130 for a stop. runPlan reads a gamers file, splits it into site gamers and other
 * gamers, and hands them, the result file's lines and the [table] settings to TablePlanner. It
 * prints the planner's log as it goes and then a tab-separated plan. runPlaysYear has RunPlaysYear
 * write a yearly plays file, then may go on to runLoad with the same forwarded options.
 */
#include "commands.h"

#include "analysis/playstats.h"
#include "analysis/tableplanner.h"
#include "clicommon.h"
#include "common/textfile.h"
#include "common/textutil.h"
#include "consolerun.h"
#include "settings/settingsfile.h"

#include <QDateTime>
#include <QRandomGenerator>

using namespace Qt::StringLiterals;

namespace tabulon::cli {

namespace {

// Compared without regard to case after trimming, so " Site:ann" also marks a site gamer; the
// prefix's length is what mid() cuts off.
const QString kSitePrefix = u"site:"_s;

} // namespace

int runPlan(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"Seats the gamers of FILE at N tables with a game of the result file for each, as "
        "\"Pick games\" does, and prints the log and the plan. FILE holds one gamer a line; "
        "a line \"site:NAME\" is a gamer of the site, whose votes and play history count "
        "(downloaded into the user files folder when missing). The other choices are those "
        "of section [table] of tabulon.ini."_s);
    parser.addHelpOption();
    CommonOptions common;
    common.addTo(parser);
    const QCommandLineOption gamersOption(u"gamers"_s, u"The gamers, one a line."_s, u"FILE"_s);
    const QCommandLineOption tablesOption(u"tables"_s, u"The number of tables, 1 to 20."_s, u"N"_s);
    const QCommandLineOption seedOption(
        u"seed"_s, u"Seeds the random draws, so that a run can be repeated."_s, u"S"_s);
    const QCommandLineOption noVotes(u"no-votes"_s, u"Leaves the site gamers' votes out."_s);
    const QCommandLineOption noHistory(u"no-history"_s,
                                       u"Leaves the site gamers' play history out."_s);
    parser.addOptions({gamersOption, tablesOption, seedOption, noVotes, noHistory});
    if (const auto code = ParseCommandLine(parser, arguments, out, err, false))
        return *code;
    if (!parser.isSet(gamersOption) || !parser.isSet(tablesOption)) {
        err << "Usage: tabulon-cli plan --gamers FILE --tables N [--seed S]" << Qt::endl;
        return 2;
    }
    const auto tables = ParseInteger(parser.value(tablesOption));
    if (!tables || *tables < 1 || *tables > 20) {
        err << "--tables takes a number from 1 to 20" << Qt::endl;
        return 2;
    }
    // Without --seed, the seed is the clock's milliseconds cut to 32 bits. It is printed at the
    // end so that such a run can be repeated with --seed.
    quint32 seed = quint32(QDateTime::currentMSecsSinceEpoch());
    if (parser.isSet(seedOption)) {
        bool ok = false;
        seed = parser.value(seedOption).toUInt(&ok);
        if (!ok) {
            err << "--seed takes a whole number" << Qt::endl;
            return 2;
        }
    }
    Session session;
    if (!common.prepare(parser, session, err))
        return 2;
    bool read = false;
    const QStringList gamerLines = LoadTextFile(parser.value(gamersOption), &read);
    if (!read) {
        err << "Can't read the gamers file <" << parser.value(gamersOption) << ">" << Qt::endl;
        return 1;
    }
    GamerLists gamers;
    for (const QString &line : gamerLines) {
        // A site line is passed on trimmed and without its prefix, so "  site:ann " becomes "ann";
        // any other line goes to gamers.add as it stands.
        const bool site = line.trimmed().startsWith(kSitePrefix, Qt::CaseInsensitive);
        gamers.add(site ? line.trimmed().mid(kSitePrefix.size()) : line, site);
    }
    // Only what add put into the two lists counts here: a file whose lines left both lists empty
    // is refused with code 1.
    if (gamers.bgg.isEmpty() && gamers.other.isEmpty()) {
        err << "The gamers file names no gamer" << Qt::endl;
        return 1;
    }
    const auto result = ResultLinesWithGames(session, err);
    if (!result)
        return 1;
    const QStringList &lines = *result;

    // The [table] choices are read fresh from tabulon.ini, then the command line overrides them.
    // The table count is always replaced, while votes and history change only when their switch is
    // given, so a switch can turn them off but never on.
    TableSettings settings = ReadTableSettings(SettingsFileName(session.programFolder));
    settings.table_number = *tables;
    if (parser.isSet(noVotes))
        settings.user_vote = false;
    if (parser.isSet(noHistory))
        settings.user_hist = false;
    // One generator serves the whole plan, so the same seed, gamers, settings and result file give
    // the same draws.
    QRandomGenerator rng(seed);
    PlanOutcome outcome;
    {
        ConsoleRunControl run(err);
        CommandDownloader downloader(session, run);
        TablePlanner planner(session, run, downloader.get());
        planner.setList(lines);
        planner.setClearData(settings.clear_data);
        // Log lines reach the output as the planner writes them, ahead of the plan table printed
        // below.
        planner.setLogSink([&out](const QString &line) { out << line << Qt::endl; });
        try {
            outcome = planner.Execute(gamers.bgg, gamers.other, settings, rng);
        } catch (const DownloadError &e) {
            err << e.message() << Qt::endl;
            return 1;
        }
    }
    switch (outcome.status) {
    case PlanOutcome::Status::Stopped:
        err << "Stopped: no plan." << Qt::endl;
        return 130;
    case PlanOutcome::Status::EmptyList:
    // These two outcomes end with code 1 and no message of their own.
    case PlanOutcome::Status::NoSolution:
        return 1;
    case PlanOutcome::Status::Done:
        break;
    }
    // Tables are numbered from 1 and their gamers are joined by commas. The closing count and seed
    // go to the error stream, which leaves the output to the log and the plan.
    out << Qt::endl << "table\tgame\tID\tgamers" << Qt::endl;
    for (qsizetype k = 0; k < outcome.plan.tables.size(); ++k) {
        const PlanTable &t = outcome.plan.tables[k];
        out << (k + 1) << '\t' << t.name << '\t' << t.id << '\t' << t.gamers.join(u", "_s)
            << Qt::endl;
    }
    err << "Plan of " << outcome.plan.tables.size() << " tables (seed " << seed << ")" << Qt::endl;
    return 0;
}

int runPlaysYear(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"Reads the site's plays-by-game listing of every month of YEAR (month pages kept in "
        "the geeklists folder and never fetched again) and writes all_plays_YEAR.csv in the "
        "program folder: ID, game, plays and unique players (summed over the months). With "
        "\"Auto load games\" the game loader runs next."_s);
    parser.addHelpOption();
    CommonOptions common;
    common.addTo(parser);
    parser.addPositionalArgument(u"year"_s, u"The year, such as 2023."_s);
    if (const auto code = ParseCommandLine(parser, arguments, out, err))
        return *code;
    const QStringList positional = parser.positionalArguments();
    // Only a single positional argument that reads as a number from 1 to 9999 is taken: "0",
    // "10000" or a second argument give the usage message and code 2.
    const auto year = positional.size() == 1 ? ParseInteger(positional.first()) : std::nullopt;
    if (!year || *year < 1 || *year > 9999) {
        err << "Say the year: tabulon-cli plays-year YEAR" << Qt::endl;
        return 2;
    }
    Session session;
    if (!common.prepare(parser, session, err))
        return 2;
    PlaysYearOutcome outcome;
    {
        ConsoleRunControl run(err);
        CommandDownloader downloader(session, run);
        try {
            outcome = RunPlaysYear(session, run, downloader.get(), *year);
        } catch (const DownloadError &e) {
            err << e.message() << Qt::endl;
            return 1;
        }
    }
    switch (outcome.status) {
    case PlaysYearOutcome::Status::Stopped:
        err << "Stopped: nothing was written." << Qt::endl;
        return 130;
    case PlaysYearOutcome::Status::Failed:
        err << "Can't write " << outcome.file << ": " << outcome.error << Qt::endl;
        return 1;
    case PlaysYearOutcome::Status::Done:
        break;
    }
    out << "Games: " << outcome.games << Qt::endl;
    out << "File " << outcome.file << " saved" << Qt::endl;
    // When the outcome asks for it, the load command follows with the same forwarded common
    // options, and its exit code becomes this command's.
    if (!outcome.startLoad)
        return 0;
    return runLoad(QStringList{u"tabulon-cli load"_s} + common.forwarded(parser), out, err);
}

} // namespace tabulon::cli
