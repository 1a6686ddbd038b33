#pragma once

#include "lists/loaderframe.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace tabulon {

class Downloader;
class RunControl;
struct Session;

// A script builds the ID list from several sources, one command a line:
//   USER|LIST|FAMI,method,options,name
//   RANK|YEAR,method,options,first,last[,sort item[,D]]
//   MAGE|DESI|PUBL,method,options,value[,sort item[,D]]
//   LOAD|SAVE,file
// The method is the list action's word (REP, ADD, SUB, AND, MIS, MER); the
// options are the eight collection-status boxes as "0", "1", "2".

// The fields of a script line: only commas separate, blanks belong to the
// field; a field in double quotes may hold commas (a doubled quote in it
// stands for one). An empty line gives one empty field.
QStringList SplitScriptLine(const QString &line);

// The checker's findings, one a line ("Line 2) method not allowed, only
// REP, ADD, SUB, AND, MIS, MER"), or "Script OK". The checker never looks
// past the options, nor at the number of fields.
QStringList CheckScript(const QStringList &lines);

// What running a script did.
struct ScriptRun
{
    int commandsRun = 0;    // lines whose command ran (a loader, LOAD or SAVE)
    int linesSkipped = 0;   // lines that were not valid commands
    int loadsStopped = 0;   // loaders that Stop ended
    int loadsFailed = 0;    // loaders that failed or were refused
    QStringList saveErrors; // SAVE lines whose file could not be written
};

// Runs a script line by line against the session: the list action, the
// collection-status boxes and the sources' fields are set as each command
// says, and the source's loader runs to its end before the next line
// starts. Invalid lines are skipped without a word. A loader that Stop or a
// failure ends leaves the list as it was before that line, and the script
// goes on with the next line. Relative LOAD and SAVE files are in the
// program folder.
class ScriptRunner
{
public:
    ScriptRunner(Session &session, RunControl &run, Downloader &downloader);

    // Called after every loader with how it ended: the front end runs what
    // the loader asks to follow (the version check, the game loader).
    using AfterLoad = std::function<void(const ListLoadOutcome &)>;
    void setAfterLoad(AfterLoad afterLoad) { m_afterLoad = std::move(afterLoad); }

    ScriptRun Run(const QStringList &lines);

private:
    bool runLine(const QStringList &fields, ScriptRun &result);
    void runLoader(const std::function<ListLoadOutcome()> &load, ScriptRun &result);

    Session &m_session;
    RunControl &m_run;
    Downloader &m_downloader;
    AfterLoad m_afterLoad;
};

// The commands the editor's "Add cmd" buttons append, built from the
// session's list action, status boxes and source fields and the dialogs'
// sections of the settings file ("rank", "year", "age", "designer",
// "publisher").
enum class ScriptCommand { User, List, Fami, Rank, Year, Mage, Desi, Publ };
QString ScriptCommandLine(const Session &session, ScriptCommand command);

} // namespace tabulon
