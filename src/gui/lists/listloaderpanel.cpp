/*
 * Builds the Sources tab and runs its list loads. The constructor creates the load commands
 * through the host, lays out the user-collection, geeklist/family and list-action groups, binds
 * each control to a Settings field through the host's option bindings, and connects the commands.
 * Each load command wraps a CollectionLoader or GeeklistLoader call in a lambda and passes it to
 * RunListLoad. That free function also serves the page loaders: it surrounds a load with the saved
 * ID list, the busy reset, the status text from ListLoadOutcomeText and any follow-up the outcome
 * asks for. Tag reset and the user editor change Settings directly and then bring the controls up
 * to date.
 */
#include "lists/listloaderpanel.h"

#include "commandhost.h"
#include "common/runcontrol.h"
#include "controls.h"
#include "lists/geeklistloader.h"
#include "lists/useredit.h"
#include "settings/optionbindings.h"
#include "site/downloader.h"
#include "state/history.h"
#include "state/session.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

using namespace Qt::StringLiterals;

namespace tabulon::gui {

// Builds the status text from the outcome and the list's line count; e.g. Done with 3 lines and
// usersFailed 1 gives "ID list: 3 lines (1 source not had)", and Done with 1 line and none failed
// gives "ID list: 1 line".
QString ListLoadOutcomeText(const ListLoadOutcome &outcome, int lines)
{
    switch (outcome.status) {
    case ListLoadOutcome::Status::Done: {
        QString text =
            u"ID list: "_s + (lines == 1 ? u"1 line"_s : QString::number(lines) + u" lines"_s);
        // The note on unread sources appears only when at least one failed; zero adds nothing.
        if (outcome.usersFailed > 0)
            text += u" ("_s + QString::number(outcome.usersFailed) +
                    (outcome.usersFailed == 1 ? u" source"_s : u" sources"_s) + u" not had)"_s;
        return text;
    }
    case ListLoadOutcome::Status::Stopped:
        return u"Stopped: the ID list is as it was"_s;
    case ListLoadOutcome::Status::Failed:
        return u"Failed: the ID list is as it was"_s;
    case ListLoadOutcome::Status::Refused:
        // Refused leaves the switch and falls through to the empty text, as does any status not
        // listed.
        break;
    }
    return QString();
}

ListLoaderPanel::ListLoaderPanel(CommandHost &host, QWidget *parent) : QWidget(parent), m_host(host)
{
    setObjectName(u"pnlSources"_s);
    actLoadUser = host.addCommand(u"actLoadUser"_s, u"&Load from user"_s, u"Alt+L"_s);
    actLoadLargeCollection =
        host.addCommand(u"actLoadLargeCollection"_s, u"Load large collection"_s);
    actLoadGeeklist = host.addCommand(u"actLoadGeeklist"_s, u"Load geeklist"_s);
    actLoadFamily = host.addCommand(u"actLoadFamily"_s, u"Load family"_s);
    actTagReset = host.addCommand(u"actTagReset"_s, u"R"_s, {}, u"Reset tags"_s);
    actUserEdit = host.addCommand(u"actUserEdit"_s, u"..."_s, {}, u"Edit users..."_s);
    // A button's text drops a trailing "..." unless it is given as is.
    actUserEdit->setIconText(u"..."_s);

    // Three columns: labels in 0, fields in 1, buttons in 2; only column 1 stretches when the tab
    // widens.
    auto *collection = new QGridLayout;
    cobUser = controls::historyPicker(u"cobUser"_s);
    edtLargeCollection = new QLineEdit;
    edtLargeCollection->setObjectName(u"edtLargeCollection"_s);
    cobGenre = new QComboBox;
    cobGenre->setObjectName(u"cobGenre"_s);
    cobGenre->addItems(
        {u"Boardgames"_s, u"RPGs"_s, u"RPG Items"_s, u"Videogames"_s, u"Accessories"_s});
    collection->addWidget(new QLabel(u"User"_s), 0, 0);
    auto *userEdit = controls::commandButton(actUserEdit);
    userEdit->setObjectName(u"btnUserEdit"_s);
    auto *userRow = new QHBoxLayout;
    userRow->setContentsMargins(0, 0, 0, 0);
    // Stretch 1 gives the user picker the row's spare room while the "..." button keeps its own
    // size.
    userRow->addWidget(cobUser, 1);
    userRow->addWidget(userEdit);
    collection->addLayout(userRow, 0, 1);
    collection->addWidget(controls::commandButton(actLoadUser), 0, 2);
    collection->addWidget(new QLabel(u"Large collection"_s), 1, 0);
    collection->addWidget(edtLargeCollection, 1, 1);
    collection->addWidget(controls::commandButton(actLoadLargeCollection), 1, 2);
    collection->addWidget(new QLabel(u"Genre"_s), 2, 0);
    collection->addWidget(cobGenre, 2, 1);
    collection->setColumnStretch(1, 1);

    // Each row holds an object name, a caption and a pointer to the TriState member of Settings
    // that the box edits.
    const struct
    {
        const char16_t *name;
        const char16_t *caption;
        TriState Settings::*field;
    } tags[] = {{u"cbTagOwn", u"Owned", &Settings::tag_own},
                {u"cbTagPrev", u"Prev. owned", &Settings::tag_prev},
                {u"cbTagTrade", u"For trade", &Settings::tag_trade},
                {u"cbTagWant", u"Wanted", &Settings::tag_want},
                {u"cbTagToPlay", u"Want to play", &Settings::tag_toplay},
                {u"cbTagToBuy", u"Want to buy", &Settings::tag_tobuy},
                {u"cbTagWish", u"Wishlist", &Settings::tag_wish},
                {u"cbTagPre", u"Preordered", &Settings::tag_pre}};
    auto *statuses = new QGridLayout;
    int i = 0;
    for (const auto &tag : tags) {
        QCheckBox *box =
            controls::checkBox(QString::fromUtf16(tag.name), QString::fromUtf16(tag.caption));
        // A tristate box has a third, partly checked state; the label below reads that grayed
        // state as "any".
        box->setTristate(true);
        host.bindings().bind(box, tag.field);
        // Two columns: i = 0 goes to (0,0), 1 to (0,1), 2 to (1,0), so the eight boxes fill four
        // rows and the reset button takes column 2 of row 0.
        statuses->addWidget(box, i / 2, i % 2);
        // m_tagBoxes keeps the table's order, so reordering the rows changes which box sits at
        // which index.
        m_tagBoxes.append(box);
        ++i;
    }
    auto *reset = controls::commandButton(actTagReset);
    reset->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    statuses->addWidget(reset, 0, 2);
    auto *userLayout = new QVBoxLayout;
    userLayout->addLayout(collection);
    userLayout->addWidget(new QLabel(u"Collection status (grayed: any)"_s));
    userLayout->addLayout(statuses);

    auto *lists = new QGridLayout;
    cobGeeklist = controls::historyPicker(u"cobGeeklist"_s);
    cbGeeklistExtra = controls::checkBox(u"cbGeeklistExtra"_s, u"Extra"_s,
                                         u"Read also thumbs, comments, and auction data"_s);
    cobFamily = controls::historyPicker(u"cobFamily"_s);
    lists->addWidget(new QLabel(u"Geeklist"_s), 0, 0);
    lists->addWidget(cobGeeklist, 0, 1);
    lists->addWidget(cbGeeklistExtra, 0, 2);
    lists->addWidget(controls::commandButton(actLoadGeeklist), 0, 3);
    lists->addWidget(new QLabel(u"Family"_s), 1, 0);
    lists->addWidget(cobFamily, 1, 1, 1, 2);
    lists->addWidget(controls::commandButton(actLoadFamily), 1, 3);
    lists->setColumnStretch(1, 1);

    // The six choices become buttons of m_actionGroup, which is bound to Settings::action below.
    rgAction = controls::radioGroup(u"rgAction"_s, u"List action"_s,
                                    {u"Rep"_s, u"Add"_s, u"Sub"_s, u"And"_s, u"Mis"_s, u"Mer"_s},
                                    &m_actionGroup, true);
    cbRemoveDup = controls::checkBox(u"cbRemoveDup"_s, u"Remove dup."_s);
    auto *idList = new QVBoxLayout;
    idList->addWidget(rgAction);
    idList->addWidget(cbRemoveDup);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(controls::group(u"User collection"_s, userLayout));
    layout->addWidget(controls::group(u"Geeklist and family"_s, lists));
    layout->addWidget(controls::group(u"Into the ID list"_s, idList));
    // An empty layout after the three groups and before the closing stretch, where other parts put
    // their commands.
    m_place = new QVBoxLayout;
    m_place->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(m_place);
    layout->addStretch(1);

    OptionBindings &b = host.bindings();
    b.bindText(cobUser, &Settings::user);
    b.bind(edtLargeCollection, &Settings::large_coll);
    b.bindText(cobGeeklist, &Settings::geeklist);
    b.bind(cbGeeklistExtra, &Settings::geeklist_extra);
    b.bindText(cobFamily, &Settings::family);
    // The genre is kept by index, so the order of the five items added above is what
    // Settings::genre stores.
    b.bindIndex(cobGenre, &Settings::genre);
    b.bind(m_actionGroup, &Settings::action);
    b.bind(cbRemoveDup, &Settings::removedup);

    connect(actLoadUser, &QAction::triggered, this, &ListLoaderPanel::actLoadUserExecute);
    connect(actLoadLargeCollection, &QAction::triggered, this,
            &ListLoaderPanel::actLoadLargeCollectionExecute);
    connect(actLoadGeeklist, &QAction::triggered, this, &ListLoaderPanel::actLoadGeeklistExecute);
    connect(actLoadFamily, &QAction::triggered, this, &ListLoaderPanel::actLoadFamilyExecute);
    connect(actTagReset, &QAction::triggered, this, &ListLoaderPanel::actTagResetExecute);
    connect(actUserEdit, &QAction::triggered, this, &ListLoaderPanel::actUserEditExecute);

    // The source fields and the action group go to the host's busy targets.
    for (QWidget *w :
         std::initializer_list<QWidget *>{cobUser, cobGeeklist, cobFamily, cobGenre,
                                          cbGeeklistExtra, edtLargeCollection, rgAction})
        host.addBusyTarget(w);
}

// Refills the three pickers from the session's history lists.
void ListLoaderPanel::showHistories()
{
    const Session &session = m_host.session();
    const struct
    {
        QComboBox *picker;
        // A reference into the session, so the entries are read straight from its lists.
        const QStringList &entries;
    } histories[] = {{cobUser, session.historyUsers},
                     {cobGeeklist, session.historyGeeklists},
                     {cobFamily, session.historyFamilies}};
    for (const auto &h : histories) {
        // The blocker stops the pickers' signals while each box is emptied and refilled, and lifts
        // when the blocker goes out of scope at the end of each pass.
        const QSignalBlocker blocker(h.picker);
        h.picker->clear();
        h.picker->addItems(h.entries);
    }
}

void ListLoaderPanel::actTagResetExecute()
{
    // Owned goes back to checked and every other status to grayed, then the bindings load the
    // controls from Settings so the boxes show it.
    Settings &s = m_host.session().settings;
    s.tag_own = TriState::Checked;
    for (TriState *box : {&s.tag_prev, &s.tag_trade, &s.tag_want, &s.tag_toplay, &s.tag_tobuy,
                          &s.tag_wish, &s.tag_pre})
        *box = TriState::Grayed;
    m_host.bindings().load();
}

void ListLoaderPanel::actUserEditExecute()
{
    // The editor is not opened while a load runs.
    if (m_host.isBusy())
        return;
    Session &session = m_host.session();
    TfrmUserEdit dialog(session, m_host.runControl(), m_host.downloader(), m_host.dialogParent());
    // The dialog starts from the user text as it stands in Settings.
    dialog.List = session.settings.user;
    dialog.exec();
    // Only when the dialog sets Return does its list replace the user text; otherwise the user
    // setting stays as it was.
    if (dialog.Return) {
        session.settings.user = dialog.List;
        // Refreshes the controls so the user picker shows the edited text.
        m_host.refreshControls();
    }
}

void ListLoaderPanel::actLoadUserExecute()
{
    run([this](Downloader &downloader) {
        Session &session = m_host.session();
        CollectionLoader loader(session, m_host.runControl(), downloader);
        const ListLoadOutcome outcome = loader.RunLoadUser();
        // The picker lists its users in order.
        SortHistory(session.historyUsers);
        return outcome;
    });
}

void ListLoaderPanel::actLoadLargeCollectionExecute()
{
    run([this](Downloader &downloader) {
        return CollectionLoader(m_host.session(), m_host.runControl(), downloader)
            .RunLoadLargeCollection();
    });
}

void ListLoaderPanel::actLoadGeeklistExecute()
{
    run([this](Downloader &downloader) {
        return GeeklistLoader(m_host.session(), m_host.runControl(), downloader).RunLoadGeeklist();
    });
}

void ListLoaderPanel::actLoadFamilyExecute()
{
    run([this](Downloader &downloader) {
        return GeeklistLoader(m_host.session(), m_host.runControl(), downloader).RunLoadFamily();
    });
}

// Every load on this tab goes through RunListLoad, the same path the page loaders use.
void ListLoaderPanel::run(const Load &load)
{
    RunListLoad(m_host, load);
}

void RunListLoad(CommandHost &host, const std::function<ListLoadOutcome(Downloader &)> &load)
{
    // A load asked for while the window is busy is dropped silently, with no status text.
    if (host.isBusy())
        return;
    Session &session = host.session();
    RunControl &run = host.runControl();
    // A stopped or failed load gives the person back the list they had, not
    // one emptied by "Rep" and half filled.
    const QStringList before = session.idList;
    ListLoadOutcome outcome;
    try {
        // The loader gets the host's downloader, the same one each load uses.
        outcome = load(host.downloader());
    } catch (const std::exception &e) {
        outcome.status = ListLoadOutcome::Status::Failed;
        // The exception text goes out as an error message, and the outcome counts as Failed so the
        // list is restored below.
        run.message(QString::fromLocal8Bit(e.what()), MessageKind::Error);
    }
    // Whatever happened inside, the window is idle again.
    while (host.isBusy())
        run.setBusy(false);
    if (outcome.status == ListLoadOutcome::Status::Stopped ||
        outcome.status == ListLoadOutcome::Status::Failed)
        session.idList = before;
    host.showIdList();
    // Written after the list is restored, so a stopped or failed load shows its own text, and a
    // done load counts the lines the box now holds.
    run.setStatus(StatusField::Current, ListLoadOutcomeText(outcome, int(session.idList.size())));
    // The loaders empty the other sources' fields and name the list loaded.
    host.refreshControls();

    // The version check comes before the game load when one outcome asks for both.
    if (outcome.checkVersion)
        host.versionCheck();
    if (outcome.autoLoadGames)
        host.loadGames();
}

} // namespace tabulon::gui
