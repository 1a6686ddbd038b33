/*
 * Builds the ID list panel: a plain-text box mirroring the session's idList, with buttons to sort,
 * clear, fill, strip cached lines, load, save and copy the game list in. Each operation changes
 * session.idList through a shared helper and then calls showIdList to redraw the box and count; in
 * the other direction, typing in the box rewrites idList at once, the m_showing flag telling the
 * two apart. A double click on the box opens the list in the view window through the host, and the
 * editing widgets are registered as busy targets of the host.
 */
#include "lists/idlistpanel.h"

#include "commandhost.h"
#include "common/runcontrol.h"
#include "common/textfile.h"
#include "controls.h"
#include "prompter.h"
#include "settings/optionbindings.h"
#include "state/session.h"

#include <QAction>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tabulon::gui {

namespace {
// Description and mask pairs separated by '|', turned into a dialog filter by PickerFilter.
const QString kLoadFilter = u"Text file (*.txt)|*.txt|BGG DB info (*.csv)|*.csv"_s;
const QString kSaveFilter = u"TXT file (*.txt)|*.txt|All files (*.*)|*.*"_s;
constexpr int kListHeight = 560;

QPushButton *toolButton(const QString &name, const QString &caption)
{
    auto *b = new QPushButton(caption);
    b->setObjectName(name);
    // The Ignored horizontal policy lets the grid give each button an equal share of the width
    // whatever its caption.
    b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    return b;
}
} // namespace

IdListPanel::IdListPanel(CommandHost &host, QWidget *parent) : QWidget(parent), m_host(host)
{
    setObjectName(u"pnlIdList"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    auto *top = new QHBoxLayout;
    top->addWidget(controls::heading(u"ID list"_s));
    top->addStretch(1);
    labCount1 = controls::label(u"labCount1"_s);
    top->addWidget(labCount1);
    layout->addLayout(top);

    meGList = new QPlainTextEdit;
    meGList->setObjectName(u"meGList"_s);
    meGList->setLineWrapMode(QPlainTextEdit::NoWrap);
    meGList->setMinimumHeight(kListHeight);
    layout->addWidget(meGList, 1);

    actGListSortID = host.addCommand(u"actGListSortID"_s, u"by ID"_s);
    actGListSortVote = host.addCommand(u"actGListSortVote"_s, u"by vote"_s);
    actGListSortThumbs = host.addCommand(u"actGListSortThumbs"_s, u"by thumbs"_s);
    actFromResToList =
        host.addCommand(u"actFromResToList"_s, u"C"_s, {}, u"Copy game list into ID list"_s);

    btnGListSort = new QToolButton;
    btnGListSort->setObjectName(u"btnGListSort"_s);
    btnGListSort->setText(u"Sort"_s);
    btnGListSort->setPopupMode(QToolButton::InstantPopup);
    btnGListSort->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // The three sort keys sit in a menu that opens on the first click, so one button serves them
    // all.
    auto *sortMenu = new QMenu(btnGListSort);
    sortMenu->addActions({actGListSortID, actGListSortVote, actGListSortThumbs});
    btnGListSort->setMenu(sortMenu);
    btnGListClear = toolButton(u"btnGListClear"_s, u"Clear ^"_s);
    auto *copy = controls::commandButton(actFromResToList);
    copy->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    btnLoad = toolButton(u"btnLoad"_s, u"Load"_s);
    btnSave = toolButton(u"btnSave"_s, u"Save"_s);
    btnSaveAs = toolButton(u"btnSaveAs"_s, u"as"_s);

    // Three buttons a row, of the width of the list.
    auto *tools = new QGridLayout;
    tools->addWidget(btnGListSort, 0, 0);
    tools->addWidget(btnGListClear, 0, 1);
    tools->addWidget(copy, 0, 2);
    tools->addWidget(btnLoad, 1, 0);
    tools->addWidget(btnSave, 1, 1);
    tools->addWidget(btnSaveAs, 1, 2);
    for (int column = 0; column < 3; ++column)
        tools->setColumnStretch(column, 1);
    layout->addLayout(tools);

    // The fill bounds get a row of their own, labelled and wide enough for
    // an ID; "Fill" and "Rem." share the last row with the extra tools.
    edtStart = new QLineEdit;
    edtStart->setObjectName(u"edtStart"_s);
    edtEnd = new QLineEdit;
    edtEnd->setObjectName(u"edtEnd"_s);
    labStart = controls::label(u"labStart"_s, u"from"_s);
    labEnd = controls::label(u"labEnd"_s, u"to"_s);
    labStart->setBuddy(edtStart);
    labEnd->setBuddy(edtEnd);
    auto *bounds = new QHBoxLayout;
    bounds->addWidget(labStart);
    bounds->addWidget(edtStart, 1);
    bounds->addWidget(labEnd);
    bounds->addWidget(edtEnd, 1);
    layout->addLayout(bounds);

    btnGListFill = toolButton(u"btnGListFill"_s, u"Fill"_s);
    btnGListCheck = toolButton(u"btnGListCheck"_s, u"Rem."_s);
    m_place = new QHBoxLayout;
    m_place->addWidget(btnGListFill);
    m_place->addWidget(btnGListCheck);
    layout->addLayout(m_place);

    host.bindings().bind(edtStart, &Settings::start);
    host.bindings().bind(edtEnd, &Settings::end);

    // A local table pairs each sort action with its key, so one loop wires all three.
    const struct
    {
        QAction *action;
        IdListSortKey key;
    } sorts[] = {{actGListSortID, IdListSortKey::ById},
                 {actGListSortVote, IdListSortKey::ByVote},
                 {actGListSortThumbs, IdListSortKey::ByThumbs}};
    for (const auto &s : sorts) {
        // The key is copied into the lambda; each action sorts by its own key.
        const IdListSortKey key = s.key;
        connect(s.action, &QAction::triggered, this, [this, key] { sort(key); });
    }
    connect(btnGListClear, &QPushButton::clicked, this, &IdListPanel::clear);
    connect(btnGListFill, &QPushButton::clicked, this, &IdListPanel::fill);
    connect(btnGListCheck, &QPushButton::clicked, this, &IdListPanel::removeCached);
    connect(btnLoad, &QPushButton::clicked, this, &IdListPanel::load);
    connect(btnSave, &QPushButton::clicked, this, &IdListPanel::save);
    connect(btnSaveAs, &QPushButton::clicked, this, &IdListPanel::saveAs);
    connect(actFromResToList, &QAction::triggered, this, &IdListPanel::copyGameList);
    // Every change to the box reaches edited, both typing and setPlainText from showIdList;
    // m_showing tells them apart.
    connect(meGList, &QPlainTextEdit::textChanged, this, &IdListPanel::edited);
    // The filter sits on the viewport because that is where a plain-text edit's mouse events
    // arrive.
    meGList->viewport()->installEventFilter(this);

    // During a load the loader owns the list: the box is locked too.
    for (QWidget *w : std::initializer_list<QWidget *>{meGList, btnGListSort, btnGListClear,
                                                       btnGListFill, btnGListCheck, btnLoad,
                                                       btnSave, btnSaveAs, edtStart, edtEnd})
        host.addBusyTarget(w);
}

void IdListPanel::showIdList()
{
    // m_showing is true during setPlainText, so edited does not split the text back into the list
    // it came from.
    m_showing = true;
    meGList->setPlainText(m_host.session().idList.join(u'\n'));
    m_showing = false;
    setCountText(IdListCountText(m_host.session().idList));
}

void IdListPanel::setCountText(const QString &text)
{
    labCount1->setText(text);
}

void IdListPanel::edited()
{
    if (m_showing)
        return;
    // Kept in step at once, so every operation and the shutdown see what
    // the person typed.
    Session &session = m_host.session();
    // The whole text is split again on each change, so the cost of a keystroke grows with the
    // length of the list.
    session.idList = SplitLines(meGList->toPlainText());
    setCountText(IdListCountText(session.idList));
}

void IdListPanel::applyDisplaySwitches(const Settings &settings)
{
    // Full mode keeps every widget; otherwise the fill and remove tools and their bounds are
    // hidden, and nothing here shows them again.
    if (settings.full)
        return;
    for (QWidget *w : std::initializer_list<QWidget *>{btnGListFill, labStart, edtStart, labEnd,
                                                       edtEnd, btnGListCheck})
        w->setVisible(false);
}

void IdListPanel::sort(IdListSortKey key)
{
    // While the host is busy the sort is ignored, leaving the list to the running operation.
    if (m_host.isBusy())
        return;
    // A long list takes a moment; a second sort must not start meanwhile.
    btnGListSort->setEnabled(false);
    SortIdList(m_host.session().idList, key);
    showIdList();
    btnGListSort->setEnabled(true);
}

void IdListPanel::clear()
{
    m_host.session().idList.clear();
    showIdList();
}

void IdListPanel::fill()
{
    // Any result other than Filled leaves the box and the pickers as they were.
    if (FillIdList(m_host.session()) != FillResult::Filled)
        return;
    showIdList();
    // The pickers lose their entries with the history lists.
    m_host.refreshControls();
}

void IdListPanel::removeCached()
{
    // The box is redrawn whatever RemoveCachedLines changed.
    RemoveCachedLines(m_host.session());
    showIdList();
}

void IdListPanel::load()
{
    Session &session = m_host.session();
    const QString file = m_host.prompter().chooseFile(m_host.dialogParent(), u"Load"_s,
                                                      session.pathGList, PickerFilter(kLoadFilter));
    // An empty file name ends the load with nothing changed.
    if (file.isEmpty())
        return;
    QString error;
    // On failure the error text goes to the run control as an error message and the box is not
    // redrawn.
    if (!LoadIdListFile(session, file, &error)) {
        m_host.runControl().message(error, MessageKind::Error);
        return;
    }
    showIdList();
}

void IdListPanel::save()
{
    Session &session = m_host.session();
    // With no file yet, Save acts as Save as, which asks for one.
    if (session.pathGList.isEmpty()) {
        saveAs();
        return;
    }
    QString error;
    if (!SaveIdList(session, &error))
        m_host.runControl().message(error, MessageKind::Error);
}

void IdListPanel::saveAs()
{
    Session &session = m_host.session();
    const QString file =
        m_host.prompter().chooseSaveFile(m_host.dialogParent(), u"Save as"_s, session.pathGList,
                                         PickerFilter(kSaveFilter), u"txt"_s);
    if (file.isEmpty())
        return;
    QString error;
    if (!SaveIdListAs(session, file, &error))
        m_host.runControl().message(error, MessageKind::Error);
}

void IdListPanel::copyGameList()
{
    // Like sort, copying does nothing while the host is busy.
    if (m_host.isBusy())
        return;
    CopyGameListToIdList(m_host.session(), m_host.runControl());
    showIdList();
}

void IdListPanel::view()
{
    // When IdListViewText yields no value, nothing is emitted and no window opens.
    if (const std::optional<QString> text =
            IdListViewText(m_host.session().idList, m_host.runControl()))
        emit m_host.idListViewRequested(*text);
}

void IdListPanel::stopWatching()
{
    // After this, a double click on the box reaches the text edit again instead of opening the
    // view.
    meGList->viewport()->removeEventFilter(this);
}

bool IdListPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == meGList->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        view();
        // Returning true swallows the double click, so the box does not also select the word under
        // the mouse.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tabulon::gui
