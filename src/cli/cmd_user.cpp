/*
 * Defines the user command as a ListLoadCommand: its help texts, plus a run step that puts the
 * given name into session.settings.user and starts the loader's user load. runListLoadCommand does
 * the parsing, combining and saving.
 */
#include "commands.h"
#include "listloadcommand.h"
#include "state/session.h"

using namespace Qt::StringLiterals;

namespace tabulon::cli {

int runUser(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    ListLoadCommand command;
    command.description =
        u"Fills the program folder's ID list (gamelist.txt) from users' collections on the "
        "site, selected by the collection-status options. Several users are joined by \" + \" "
        "(added) and \" - \" (removed)."_s;
    command.nameHelp = u"The user name, or several: \"ann + bob - carl\"."_s;
    command.run = [](CollectionLoader &loader, Session &session, const QString &name) {
        session.settings.user = name;
        return loader.RunLoadUser();
    };
    return runListLoadCommand(arguments, out, err, command);
}

} // namespace tabulon::cli
