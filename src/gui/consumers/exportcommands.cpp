// The export commands of the main window.

#include "consumers/exportcommands.h"

#include "commandhost.h"
#include "common/runcontrol.h"
#include "consumers/catalogue.h"
#include "consumers/exports.h"
#include "consumers/tdm.h"
#include "consumers/viewwindow.h"
#include "controls.h"
#include "prompter.h"
#include "state/session.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace tabulon::gui {

namespace {

// Busy from start to end of an export.
class ExportScope
{
public:
    // Busy and in-progress are set on entry; the destructor clears them, and the status text, on
    // every way out of the block.
    explicit ExportScope(RunControl &run) : m_run(run)
    {
        m_run.setBusy(true);
        m_run.setInProgress(true);
    }
    ~ExportScope()
    {
        m_run.setInProgress(false);
        m_run.setStatus(StatusField::Current, QString());
        m_run.setBusy(false);
    }
    // Not copyable, so only one object clears the state.
    ExportScope(const ExportScope &) = delete;
    ExportScope &operator=(const ExportScope &) = delete;

private:
    RunControl &m_run;
};

void openExcel(CommandHost &host)
{
    const QString target = ExcelTarget(host.session());
    if (target.isEmpty() || !QFileInfo::exists(target)) {
        // An empty target gives the text "File <> not found".
        host.runControl().message(u"File <"_s + target + u"> not found"_s);
        return;
    }
    host.prompter().openUrl(QUrl::fromLocalFile(target));
}

// Asks for the catalogue's folder, writes it there and opens its page in the
// browser.
void writeCatalogue(CommandHost &host)
{
    const QString folder = host.prompter().chooseFolder(
        host.dialogParent(), u"Folder of the catalogue (empty, or an earlier catalogue)"_s,
        DefaultCatalogueFolder(host.session()));
    // An empty folder means the picker was cancelled.
    if (folder.isEmpty())
        return;
    CatalogueOutcome outcome;
    {
        ExportScope scope(host.runControl());
        outcome = RunCatalogueExport(host.session(), host.runControl(), folder);
    }
    if (outcome.ok)
        host.prompter().openUrl(QUrl::fromLocalFile(outcome.page));
}

// Stop is told, so that it is not taken for an export that went through.
void tellStopped(CommandHost &host, const ExportOutcome &outcome)
{
    // Only a Stop is told here; other failures leave no message from this function.
    if (outcome.stopped)
        host.runControl().message(u"Stopped: nothing was written"_s);
}

void showText(CommandHost &host, const ExportOutcome &outcome)
{
    // The view gets the lines joined by newlines, with the written file's name.
    if (outcome.ok)
        ShowView(outcome.lines.join(u'\n'), outcome.file, host.dialogParent());
    else
        tellStopped(host, outcome);
}

} // namespace

void InstallExportCommands(CommandHost &host)
{
    // The templates are looked for once, when the window is made.
    QAction *actExportList = host.addCommand(u"actExportList"_s, u"Export list"_s);
    auto *popExport = new QMenu(host.dialogParent());
    popExport->setObjectName(u"popExport"_s);
    const QList<ExportTemplate> templates = FindExportTemplates(host.session().programFolder);
    for (const ExportTemplate &t : templates) {
        QAction *item = popExport->addAction(t.caption);
        // The objectName comes from the caption, so two templates with one caption share a name.
        item->setObjectName(u"actExport_"_s + t.caption);
        // The path is copied into the handler, because the templates list is gone after this
        // function returns.
        const QString path = t.path;
        QObject::connect(item, &QAction::triggered, &host, [&host, path] {
            if (host.isBusy())
                return;
            ExportOutcome outcome;
            {
                ExportScope scope(host.runControl());
                outcome = RunTemplateExport(host.session(), host.runControl(), path);
            }
            showText(host, outcome);
        });
    }
    if (templates.isEmpty()) {
        // A disabled entry keeps the menu from being empty when no template was found.
        QAction *none = popExport->addAction(u"(no export templates exp*.txt)"_s);
        none->setEnabled(false);
    }
    popExport->addSeparator();
    QAction *actCatalogue = popExport->addAction(u"Catalogue (web page)…"_s);
    actCatalogue->setObjectName(u"actCatalogue"_s);
    QObject::connect(actCatalogue, &QAction::triggered, &host, [&host] {
        // The catalogue has its own busy check; writeCatalogue asks for the folder before the busy
        // state begins.
        if (!host.isBusy())
            writeCatalogue(host);
    });
    // The menu is set before placeCommand, which shows a command with a menu as a popup.
    actExportList->setMenu(popExport);
    host.placeCommand(actExportList, CommandPlace::GameList);

    QAction *actSaveExcel = host.addCommand(u"actSaveExcel"_s, u"Save as E&xcel"_s, u"Alt+X"_s);
    host.placeCommand(actSaveExcel, CommandPlace::GameList);
    QObject::connect(actSaveExcel, &QAction::triggered, &host, [&host] {
        if (host.isBusy())
            return;
        ExportOutcome outcome;
        {
            ExportScope scope(host.runControl());
            outcome = RunExcelExport(host.session(), host.dm(), host.runControl());
        }
        tellStopped(host, outcome);
        // askYesNo is only asked when the export went through; a Stop was told just before.
        if (outcome.ok && host.runControl().askYesNo(u"File <"_s + outcome.file +
                                                     u"> saved, do you want to open it?"_s))
            openExcel(host);
    });

    QAction *actOpenExcel =
        host.addCommand(u"actOpenExcel"_s, u"E"_s, QString(), u"Open result in Excel"_s);
    host.placeCommand(actOpenExcel, CommandPlace::GameList);
    QObject::connect(actOpenExcel, &QAction::triggered, &host, [&host] {
        if (!host.isBusy())
            openExcel(host);
    });

    QAction *actDEZU = host.addCommand(u"actDEZU"_s, u"DEZU"_s);
    host.placeCommand(actDEZU, CommandPlace::GameList);
    QObject::connect(actDEZU, &QAction::triggered, &host, [&host] {
        if (host.isBusy())
            return;
        ExportOutcome outcome;
        {
            ExportScope scope(host.runControl());
            outcome = RunDezuExport(host.session(), host.runControl());
        }
        showText(host, outcome);
    });
    // Shown only to those who asked for it in the settings file.
    QObject::connect(&host, &CommandHost::settingsShown, actDEZU, [&host, actDEZU] {
        controls::showCommand(actDEZU, host.session().settings.dezu);
    });
    controls::showCommand(actDEZU, host.session().settings.dezu);

    QObject::connect(&host, &CommandHost::gameListViewRequested, &host, [&host] {
        // The game list view shows the session's result lines with no file name; the ID list view
        // shows the text the signal carries.
        ShowView(host.session().slResult.join(u'\n'), QString(), host.dialogParent());
    });
    QObject::connect(&host, &CommandHost::idListViewRequested, &host, [&host](const QString &text) {
        ShowView(text, QString(), host.dialogParent());
    });
}

} // namespace tabulon::gui
