/*
 * Edits a list of users held as text in a plain-text box, one user a line. The public List string
 * is split into the box each time the dialog shows, and done() joins it back and stores the guild
 * picker's text and items through the session. Each loader button reads the box's lines and passes
 * them to an engine function that adds to them, then writes them back. The downloading loaders run
 * inside runGuarded, which disables the inputs, shows Stop and turns DownloadError and
 * XmlLoadError into messages. During a run, Stop and closing only clear the RunControl's
 * in-progress flag.
 */
#include "lists/useredit.h"

#include "common/runcontrol.h"
#include "lists/users.h"
#include "site/downloader.h"
#include "site/xmldocument.h"
#include "state/session.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tabulon::gui {

namespace {

// Auto-default is off so that Enter does not press whichever button has focus; only btnOK, made
// the default below, answers Enter.
QPushButton *button(const QString &name, const QString &caption, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

} // namespace

TfrmUserEdit::TfrmUserEdit(Session &session, RunControl &run, Downloader &downloader,
                           QWidget *parent)
    : QDialog(parent), m_session(session), m_run(run), m_downloader(downloader)
{
    setObjectName(u"frmUserEdit"_s);
    setWindowTitle(u"Edit users"_s);

    memUsers = new QPlainTextEdit(this);
    memUsers->setObjectName(u"memUsers"_s);
    memUsers->setLineWrapMode(QPlainTextEdit::NoWrap);

    cobGuild = new QComboBox(this);
    cobGuild->setObjectName(u"cobGuild"_s);
    cobGuild->setEditable(true);
    // Typed text is never added on Enter; btnGuildClick adds a guild to the list only after a load
    // that was not refused.
    cobGuild->setInsertPolicy(QComboBox::NoInsert);
    cobGuild->setMinimumContentsLength(18);
    labGuild = new QLabel(this);
    labGuild->setObjectName(u"labGuild"_s);
    edtUserB = new QLineEdit(this);
    edtUserB->setObjectName(u"edtUserB"_s);
    labMessage = new QLabel(this);
    labMessage->setObjectName(u"labMessage"_s);
    labMessage->setWordWrap(true);

    btnOK = button(u"btnOK"_s, u"OK"_s, this);
    btnOK->setDefault(true);
    btnCancel = button(u"btnCancel"_s, u"Cancel"_s, this);
    btnDeleteAll = button(u"btnDeleteAll"_s, u"Delete all"_s, this);
    btnGuild = button(u"btnGuild"_s, u"Load guild"_s, this);
    btnLoadB = button(u"btnLoadB"_s, u"Load buddies"_s, this);
    btnSaveExtInfo = button(u"btnSaveExtInfo"_s, u"Save extended info"_s, this);
    btnUsersFromVotes = button(u"btnUsersFromVotes"_s, u"Users from votes"_s, this);
    btnSort = button(u"btnSort"_s, u"Sort"_s, this);
    // The main window's Stop is out of reach behind this dialog.
    btnStop = button(u"btnStop"_s, u"Stop"_s, this);
    // Hidden until setRunning(true); done() takes its visibility as the sign that a loader is
    // running.
    btnStop->setVisible(false);

    auto *sources = new QGridLayout;
    sources->addWidget(new QLabel(u"Guild ID"_s, this), 0, 0);
    sources->addWidget(cobGuild, 0, 1);
    sources->addWidget(btnGuild, 0, 2);
    sources->addWidget(labGuild, 0, 3);
    sources->addWidget(new QLabel(u"User"_s, this), 1, 0);
    sources->addWidget(edtUserB, 1, 1);
    sources->addWidget(btnLoadB, 1, 2);
    sources->addWidget(btnUsersFromVotes, 2, 1, 1, 2);
    sources->setColumnStretch(1, 1);
    auto *sourceBox = new QGroupBox(u"Add users"_s, this);
    sourceBox->setLayout(sources);

    auto *side = new QVBoxLayout;
    side->addWidget(btnSort);
    side->addWidget(btnDeleteAll);
    side->addWidget(btnSaveExtInfo);
    side->addStretch(1);
    side->addWidget(btnStop);
    auto *listRow = new QHBoxLayout;
    listRow->addWidget(memUsers, 1);
    listRow->addLayout(side);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(labMessage, 1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(u"Users, one a line:"_s, this));
    layout->addLayout(listRow, 1);
    layout->addWidget(sourceBox);
    layout->addLayout(buttons);
    resize(520, 440);

    // The guild picker offers the guilds used before, in order.
    QStringList guilds = LoadGuildHistory(m_session);
    // Blank entries are dropped before sorting, so the picker never offers an empty guild.
    guilds.removeAll(QString());
    // Case-insensitive order, the same order btnGuildClick keeps when it inserts a new guild.
    guilds.sort(Qt::CaseInsensitive);
    cobGuild->addItems(guilds);
    // On an editable box this sets the edit text even when the saved guild is not among the items.
    cobGuild->setCurrentText(m_session.settings.guild);

    // Return is set only by these two buttons; Esc or the title bar's close reach done() directly
    // and leave Return as it was.
    connect(btnOK, &QPushButton::clicked, this, [this] {
        Return = true;
        accept();
    });
    connect(btnCancel, &QPushButton::clicked, this, [this] {
        Return = false;
        reject();
    });
    connect(btnDeleteAll, &QPushButton::clicked, memUsers, &QPlainTextEdit::clear);
    connect(btnGuild, &QPushButton::clicked, this, &TfrmUserEdit::btnGuildClick);
    connect(btnLoadB, &QPushButton::clicked, this, &TfrmUserEdit::btnLoadBClick);
    connect(btnUsersFromVotes, &QPushButton::clicked, this, &TfrmUserEdit::btnUsersFromVotesClick);
    connect(btnSort, &QPushButton::clicked, this, &TfrmUserEdit::btnSortClick);
    connect(btnSaveExtInfo, &QPushButton::clicked, this, &TfrmUserEdit::btnSaveExtInfoClick);
    // Only clears the flag; the controls come back from runGuarded's guard once the work returns.
    connect(btnStop, &QPushButton::clicked, this, [this] { m_run.setInProgress(false); });
}

void TfrmUserEdit::showEvent(QShowEvent *event)
{
    // The box is replaced from List on every show, so text left in the box from an earlier showing
    // is not kept.
    setLines(SplitUserList(List));
    QDialog::showEvent(event);
}

void TfrmUserEdit::done(int result)
{
    // A loader still running is stopped first; the dialog closes after it.
    if (btnStop->isVisible()) {
        m_run.setInProgress(false);
        return;
    }
    // Runs for OK and Cancel alike, since both end in done().
    List = JoinUserList(lines());
    Settings &s = m_session.settings;
    s.guild = cobGuild->currentText();
    QStringList guilds;
    // Every picker item is saved, including any inserted by btnGuildClick; typed text that was
    // never loaded is kept only in s.guild.
    for (int i = 0; i < cobGuild->count(); ++i)
        guilds.append(cobGuild->itemText(i));
    QString error;
    // An empty picker skips the write; a failed write is reported, but the dialog still closes.
    if (!guilds.isEmpty() && !SaveGuildHistory(m_session, guilds, &error))
        m_run.message(u"Cannot write "_s + GuildHistoryFileName(m_session) + u": "_s + error,
                      MessageKind::Error);
    QDialog::done(result);
}

QStringList TfrmUserEdit::lines() const
{
    // Only trailing empty lines are removed: "a\n\nb\n\n" splits to a, "", b, "", "" and leaves a,
    // "", b.
    QStringList list = memUsers->toPlainText().split(u'\n');
    while (!list.isEmpty() && list.last().isEmpty())
        list.removeLast();
    return list;
}

void TfrmUserEdit::setLines(const QStringList &list)
{
    memUsers->setPlainText(list.join(u'\n'));
}

void TfrmUserEdit::setRunning(bool running)
{
    // The box is disabled too, so it cannot be edited while a loader's result is about to
    // overwrite it through setLines.
    for (QWidget *w : std::initializer_list<QWidget *>{
             btnOK, btnDeleteAll, btnGuild, btnLoadB, btnSaveExtInfo, btnCancel, cobGuild, edtUserB,
             btnUsersFromVotes, btnSort, memUsers})
        w->setEnabled(!running);
    btnStop->setVisible(running);
    // Override cursors stack, so each setRunning(true) must be matched by exactly one
    // setRunning(false); runGuarded pairs them.
    if (running)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void TfrmUserEdit::runGuarded(const std::function<void()> &work)
{
    setRunning(true);
    // The guard runs on every exit, including an exception of another type that passes through the
    // catches below.
    const auto idle = qScopeGuard([this] { setRunning(false); });
    try {
        work();
    } catch (const DownloadError &error) {
        m_run.message(error.message(), MessageKind::Error);
    } catch (const XmlLoadError &error) {
        m_run.message(error.message(), MessageKind::Error);
    }
}

void TfrmUserEdit::btnGuildClick()
{
    // A blank or whitespace-only guild is refused before any run starts.
    if (cobGuild->currentText().trimmed().isEmpty()) {
        m_run.message(u"You must specify a guild ID"_s);
        return;
    }
    runGuarded([this] {
        QStringList users = lines();
        QString selector = cobGuild->currentText();
        const GuildLoadResult result = LoadGuild(m_session, m_run, m_downloader, selector, users);
        // The box is updated before the status is checked, so it shows the list as LoadGuild left
        // it, whatever the status.
        setLines(users);
        if (result.status == GuildLoadResult::Status::Refused)
            return;
        cobGuild->setCurrentText(selector);
        // findText matches exactly and case-sensitively by default; a selector that is not found
        // this way is inserted.
        if (cobGuild->findText(selector) < 0) {
            // Kept in order, as the picker lists them.
            int at = 0;
            // Moves to the first item that is not below selector, ignoring case. For example, with
            // items alpha and gamma and selector Beta, the loop stops at 1 and Beta goes between
            // them.
            while (at < cobGuild->count() &&
                   QString::compare(cobGuild->itemText(at), selector, Qt::CaseInsensitive) < 0)
                ++at;
            cobGuild->insertItem(at, selector);
            cobGuild->setCurrentIndex(at);
        }
        // Counts the whole list, including the users that were already in the box.
        labGuild->setText(QString::number(users.size()));
        // Cleared unless the load was stopped, so an old "Stopped" note does not outlive a full
        // load.
        labMessage->setText(result.status == GuildLoadResult::Status::Stopped
                                ? u"Stopped after "_s + QString::number(result.pages) + u" pages"_s
                                : QString());
    });
}

void TfrmUserEdit::btnLoadBClick()
{
    // The trimmed name is captured by value, so later edits to the box do not reach the running
    // load.
    const QString user = edtUserB->text().trimmed();
    if (user.isEmpty()) {
        m_run.message(u"You must specify an username"_s);
        return;
    }
    runGuarded([this, user] {
        QStringList users = lines();
        // The inner guard clears the flag when LoadBuddies returns or throws, before runGuarded's
        // own guard re-enables the controls.
        m_run.setInProgress(true);
        const auto done = qScopeGuard([this] { m_run.setInProgress(false); });
        // If LoadBuddies throws, setLines is skipped and the box keeps its earlier text.
        LoadBuddies(m_session, m_run, m_downloader, users, user);
        setLines(users);
    });
}

void TfrmUserEdit::btnUsersFromVotesClick()
{
    // No download is involved, so this runs without runGuarded and leaves the controls enabled.
    QStringList users = lines();
    UsersFromVotes(m_session, users);
    setLines(users);
}

void TfrmUserEdit::btnSortClick()
{
    QStringList users = lines();
    SortUserList(users);
    setLines(users);
}

void TfrmUserEdit::btnSaveExtInfoClick()
{
    runGuarded([this] {
        // Progress text from the callback goes to labMessage during the save; the switch below
        // overwrites it with the outcome.
        labMessage->clear();
        const UserDataResult result =
            SaveUserData(m_session, m_run, m_downloader, lines(),
                         [this](const QString &text) { labMessage->setText(text); });
        // If SaveUserData throws, runGuarded reports the error and labMessage keeps the last
        // progress text.
        switch (result.status) {
        case UserDataResult::Status::Saved:
            labMessage->setText(u"File saved <userdata.csv>"_s);
            break;
        case UserDataResult::Status::Stopped:
            labMessage->setText(u"Stopped: userdata.csv was not written"_s);
            break;
        case UserDataResult::Status::Failed:
            labMessage->setText(u"Cannot write userdata.csv: "_s + result.error);
            break;
        }
    });
}

} // namespace tabulon::gui
