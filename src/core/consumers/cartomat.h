#pragma once

#include <QString>
#include <QStringList>

namespace tabulon {

class RunControl;
struct Session;

enum class CartomatOutcome {
    Started,
    ResultNotWritten, // the game list could not be saved: Cartomat would read stale data
    ProgramNotFound,
    ScriptNotFound,
    StartFailed, // the system refused to start the program
};

// The switch of an output mode (" /CREATEPDF" ...); empty for mode 0 and for
// a mode the program does not know.
QString CartomatSwitch(int mode);
// The parameters as one text: the script path in double quotes, then the switch.
QString CartomatParameters(const QString &scriptPath, int mode);
// The same as an argument list: the script path as one argument, then the
// switch without its leading blank.
QStringList CartomatArguments(const QString &scriptPath, int mode);

// "&Run Cartomat": saves the game list to the result file, checks that the
// program and the script exist, remembers the script in its history and
// starts the program on it without waiting for it.
CartomatOutcome actRunCartomat(Session &session, RunControl &run);

} // namespace tabulon
