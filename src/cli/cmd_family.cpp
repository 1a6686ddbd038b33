/*
 * Implements "family" as a list-load command. It fills a ListLoadCommand with help texts and a
 * callback, and runListLoadCommand does the parsing, session setup and downloading around that
 * callback. The callback stores the given family in the session settings and runs GeeklistLoader's
 * family load.
 */
#include "commands.h"
#include "listloadcommand.h"
#include "lists/geeklistloader.h"
#include "state/session.h"

using namespace Qt::StringLiterals;

namespace tabulon::cli {

int runFamily(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    ListLoadCommand command;
    command.description =
        u"Fills the program folder's ID list (gamelist.txt) with the games of a family of the "
        "site, one ID a line."_s;
    command.nameHelp = u"The family's ID, or a picker entry \"NAME [ID]\"."_s;
    command.oneNameHelp = u"Give one family ID, or \"NAME [ID]\" in quotes."_s;
    command.runOther = [&out](Session &session, RunControl &run, Downloader &downloader,
                              const QString &name) {
        session.settings.family = name;
        GeeklistLoader loader(session, run, downloader);
        const ListLoadOutcome outcome = loader.RunLoadFamily();
        // The family line is printed only on a finished load in which no user failed; the outcome
        // is returned either way.
        if (outcome.status == ListLoadOutcome::Status::Done && outcome.usersFailed == 0)
            out << "Family: " << session.settings.family << Qt::endl;
        return outcome;
    };
    return runListLoadCommand(arguments, out, err, command);
}

} // namespace tabulon::cli
