/*
 * Runs one print of the report from start to end. RunPrint resolves the template, result and PDF
 * paths and checks that both input files exist. It loads the games table when that table is not
 * current, then obeys the template to build the report elements on the TDM. Finally it hands those
 * elements either to the preview callback or to WriteReportPdf. A PrintScope on the stack marks
 * the run busy and in progress for the whole call, and on every return path it clears the elements
 * and puts back the run's flag and status fields. Each early exit shows its message through the
 * RunControl and returns its PrintOutcome.
 */
#include "consumers/reportprint.h"

#include "common/paths.h"
#include "common/runcontrol.h"
#include "common/textfile.h"
#include "consumers/report.h"
#include "consumers/reportrender.h"
#include "consumers/tdm.h"
#include "state/history.h"
#include "state/session.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace tabulon {

namespace {

// Busy from start to end, and the elements gone at the end whatever happens.
class PrintScope
{
public:
    PrintScope(TDM &dm, RunControl &run) : m_dm(dm), m_run(run)
    {
        m_run.setBusy(true);
        // Read before it is set, so the destructor restores whatever the caller had instead of
        // always clearing the flag.
        m_wasInProgress = m_run.inProgress();
        m_run.setInProgress(true);
    }
    ~PrintScope()
    {
        // Runs after a preview callback has returned, so the preview still sees the elements.
        m_dm.Report_clearAll();
        m_run.setInProgress(m_wasInProgress);
        m_run.setStatus(StatusField::Current, QString());
        m_run.setStatus(StatusField::Perc, QString());
        m_run.setBusy(false);
    }
    PrintScope(const PrintScope &) = delete;
    PrintScope &operator=(const PrintScope &) = delete;

private:
    TDM &m_dm;
    RunControl &m_run;
    bool m_wasInProgress = false;
};

// A Stop is said, so that it is not taken for a print that went through;
// the old PDF, if any, is as it was.
PrintOutcome stopped(RunControl &run, const PrintRequest &request, const QString &pdfFile)
{
    // With announce false the caller prints its own line, but the outcome is still Stopped.
    if (request.announce)
        run.message(request.pdf ? u"Stopped: "_s + pdfFile + u" was not written"_s
                                : u"Stopped: nothing was printed"_s);
    return PrintOutcome::Stopped;
}

} // namespace

PrintOutcome RunPrint(Session &session, TDM &dm, RunControl &run, const PrintRequest &request,
                      QString *pdfWritten)
{
    PrintScope scope(dm, run);
    // The setting as written is kept for the not-found message and the history; templateFile below
    // is the resolved path.
    const QString templateSetting =
        request.templateFile.isEmpty() ? session.settings.printtemplate : request.templateFile;
    // A template named on the command line is the person's path; stored paths
    // are read under the program folder like every other data path.
    const QString templateFile = request.templateFile.isEmpty()
                                     ? session.settings.dataPath(templateSetting)
                                     : ExpandPath(templateSetting);
    const QString resultFile = session.settings.dataPath(session.settings.result);
    // For example, a template list.txt gives list.pdf beside it.
    const QString pdfFile =
        !request.pdfFile.isEmpty() ? request.pdfFile : RemoveExtension(templateFile) + u".pdf"_s;

    if (templateFile.isEmpty() || !QFileInfo(templateFile).isFile()) {
        run.message(u"Print template not found <"_s + templateSetting + u'>');
        return PrintOutcome::TemplateNotFound;
    }
    // Only the stored setting goes into the history, and only once the template is known to exist.
    if (request.templateFile.isEmpty())
        AddHistoryEntry(session.historyTemplates, templateSetting);
    if (resultFile.isEmpty() || !QFileInfo(resultFile).isFile()) {
        run.message(u"Result file not found <"_s + session.settings.result + u'>');
        return PrintOutcome::ResultNotFound;
    }

    // The loader reports progress through run and, because the scope set its in-progress flag, a
    // Stop can end the load.
    dm.ProgressBar = &run;
    if (!dm.GamesLoaded || !dm.tbGames.isActive()) {
        run.setStatus(StatusField::Current, u"Reading the games table"_s);
        dm.pictureFolder = session.settings.dataFolder(session.settings.imagespath);
        GamesLoadReport load;
        const bool active = dm.LoadGames(resultFile, false, &load);
        // The second test catches a Stop that came after the last line was read.
        if (load.stopped || !run.inProgress())
            return stopped(run, request, pdfFile);
        if (!load.error.isEmpty()) {
            run.message(load.error);
            return PrintOutcome::LoadFailed;
        }
        if (!active) {
            run.message(u"An error occurred loading game data"_s);
            return PrintOutcome::LoadFailed;
        }
    }

    // The template starts from an empty element list; Report_Init keeps the elements.
    dm.Report_clearAll();
    dm.Report_Init(request.pdf, pdfFile);
    const TemplateRun obeyed = RunReportTemplate(dm, LoadTextFile(templateFile));
    if (!obeyed.ok) {
        run.message(obeyed.error);
        return PrintOutcome::TemplateError;
    }

    run.setStatus(StatusField::Current, u"Printing"_s);
    // The preview runs synchronously here, before the scope clears the elements.
    if (!request.pdf) {
        if (request.preview)
            request.preview(dm);
        return PrintOutcome::Printed;
    }
    QString error;
    if (!WriteReportPdf(dm, pdfFile, &run, &error)) {
        // WriteReportPdf leaves the error empty only after a Stop.
        if (error.isEmpty())
            return stopped(run, request, pdfFile);
        run.message(error);
        return PrintOutcome::WriteFailed;
    }
    // Set only when a complete PDF was committed.
    if (pdfWritten)
        *pdfWritten = pdfFile;
    if (request.announce)
        run.message(u"Report created: "_s + pdfFile);
    return PrintOutcome::Printed;
}

} // namespace tabulon
