/*
 * Hands the current game list to Cartomat from the command line. It parses the common options,
 * builds a Session and seeds its result list from the result file on disk. actRunCartomat then
 * does the saving and starting, and its outcome becomes the exit code: 0 only when Cartomat was
 * started.
 */
#include "commands.h"

#include "clicommon.h"
#include "common/paths.h"
#include "common/textfile.h"
#include "consolerun.h"
#include "consumers/cartomat.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace tabulon::cli {

int runRunCartomat(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"Saves the game list to the result file and starts Cartomat on the card script "
        "(settings cartomatpath, cartomatscript and the output mode cartomat), without "
        "waiting for it."_s);
    parser.addHelpOption();
    CommonOptions common;
    common.addTo(parser);
    if (const auto code = ParseCommandLine(parser, arguments, out, err, false))
        return *code;

    Session session;
    if (!common.prepare(parser, session, err))
        return 2;
    // The game list the window would hold: the result file as it stands.
    const QString resultFile = session.settings.dataPath(session.settings.result);
    // The file is read only when the path names an existing regular file; an empty path, a missing
    // file or a directory leaves slResult as the Session built it.
    if (!resultFile.isEmpty() && QFileInfo(resultFile).isFile())
        session.slResult = LoadTextFile(resultFile);

    ConsoleRunControl run(err);
    // Resolved here only for the messages below, so the printed path is the same one in the
    // success and the failure line.
    const QString program = session.settings.dataPath(session.settings.cartomatpath);
    // Only Started and StartFailed print anything here; the other outcomes leave the switch and
    // fall to the final return 1.
    switch (actRunCartomat(session, run)) {
    case CartomatOutcome::Started:
        out << "Started " << program << ' '
            << CartomatParameters(session.settings.dataPath(session.settings.cartomatscript),
                                  session.settings.cartomat)
            << Qt::endl;
        return 0;
    case CartomatOutcome::StartFailed:
        err << "Cartomat could not be started: " << program << Qt::endl;
        return 1;
    case CartomatOutcome::ResultNotWritten:
    case CartomatOutcome::ProgramNotFound:
    case CartomatOutcome::ScriptNotFound:
        break; // the message is already on the error stream
    }
    // Reached by the three outcomes that break out of the switch, so each of them exits with 1
    // like a failed start.
    return 1;
}

} // namespace tabulon::cli
