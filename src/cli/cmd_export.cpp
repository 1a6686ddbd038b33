/*
 * Implements "export": it reads one kind word and an optional output path, prepares the session,
 * then hands the work to the catalogue, spreadsheet, dezu or template exporter. The catalogue path
 * has its own outcome type and reports its game and picture counts. The other three share
 * ExportOutcome, where a stop gives exit code 130, a failure 1, and success 0 with the written
 * file named on out.
 */
#include "commands.h"

#include "clicommon.h"
#include "common/paths.h"
#include "consolerun.h"
#include "consumers/catalogue.h"
#include "consumers/exports.h"
#include "consumers/tdm.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace tabulon::cli {

namespace {

// A template named on the command line: a file as given, else the program
// folder's "exp" + NAME + ".txt" or NAME.
QString findTemplate(const QString &name, const Session &session)
{
    // The name is passed through ExpandPath before being made absolute against the current
    // directory.
    const QString asGiven = QDir::current().absoluteFilePath(ExpandPath(name));
    if (QFileInfo(asGiven).isFile())
        return asGiven;
    // For the name "prices" the candidates are the program folder's "expprices.txt", then
    // "prices", so the exp-prefixed template wins when both exist.
    for (const QString &candidate : QStringList{u"exp"_s + name + u".txt"_s, name}) {
        const QString inFolder = session.programFolder + candidate;
        if (QFileInfo(inFolder).isFile())
            return inFolder;
    }
    // When no candidate exists, the as-given path is still returned, so the template exporter
    // receives a nonexistent path rather than an empty one.
    return asGiven;
}

} // namespace

int runExport(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"Exports the result file, as the window's export commands do.\n"
        "  xlsx      a spreadsheet beside the result file (its name with .xlsx);\n"
        "  dezu      the catalogue with Italian labels, \"DEZU\" + the result file's name;\n"
        "  catalogue the collection as a web page with search and filters: a folder\n"
        "            (index.html, data.js, pictures), \"catalogue\" beside the result file\n"
        "            or the --output folder;\n"
        "  TEMPLATE  an export template: a file, or NAME for the program folder's "
        "expNAME.txt. A template named expNAME.txt is written to the program folder as "
        "NAME.txt; one of any other name needs --output.\n"
        "No xlsx, dezu or template export replaces the result file, the template or another "
        "of the program's own files (gamelist.txt, filter.txt, tabulon.ini...)."_s);
    parser.addHelpOption();
    CommonOptions common;
    common.addTo(parser);
    const QCommandLineOption outputOption(
        u"output"_s, u"The file (for catalogue the folder) to write instead of the usual one."_s,
        u"FILE"_s);
    parser.addOption(outputOption);
    parser.addPositionalArgument(u"kind"_s, u"xlsx, dezu, catalogue or a template"_s);
    if (const auto code = ParseCommandLine(parser, arguments, out, err))
        return *code;
    const QStringList kinds = parser.positionalArguments();
    // Exactly one non-empty kind is required. None, or two, give exit code 2 before any settings
    // are read.
    if (kinds.size() != 1 || kinds.first().isEmpty()) {
        err << "Say what to export: tabulon-cli export xlsx|dezu|catalogue|TEMPLATE" << Qt::endl;
        return 2;
    }
    Session session;
    if (!common.prepare(parser, session, err))
        return 2;
    // A relative --output is resolved against the current directory. An empty value leaves each
    // exporter to choose its usual location.
    const QString output = parser.isSet(outputOption)
                               ? QDir::current().absoluteFilePath(parser.value(outputOption))
                               : QString();

    ConsoleRunControl run(err);
    run.setInProgress(true);
    const QString kind = kinds.first();
    // Kinds are compared exactly, so "XLSX" or "Catalogue" is treated as a template name.
    if (kind == u"catalogue"_s) {
        const CatalogueOutcome catalogue = RunCatalogueExport(session, run, output);
        if (!catalogue.ok)
            return 1;
        out << "Catalogue: " << catalogue.games << " games, " << catalogue.pictures << " pictures ("
            << catalogue.reused << " kept from before, " << catalogue.unreadable << " unreadable)"
            << Qt::endl;
        out << "File <" << catalogue.page << "> saved" << Qt::endl;
        return 0;
    }
    ExportOutcome outcome;
    if (kind == u"xlsx"_s) {
        // Only the spreadsheet export takes a TDM; a fresh one is made here for this single call.
        TDM dm;
        outcome = RunExcelExport(session, dm, run, output);
    } else if (kind == u"dezu"_s) {
        outcome = RunDezuExport(session, run, output);
    } else {
        outcome = RunTemplateExport(session, run, findTemplate(kind, session), output);
    }
    if (outcome.stopped) {
        err << "Stopped: nothing was written." << Qt::endl;
        // 130 is the shell convention for a run ended by an interrupt (128 + SIGINT's 2).
        return 130;
    }
    if (!outcome.ok)
        return 1;
    out << "File <" << outcome.file << "> saved" << Qt::endl;
    return 0;
}

} // namespace tabulon::cli
