/*
 * Runs the print command. It requires --pdf and a QGuiApplication instance, prepares the session,
 * and fills a PrintRequest for a PDF that is not announced. It hands the request, a new TDM and
 * the console run control to RunPrint, then prints the path RunPrint stores in written. Relative
 * --template and --output paths are made absolute against the current directory before they go
 * into the request.
 */
#include "commands.h"

#include "clicommon.h"
#include "consolerun.h"
#include "consumers/reportprint.h"
#include "consumers/tdm.h"

#include <QDir>
#include <QGuiApplication>

using namespace Qt::StringLiterals;

namespace tabulon::cli {

int runPrint(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"Prints the result file through the print template (setting printtemplate) to a PDF "
        "beside the template, as the window's \"P\" does."_s);
    parser.addHelpOption();
    CommonOptions common;
    common.addTo(parser);
    const QCommandLineOption pdfOption(u"pdf"_s, u"Write a PDF (the only output here)."_s);
    const QCommandLineOption templateOption(
        u"template"_s, u"The print template instead of the setting's."_s, u"FILE"_s);
    const QCommandLineOption outputOption(
        u"output"_s, u"The PDF file instead of the template's name with .pdf."_s, u"FILE"_s);
    parser.addOptions({pdfOption, templateOption, outputOption});
    if (const auto code = ParseCommandLine(parser, arguments, out, err, false))
        return *code;
    if (!parser.isSet(pdfOption)) {
        err << "Say --pdf: the command line prints to a PDF file" << Qt::endl;
        return 2;
    }
    // qobject_cast gives null when the running application is only a QCoreApplication, so a
    // console-only instance stops here with code 2 before any session work.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        err << "Printing needs the GUI application (run it as: tabulon-cli print ...)" << Qt::endl;
        return 2;
    }

    Session session;
    if (!common.prepare(parser, session, err))
        return 2;
    PrintRequest request;
    request.pdf = true;
    request.announce = false;
    if (parser.isSet(templateOption))
        request.templateFile = QDir::current().absoluteFilePath(parser.value(templateOption));
    if (parser.isSet(outputOption))
        request.pdfFile = QDir::current().absoluteFilePath(parser.value(outputOption));

    ConsoleRunControl run(err);
    TDM dm;
    QString written;
    const PrintOutcome outcome = RunPrint(session, dm, run, request, &written);
    if (outcome == PrintOutcome::Stopped) {
        err << "Stopped: nothing was written." << Qt::endl;
        return 130;
    }
    // Any outcome other than Printed or Stopped ends with code 1 and no message here.
    if (outcome != PrintOutcome::Printed)
        return 1;
    out << "Report created: " << written << Qt::endl;
    return 0;
}

} // namespace tabulon::cli
