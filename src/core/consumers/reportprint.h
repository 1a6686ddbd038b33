#pragma once

#include <QString>

#include <functional>

namespace tabulon {

class RunControl;
class TDM;
struct Session;

// How a print ended; the message (if any) has been shown through the
// RunControl.
enum class PrintOutcome {
    Printed,          // the PDF was written or the preview ran
    TemplateNotFound, // "Print template not found <…>"
    ResultNotFound,   // "Result file not found <…>"
    LoadFailed,       // the games table could not be loaded
    TemplateError,    // a bad colour or sort order
    WriteFailed,      // the PDF could not be written
    Stopped,
};

struct PrintRequest
{
    bool pdf = false;
    // The PDF's path; empty: the template's path with the extension ".pdf".
    QString pdfFile;
    // The template instead of the print-template setting (not added to the
    // history then).
    QString templateFile;
    // The screen preview, given the prepared report on dm (pdf false).
    std::function<void(TDM &dm)> preview;
    // Whether a written PDF ("Report created: …") and a Stop ("Stopped: …")
    // are told through the run control; the command line prints its own
    // lines instead.
    bool announce = true;
};

// The print command: checks the template and result files, adds the
// template to its history, loads the games table unless it is current,
// obeys the template and prints to a PDF ("Report created: " and its path)
// or to the preview. The PDF replaces the old one only once complete: after
// a Stop or a failure the old file is as it was. The elements are cleared afterwards, whatever the
// outcome; the page set-up and the table's order stay for the next print.
PrintOutcome RunPrint(Session &session, TDM &dm, RunControl &run, const PrintRequest &request,
                      QString *pdfWritten = nullptr);

} // namespace tabulon
