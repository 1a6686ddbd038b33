/*
 * Sets up the geeklist command: its help texts and a load step that stores the given name as the
 * session's geeklist, runs the geeklist loader, prints the name the loader ended with and hands
 * the outcome back to runListLoadCommand, which does the rest.
 */
#include "commands.h"
#include "listloadcommand.h"
#include "lists/geeklistloader.h"
#include "state/session.h"

using namespace Qt::StringLiterals;

namespace tabulon::cli {

int runGeeklist(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    ListLoadCommand command;
    command.description =
        u"Fills the program folder's ID list (gamelist.txt) with the games of a geeklist of the "
        "site, each line carrying the item's text. With --option geeklist_extra=1 the readers' "
        "comments, the thumbs, the auction data and the poster come along."_s;
    command.nameHelp = u"The geeklist's ID, or a picker entry \"TITLE [ID]\"."_s;
    command.oneNameHelp = u"Give one geeklist ID, or \"TITLE [ID]\" in quotes."_s;
    // The lambda captures out by reference, which holds because runListLoadCommand finishes before
    // this function returns.
    command.runOther = [&out](Session &session, RunControl &run, Downloader &downloader,
                              const QString &name) {
        session.settings.geeklist = name;
        GeeklistLoader loader(session, run, downloader);
        const ListLoadOutcome outcome = loader.RunLoadGeeklist();
        // The name is read from the settings after the load, so it shows what the loader left
        // there, and it is printed only when the load is Done with no failed user.
        if (outcome.status == ListLoadOutcome::Status::Done && outcome.usersFailed == 0)
            out << "Geeklist: " << session.settings.geeklist << Qt::endl;
        return outcome;
    };
    return runListLoadCommand(arguments, out, err, command);
}

} // namespace tabulon::cli
