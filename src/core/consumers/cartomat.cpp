/*
 * Starts the Cartomat program on a script, with a switch that picks its output mode.
 * CartomatSwitch maps a mode number to its switch, and CartomatParameters and CartomatArguments
 * build the call from it, as one text or as separate arguments. actRunCartomat works in a fixed
 * order: it writes the game list to the result file, checks that the program and the script exist,
 * adds the script to its history and starts the program without waiting for it. It stops at the
 * first step that fails and reports why through the returned outcome.
 */
#include "consumers/cartomat.h"

#include "common/paths.h"
#include "common/runcontrol.h"
#include "common/textfile.h"
#include "state/history.h"
#include "state/session.h"

#include <QFileInfo>
#include <QProcess>

using namespace Qt::StringLiterals;

namespace tabulon {

QString CartomatSwitch(int mode)
{
    // Indexed by mode; QStringList::value gives an empty string for a negative mode or one past
    // the end, so such a mode adds no switch.
    static const QStringList switches = {
        QString(),        u" /CREATEPDF"_s, u" /PRINT"_s,     u" /CREATEBMP"_s,
        u" /CREATEJPG"_s, u" /CREATEPNG"_s, u" /CREATEGIF"_s, u" /CREATEGIFA"_s,
    };
    return switches.value(mode);
}

QString CartomatParameters(const QString &scriptPath, int mode)
{
    // Only the path is quoted; the switch brings its own leading blank, e.g. mode 1 gives
    // "<script>" /CREATEPDF.
    return u'"' + scriptPath + u'"' + CartomatSwitch(mode);
}

QStringList CartomatArguments(const QString &scriptPath, int mode)
{
    QStringList arguments{scriptPath};
    // Trimming drops the leading blank, so mode 1 adds the argument "/CREATEPDF" and mode 0 adds
    // none.
    const QString option = CartomatSwitch(mode).trimmed();
    if (!option.isEmpty())
        arguments.append(option);
    return arguments;
}

CartomatOutcome actRunCartomat(Session &session, RunControl &run)
{
    const Settings &settings = session.settings;
    const QString resultFile = settings.dataPath(settings.result);
    // With no games in memory or no result path set, the file is left as it is and Cartomat reads
    // whatever it already holds.
    if (!session.slResult.isEmpty() && !resultFile.isEmpty()) {
        QString error;
        if (!SaveTextFile(session.slResult, resultFile, settings.save_unicode, &error)) {
            run.message(u"The result file could not be written: "_s + resultFile +
                            (error.isEmpty() ? QString() : u" ("_s + error + u')'),
                        MessageKind::Error);
            return CartomatOutcome::ResultNotWritten;
        }
    }

    const QString program = settings.dataPath(settings.cartomatpath);
    if (program.isEmpty() || !QFileInfo(program).isFile()) {
        run.message(u"Cartomat program not found"_s);
        return CartomatOutcome::ProgramNotFound;
    }
    const QString script = settings.dataPath(settings.cartomatscript);
    if (script.isEmpty() || !QFileInfo(script).isFile()) {
        run.message(u"Cartomat script not found"_s);
        return CartomatOutcome::ScriptNotFound;
    }

    // Remembered only once both files are known to exist, even if the start itself then fails.
    AddHistoryEntry(session.historyScripts, settings.cartomatscript);

    // An argument list, never a command line: the path reaches the program
    // as one argument whatever blanks or quotes it holds.
    if (!QProcess::startDetached(program, CartomatArguments(script, settings.cartomat)))
        return CartomatOutcome::StartFailed;
    return CartomatOutcome::Started;
}

} // namespace tabulon
