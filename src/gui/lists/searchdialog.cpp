/*
 * The Search dialog, plus the commands set up with it: "S", the two extractions from the game
 * list, "All" and "KS". The dialog gets its search and message functions from the caller. search
 * fills lboResult and slID in step, so row i's ID is slID[i]. select appends the chosen rows' IDs
 * below those already in memResult, and Confirm sets Result for the caller, which then reads
 * chosen(). An event filter on both text viewports turns a double click into a search of one line
 * or an emptying of the chosen IDs.
 */
#include "lists/searchdialog.h"

#include "commandhost.h"
#include "common/runcontrol.h"
#include "common/textfile.h"
#include "controls.h"
#include "lists/listloaderpanel.h"
#include "prompter.h"
#include "state/session.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextBlock>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tabulon::gui {

TfrmSearch::TfrmSearch(Search searchFn, Tell tellFn, QWidget *parent)
    : QDialog(parent), m_search(std::move(searchFn)), m_tell(std::move(tellFn))
{
    setObjectName(u"TfrmSearch"_s);
    setWindowTitle(u"Search"_s);
    resize(760, 420);
    memSearch = new QPlainTextEdit;
    memSearch->setObjectName(u"memSearch"_s);
    // A QPlainTextEdit's mouse events arrive on its viewport, so the filter is installed there, as
    // for memResult below.
    memSearch->viewport()->installEventFilter(this);
    edtSearch = new QLineEdit;
    edtSearch->setObjectName(u"edtSearch"_s);
    QPushButton *btnSearch = controls::pushButton(u"btnSearch"_s, u"Search"_s);
    // Enter in the search field presses Search.
    btnSearch->setDefault(true);
    lboResult = new QListWidget;
    lboResult->setObjectName(u"lboResult"_s);
    // Shift and Ctrl pick several games for one Select.
    lboResult->setSelectionMode(QAbstractItemView::ExtendedSelection);
    QPushButton *btnSelect = controls::pushButton(u"btnSelect"_s, u"Select"_s);
    QPushButton *btnSelectAll = controls::pushButton(u"btnSelectAll"_s, u"Select all"_s);
    memResult = new QPlainTextEdit;
    memResult->setObjectName(u"memResult"_s);
    memResult->viewport()->installEventFilter(this);
    QPushButton *btnConfirm = controls::pushButton(u"btnConfirm"_s, u"Confirm"_s);
    QPushButton *btnCancel = controls::pushButton(u"btnCancel"_s, u"Cancel"_s);

    auto *left = new QVBoxLayout;
    left->addWidget(new QLabel(u"Search texts"_s));
    left->addWidget(memSearch, 1);
    auto *field = new QHBoxLayout;
    field->addWidget(edtSearch, 1);
    field->addWidget(btnSearch);
    left->addLayout(field);
    auto *middle = new QVBoxLayout;
    middle->addWidget(new QLabel(u"Games found"_s));
    middle->addWidget(lboResult, 1);
    auto *selects = new QHBoxLayout;
    selects->addWidget(btnSelect);
    selects->addWidget(btnSelectAll);
    middle->addLayout(selects);
    auto *right = new QVBoxLayout;
    right->addWidget(new QLabel(u"Chosen IDs"_s));
    right->addWidget(memResult, 1);
    auto *ends = new QHBoxLayout;
    ends->addWidget(btnConfirm);
    ends->addWidget(btnCancel);
    right->addLayout(ends);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left, 2);
    layout->addLayout(middle, 3);
    layout->addLayout(right, 1);

    connect(btnSearch, &QPushButton::clicked, this, [this] { search(edtSearch->text()); });
    connect(btnSelect, &QPushButton::clicked, this, [this] { select(false); });
    connect(btnSelectAll, &QPushButton::clicked, this, [this] { select(true); });
    // Adds every selected row, which includes the row double-clicked.
    connect(lboResult, &QListWidget::itemDoubleClicked, this, [this] { select(false); });
    // The caller reads Result, not exec's return value.
    connect(btnConfirm, &QPushButton::clicked, this, [this] {
        Result = true;
        accept();
    });
    connect(btnCancel, &QPushButton::clicked, this, [this] {
        Result = false;
        reject();
    });
}

// Result is reset too, so a reused dialog closed by Escape or the window frame reads as not
// confirmed.
void TfrmSearch::clear()
{
    memSearch->clear();
    edtSearch->clear();
    lboResult->clear();
    slID.clear();
    memResult->clear();
    Result = false;
}

// The list and IDs are emptied first, so a blank text clears the previous results. An empty
// optional from the search function leaves them empty, with no message here.
void TfrmSearch::search(const QString &text)
{
    lboResult->clear();
    slID.clear();
    if (text.trimmed().isEmpty())
        return;
    const std::optional<QList<SearchHit>> hits = m_search(text);
    if (!hits)
        return;
    for (const SearchHit &hit : *hits) {
        lboResult->addItem(hit.entry());
        slID.append(hit.id);
    }
}

// "Select all" on an empty list and "Select" with no row selected each give a message and change
// nothing. Example: chosen "100\n200" plus a selected row with ID 300 gives "100\n200\n300";
// duplicates are kept.
void TfrmSearch::select(bool all)
{
    if (all && lboResult->count() == 0) {
        m_tell(u"The list is empty"_s);
        return;
    }
    QStringList ids;
    for (int i = 0; i < lboResult->count(); ++i) {
        if (all || lboResult->item(i)->isSelected())
            ids.append(slID.value(i));
    }
    if (ids.isEmpty()) {
        m_tell(u"You must select a game name"_s);
        return;
    }
    QStringList lines = chosen();
    lines += ids;
    memResult->setPlainText(lines.join(u'\n'));
}

// Split from the text, so IDs typed or edited by hand are included.
QStringList TfrmSearch::chosen() const
{
    return SplitLines(memResult->toPlainText());
}

// Returning true consumes the double click, so the editor's own word selection does not happen;
// other events go on to QDialog.
bool TfrmSearch::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == memResult->viewport()) {
            memResult->clear();
            return true;
        }
        if (watched == memSearch->viewport()) {
            // The line under the pointer is searched for.
            const QPoint at = static_cast<QMouseEvent *>(event)->position().toPoint();
            const QString line = memSearch->cursorForPosition(at).block().text();
            edtSearch->setText(line);
            search(line);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void InstallOtherSourceCommands(CommandHost &host)
{
    QAction *search = host.addCommand(u"actSearch"_s, u"S"_s, {}, u"Search..."_s);
    host.placeCommand(search, CommandPlace::IdListTools);
    // Made once and reused: each "S" empties it first.
    auto dialog = std::make_shared<QPointer<TfrmSearch>>();
    QObject::connect(search, &QAction::triggered, &host, [&host, dialog] {
        if (host.isBusy())
            return;
        if (!*dialog) {
            *dialog = new TfrmSearch(
                [&host](const QString &text) {
                    return SearchGames(host.session(), host.runControl(), host.downloader(), text);
                },
                [&host](const QString &text) {
                    host.prompter().message(host.dialogParent(), text);
                },
                host.dialogParent());
        }
        TfrmSearch *frm = *dialog;
        frm->clear();
        frm->exec();
        // Cancel, Escape or closing the window leaves the ID list as it was.
        if (!frm->Result)
            return;
        // Appended as they are, whatever the list action.
        host.session().idList += frm->chosen();
        host.showIdList();
    });

    const struct
    {
        const char16_t *name;
        const char16_t *caption;
        QStringView column;
    } extractions[] = {
        {u"actExpaLoad", u"Extract expansions' ID from game list", kExpansionsColumn},
        {u"actAcceLoad", u"Extract accessories' ID from game list", kAccessoriesColumn}};
    // The ID list is shown again only when the extraction reports success.
    for (const auto &e : extractions) {
        QAction *a = host.addCommand(QString::fromUtf16(e.name), QString::fromUtf16(e.caption));
        host.placeCommand(a, CommandPlace::Sources);
        const QStringView column = e.column;
        QObject::connect(a, &QAction::triggered, &host, [&host, column] {
            if (host.isBusy())
                return;
            if (ExtractGameListColumn(host.session(), host.runControl(), column))
                host.showIdList();
        });
    }

    QAction *all =
        host.addCommand(u"actDownloadAll"_s, u"All"_s, {}, u"Download all the boardgames' ID"_s);
    QAction *ks = host.addCommand(u"actDownKS"_s, u"KS"_s, {}, u"Download crowdfunding pages"_s);
    host.placeCommand(all, CommandPlace::Sources);
    host.placeCommand(ks, CommandPlace::Sources);
    QObject::connect(all, &QAction::triggered, &host, [&host] {
        RunListLoad(host, [&host](Downloader &downloader) {
            return DownloadAllRanked(host.session(), host.runControl(), downloader);
        });
    });
    // After the load, the number of failed pages is reported, e.g. 2 gives "2 crowdfunding pages
    // could not be downloaded"; the outcome is returned unchanged.
    QObject::connect(ks, &QAction::triggered, &host, [&host] {
        RunListLoad(host, [&host](Downloader &downloader) {
            const ListLoadOutcome outcome =
                DownloadCrowdfundingPages(host.session(), host.runControl(), downloader);
            if (outcome.usersFailed > 0)
                host.runControl().message(QString::number(outcome.usersFailed) +
                                          u" crowdfunding pages could not be downloaded"_s);
            return outcome;
        });
    });
    // Visibility follows settings.full each time the settings are shown.
    QObject::connect(&host, &CommandHost::settingsShown, &host, [&host, all, ks] {
        const bool full = host.session().settings.full;
        controls::showCommand(all, full);
        controls::showCommand(ks, full);
    });
}

} // namespace tabulon::gui
