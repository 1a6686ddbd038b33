#pragma once

#include "lists/collectionloader.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

#include <functional>

namespace tabulon {
class Downloader;
class RunControl;
} // namespace tabulon

namespace tabulon::cli {

// What differs between the commands that fill the ID list from a user's
// collection: their help texts and which loader runs for the name given.
struct ListLoadCommand
{
    QString description;
    QString nameHelp;
    // Puts the name where the loader reads it, then runs the loader.
    std::function<ListLoadOutcome(CollectionLoader &, Session &, const QString &name)> run;
    // For the loaders of other lists: runs instead of `run` when set.
    std::function<ListLoadOutcome(Session &, RunControl &, Downloader &, const QString &name)>
        runOther;
    // Told when the command line does not give exactly one name; empty for
    // the user-name text.
    QString oneNameHelp;
};

// Loads the program folder's "gamelist.txt", combines the loader's games
// with it by the list action (--action, else the settings' action), and
// saves it back as the window does at its end (not when empty). A stopped or
// failed command writes nothing. With "Auto load games" the game loader
// follows, as the load command.
int runListLoadCommand(const QStringList &arguments, QTextStream &out, QTextStream &err,
                       const ListLoadCommand &command);

} // namespace tabulon::cli
