/*
 * Wires the main window's ID-list buttons and actions to handlers that change the session's ID
 * list and then redraw it through the window. The class keeps only a reference to the window, and
 * every handler reaches the session, the file prompter and the message box through it. The
 * constructor connects each command, puts an event filter on the list box's viewport to catch
 * double clicks, and hands every button and action to the window as busy targets. Sort and the
 * game-list copy return at once while the window reports busy.
 */
#include "lists/idlisttools.h"

#include "mainwindow.h"
#include "prompter.h"

#include <QAction>
#include <QEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace tabulon::gui {

namespace {
// Caption and pattern alternate, separated by "|": the load picker offers plain text lists and
// .csv files.
const QString kLoadFilter = u"Text file (*.txt)|*.txt|BGG DB info (*.csv)|*.csv"_s;
// saveAs also passes "txt" as the default extension, so a name typed without one still ends up as
// a text file.
const QString kSaveFilter = u"TXT file (*.txt)|*.txt|All files (*.*)|*.*"_s;
} // namespace

IdListTools::IdListTools(TfrmMain &window) : QObject(&window), m_w(window)
{
    // One entry per sort action, so adding a sort key means one more row here and no new handler.
    const struct
    {
        QAction *action;
        IdListSortKey key;
    } sorts[] = {{m_w.actGListSortID, IdListSortKey::ById},
                 {m_w.actGListSortVote, IdListSortKey::ByVote},
                 {m_w.actGListSortThumbs, IdListSortKey::ByThumbs}};
    for (const auto &s : sorts) {
        const IdListSortKey key = s.key;
        // The key is captured by value because the loop variable is gone by the time an action
        // fires.
        connect(s.action, &QAction::triggered, this, [this, key] { sort(key); });
    }
    connect(m_w.btnGListClear, &QPushButton::clicked, this, &IdListTools::clear);
    connect(m_w.btnGListFill, &QPushButton::clicked, this, &IdListTools::fill);
    connect(m_w.btnGListCheck, &QPushButton::clicked, this, &IdListTools::removeCached);
    connect(m_w.btnLoad, &QPushButton::clicked, this, &IdListTools::load);
    connect(m_w.btnSave, &QPushButton::clicked, this, &IdListTools::save);
    connect(m_w.btnSaveAs, &QPushButton::clicked, this, &IdListTools::saveAs);
    connect(m_w.actFromResToList, &QAction::triggered, this, &IdListTools::copyGameList);
    // Mouse events of a scroll area arrive at its viewport, not at the text edit itself, so the
    // filter must sit there.
    m_w.meGList->viewport()->installEventFilter(this);

    // Every control below goes to the window's busy targets.
    for (QWidget *w : std::initializer_list<QWidget *>{m_w.btnGListSort, m_w.btnGListClear,
                                                       m_w.btnGListFill, m_w.btnGListCheck,
                                                       m_w.btnLoad, m_w.btnSave, m_w.btnSaveAs})
        m_w.addBusyTarget(w);
    for (QAction *a :
         {m_w.actGListSortID, m_w.actGListSortVote, m_w.actGListSortThumbs, m_w.actFromResToList})
        m_w.addBusyTarget(a);
}

void IdListTools::sort(IdListSortKey key)
{
    // A sort asked for while another operation runs is dropped, not queued.
    if (m_w.isBusy())
        return;
    // A long list takes a moment; a second sort must not start meanwhile.
    m_w.btnGListSort->setEnabled(false);
    // Sorts the session's list in place; the box only shows it after showIdList.
    SortIdList(m_w.session().idList, key);
    m_w.showIdList();
    m_w.btnGListSort->setEnabled(true);
}

void IdListTools::clear()
{
    m_w.session().idList.clear();
    m_w.showIdList();
}

void IdListTools::fill()
{
    // Only a fill reporting Filled changes what is shown; any other result leaves the box and the
    // pickers as they were.
    if (FillIdList(m_w.session()) != FillResult::Filled)
        return;
    m_w.showIdList();
    // The pickers lose their entries with the history lists.
    m_w.refreshControls();
}

void IdListTools::removeCached()
{
    RemoveCachedLines(m_w.session());
    m_w.showIdList();
}

void IdListTools::load()
{
    Session &session = m_w.session();
    // The picker opens at the list's current file path.
    const QString file =
        m_w.prompter().chooseFile(&m_w, u"Load"_s, session.pathGList, PickerFilter(kLoadFilter));
    // An empty name means the person cancelled; nothing changes.
    if (file.isEmpty())
        return;
    QString error;
    // On failure the loader fills error, and the box keeps the list it had.
    if (!LoadIdListFile(session, file, &error)) {
        m_w.message(error);
        return;
    }
    m_w.showIdList();
}

void IdListTools::save()
{
    Session &session = m_w.session();
    // A list never loaded or saved has no path yet, so Save behaves as Save as.
    if (session.pathGList.isEmpty()) {
        saveAs();
        return;
    }
    QString error;
    if (!SaveIdList(session, &error))
        m_w.message(error);
}

void IdListTools::saveAs()
{
    Session &session = m_w.session();
    const QString file = m_w.prompter().chooseSaveFile(&m_w, u"Save as"_s, session.pathGList,
                                                       PickerFilter(kSaveFilter), u"txt"_s);
    if (file.isEmpty())
        return;
    QString error;
    if (!SaveIdListAs(session, file, &error))
        m_w.message(error);
}

void IdListTools::copyGameList()
{
    if (m_w.isBusy())
        return;
    CopyGameListToIdList(m_w.session(), m_w);
    m_w.showIdList();
}

void IdListTools::view()
{
    // An empty optional means there is nothing to view, and no signal goes out.
    if (const std::optional<QString> text = IdListViewText(m_w.session().idList, m_w))
        emit m_w.idListViewRequested(*text);
}

bool IdListTools::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_w.meGList->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        // Returning true consumes the double click, so the text edit does not also act on it.
        view();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace tabulon::gui
