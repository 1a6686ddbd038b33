/*
 * Builds the large-collection command: its help texts and a step that puts the user name into the
 * large_coll setting and runs the collection loader's page-by-page load, with everything else left
 * to runListLoadCommand.
 */
#include "commands.h"
#include "listloadcommand.h"
#include "state/session.h"

using namespace Qt::StringLiterals;

namespace tabulon::cli {

int runLargeCollection(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    ListLoadCommand command;
    command.description =
        u"Fills the program folder's ID list (gamelist.txt) with the board games of a user's "
        "collection, read from the collection's web pages page by page (for collections too "
        "large for the collection service)."_s;
    command.nameHelp = u"The user name."_s;
    command.run = [](CollectionLoader &loader, Session &session, const QString &name) {
        session.settings.large_coll = name;
        return loader.RunLoadLargeCollection();
    };
    return runListLoadCommand(arguments, out, err, command);
}

} // namespace tabulon::cli
