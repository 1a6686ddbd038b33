#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace tabulon {

class RunControl;
class TDM;
struct Session;

// --- template exports ------------------------------------------------------------------

// A user's export template: a file "exp*.txt" of the program folder.
struct ExportTemplate
{
    QString path;
    QString caption; // the file name without "exp" and ".txt": expHTML.txt is "HTML"
};
// The templates of the folder in name order.
QList<ExportTemplate> FindExportTemplates(const QString &programFolder);
// The file a template writes when no output is given: for a template named
// "exp" NAME ".txt" (NAME not empty), NAME ".txt" in folder. Any other name
// gives none (empty): cutting three characters off "abcresult.txt" would
// make "result.txt", so such a template needs its output named.
QString TemplateExportFile(const QString &templatePath, const QString &folder);

// Why an export may not write to output: the file is one it reads (the
// template, the result file) or one of the program's own (the ID list, the
// filter, the settings, the tables and scripts the settings name, the
// history lists, an export or print template...). Empty when it may.
QString ExportOutputRefusal(const Session &session, const QString &output,
                            const QString &templatePath = QString());

// The template's lines once per game of the result (header first): "§"
// becomes the game's number from 1, "{{n}}" its n-th value counted from 0
// (a marker naming no value disappears). Values go in as they are; markers
// inside them are not read again, so a value can never make the expansion
// run on.
QStringList ApplyExportTemplate(const QStringList &templateLines, const QStringList &resultLines);

// The most characters an export may come to; a template that would go past
// it for the games of the result is refused with a message.
inline constexpr qint64 kMaxExportChars = 64LL * 1024 * 1024;

// How an export ended; the message, if any, has been shown through the run control.
struct ExportOutcome
{
    bool ok = false;
    bool stopped = false; // Stop was pressed: nothing written, nothing told
    QString file;         // where it went
    QStringList lines;    // the text exports' lines, for the "View" window
};

// The template export: reads the result file and the template, writes the
// text to outputFile (empty: TemplateExportFile in the program folder).
// Messages: "Result file not found", "Template file <…> not found", a
// template without an output name, an output that would replace a file the
// program reads (ExportOutputRefusal), a write failure with its reason.
// Stop ends it with nothing written; the old output stays as it was.
ExportOutcome RunTemplateExport(Session &session, RunControl &run, const QString &templatePath,
                                const QString &outputFile = QString());

// --- the catalogue with Italian labels -------------------------------------------------

// Six lines and an empty one for every game of the result, by position.
QStringList DezuLines(const QStringList &resultLines);
// Writes them to "DEZU" + the result file's name beside it (or outputFile).
ExportOutcome RunDezuExport(Session &session, RunControl &run,
                            const QString &outputFile = QString());

// --- the spreadsheet ------------------------------------------------------------------------

// Headers whose values stay text even when they look like a number: lists of IDs.
bool ExcelKeepsText(const QString &header);
// The spreadsheet file beside the result: the result's path with ".xlsx".
QString ExcelTarget(const Session &session);
// Loads the table unless current (TDM::ExcelLoaded) and writes it under the
// sheet name "Games" to outputFile (empty: ExcelTarget). Messages: "Result
// file not found", "An error occurred loading game data", a write failure.
// Asking whether to open the file is the caller's.
ExportOutcome RunExcelExport(Session &session, TDM &dm, RunControl &run,
                             const QString &outputFile = QString());

} // namespace tabulon
