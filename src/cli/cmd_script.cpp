// The script command: checks a script, or runs it on the program folder's
// ID list as the window's "Execute" does.

#include "clicommon.h"
#include "commands.h"
#include "common/textfile.h"
#include "consolerun.h"
#include "lists/idlistcommands.h"
#include "lists/script.h"
#include "state/session.h"
#include "state/sessionfile.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace tabulon::cli {

// Both modes share the option parsing. With --check the script is only read and checked: no
// Session is prepared and no list is touched. Otherwise it runs against the saved ID list, which
// is then written back.
int runScript(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"Runs a script of list commands (USER, LIST, FAMI, RANK, YEAR, MAGE, DESI, PUBL, LOAD, "
        "SAVE) on the program folder's ID list (gamelist.txt), or with --check only checks it."_s);
    parser.addHelpOption();
    CommonOptions common;
    common.addTo(parser);
    const QCommandLineOption check(u"check"_s,
                                   u"Checks the script and prints the findings; runs nothing."_s);
    parser.addOption(check);
    parser.addPositionalArgument(u"file"_s, u"The script file."_s);
    if (const auto code = ParseCommandLine(parser, arguments, out, err))
        return *code;
    // Exactly one script file is accepted; none or several exit with 2, the code these commands
    // use for usage errors.
    if (parser.positionalArguments().size() != 1) {
        err << "Give one script file." << Qt::endl;
        return 2;
    }
    const QString file = parser.positionalArguments().first();
    bool read = false;
    // The read flag tells an unreadable file apart from an empty one; an empty but readable script
    // goes on with no lines.
    const QStringList lines = LoadTextFile(file, &read);
    if (!read) {
        err << "Can't read " << file << Qt::endl;
        return 1;
    }
    if (parser.isSet(check)) {
        const QStringList findings = CheckScript(lines);
        for (const QString &finding : findings)
            out << finding << Qt::endl;
        // Exit 0 only when the findings are exactly the single line "Script OK"; any other list,
        // including that line with others after it, gives 1.
        return findings == QStringList{u"Script OK"_s} ? 0 : 1;
    }

    Session session;
    if (!common.prepare(parser, session, err))
        return 2;
    // The script's commands start from what gamelist.txt holds now, so LOAD and the other commands
    // combine with the saved list.
    session.idList = LoadGameListFile(session);
    bool autoLoad = false;
    ScriptRun result;
    {
        ConsoleRunControl run(err);
        CommandDownloader downloader(session, run);
        ScriptRunner runner(session, run, downloader.get());
        runner.setAfterLoad([&](const ListLoadOutcome &outcome) {
            // Accumulates over all loads: one load that asks for auto load is enough, even if
            // later loads don't.
            autoLoad = autoLoad || outcome.autoLoadGames;
            if (ConsoleRunControl::interrupted())
                return;
            // Each line's end, as the window's count label shows it.
            err << "ID list: " << session.idList.size() << " lines" << Qt::endl;
        });
        result = runner.Run(lines);
        // A stop writes neither the settings nor gamelist.txt; 130 is the shell's usual code for a
        // run ended by SIGINT (128 + 2).
        if (ConsoleRunControl::interrupted()) {
            err << "Stopped: nothing was written." << Qt::endl;
            return 130;
        }
    }

    QString error;
    // Failing to store the list sources is only a warning; the list file is still written and
    // decides the exit code.
    if (!SaveListSources(session, &error))
        err << "Can't store the list's name in the settings: " << error << Qt::endl;
    if (!SaveGameListFile(session, &error)) {
        err << "Can't write " << GameListFileName(session) << ": " << error << Qt::endl;
        return 1;
    }
    out << "Script: " << result.commandsRun << " commands run, " << result.linesSkipped
        << " lines skipped" << Qt::endl;
    out << "ID list: " << session.idList.size() << " lines in " << GameListFileName(session)
        << Qt::endl;
    // Computed before the auto load and applied after it, so failed loads or saves still give 1
    // when the following load succeeds.
    const bool failed = result.loadsFailed > 0 || !result.saveErrors.isEmpty();
    if (autoLoad) {
        // The games follow once, after the whole script, with the list just
        // written.
        const int loaded =
            runLoad(QStringList{u"tabulon-cli load"_s} + common.forwarded(parser), out, err);
        // A nonzero load code wins; for example, load returning 3 gives 3, while load returning 0
        // with one failed LOAD in the script gives 1.
        return loaded != 0 ? loaded : (failed ? 1 : 0);
    }
    return failed ? 1 : 0;
}

} // namespace tabulon::cli
