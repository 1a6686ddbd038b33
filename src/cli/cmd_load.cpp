#include "commands.h"

#include "clicommon.h"
#include "common/paths.h"
#include "common/textfile.h"
#include "consolerun.h"
#include "consumers/gamefilter.h"
#include "loader/gameloader.h"
#include "loader/loadersidedata.h"
#include "site/downloader.h"
#include "site/internet.h"
#include "state/rewriterules.h"

#include <QElapsedTimer>
#include <QLocale>

#include <memory>

using namespace Qt::StringLiterals;

namespace tabulon::cli {

int runLoad(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"Loads the games of the program folder's ID list (gamelist.txt) and writes the "
        "result file, the side tables and the alternate result."_s);
    parser.addHelpOption();
    CommonOptions common;
    common.addTo(parser);
    const QCommandLineOption yes(u"yes"_s, u"Answers yes to every question."_s);
    parser.addOption(yes);
    const QCommandLineOption threads(
        u"threads"_s,
        u"Loads with N threads in all (0: a reading thread per core besides the loader's own; "
        "default: the setting load_threads)."_s,
        u"N"_s);
    parser.addOption(threads);
    if (const auto code = ParseCommandLine(parser, arguments, out, err))
        return *code;

    Session session;
    if (!common.prepare(parser, session, err))
        return 2;
    if (parser.isSet(threads)) {
        bool ok = false;
        const int n = parser.value(threads).toInt(&ok);
        if (!ok || n < 0) {
            err << "Not a number of threads: " << parser.value(threads) << Qt::endl;
            return 2;
        }
        session.settings.load_threads = n;
    }

    session.idList = LoadTextFile(session.programFolder + u"gamelist.txt"_s);
    session.substitutions = LoadChanges(session.settings.dataPath(session.settings.change));
    // Without a filter file there is nothing to filter by, as in the window.
    LoadGameFilter(session.programFolder, session.gameFilter);
    if (const QString refusal = FilteredLoadRefusal(session); !refusal.isEmpty()) {
        err << refusal << Qt::endl;
        return 1;
    }

    ConsoleRunControl run(err, parser.isSet(yes));
    // Airplane mode never builds the network engine at all.
    OfflineDownloader offline;
    std::unique_ptr<TDMInternet> internet;
    if (!session.settings.airplane_mode)
        internet = std::make_unique<TDMInternet>(DownloadContextOf(session), run);
    Downloader &downloader = internet ? static_cast<Downloader &>(*internet) : offline;
    LoaderSideData sideData(session, run, downloader);
    GameLoader loader(session, run, downloader, sideData);
    loader.setFilter(GameFilterHook(session.gameFilter));

    QElapsedTimer timer;
    timer.start();
    const LoadOutcome outcome = loader.run(session.settings.single_call);
    const double seconds = timer.elapsed() / 1000.0;

    switch (outcome.status) {
    case LoadOutcome::Status::Refused:
    case LoadOutcome::Status::Failed:
        return 1; // the message is already on the error stream
    case LoadOutcome::Status::Stopped:
        err << "Stopped: nothing was written." << Qt::endl;
        return 130;
    case LoadOutcome::Status::Completed:
        break;
    }
    // Files that could not be saved are named on the error stream already;
    // the success line would claim the opposite.
    if (!outcome.message.isEmpty())
        return 1;
    const int skipped = qMax(0, outcome.linesRead - outcome.gamesWritten);
    out << "Wrote " << outcome.gamesWritten << " games to "
        << session.settings.dataPath(session.settings.result) << ", skipped " << skipped
        << " lines, in " << QString::number(seconds, 'f', 2) << " s";
    if (!outcome.priceLabel.isEmpty())
        out << " (prices: " << outcome.priceLabel << ")";
    out << Qt::endl;
    // The games passed over are named on the error stream already; a script
    // tells such a run from a complete one by the code.
    return outcome.isIncomplete() ? kExitSomeGamesMissing : 0;
}

} // namespace tabulon::cli
