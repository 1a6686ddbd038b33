/*
 * The "Pick games" dialog: a BGG gamer list and a non-BGG gamer list, option sliders and
 * checkboxes, and command buttons that drive a TablePlanner, which does the planning. The dialog
 * is itself the planner's RunControl. Its overrides pass waits, busy state, status and prompts on
 * to the host's run control and prompter, and mirror progress and status in the dialog's own bar
 * and label. Stored choices are read when the dialog is built and written back, with the gamer
 * lists, when it closes. CalcTimeLimit must follow setList so the time sliders know the list's
 * longest game. Results appear as a strip of table pictures with the gamers' names under each one.
 */
#include "analysis/frmtable.h"

#include "analysis/picturebox.h"
#include "analysis/playedwindows.h"
#include "commandhost.h"
#include "prompter.h"
#include "settings/settingsfile.h"
#include "site/downloader.h"
#include "site/endpoints.h"
#include "state/session.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDateTime>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSlider>
#include <QTableWidget>
#include <QUrl>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tabulon::gui {

namespace {

// Builds a horizontal slider with an object name and an inclusive range; the caller places it in a
// layout.
QSlider *Slider(QWidget *parent, const QString &name, int low, int high)
{
    auto *slider = new QSlider(Qt::Horizontal, parent);
    slider->setObjectName(name);
    slider->setRange(low, high);
    return slider;
}

QPushButton *Button(QWidget *parent, const QString &name, const QString &caption)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    return button;
}

// Builds the wording for the players-per-table label, for example Players(1) gives "1 player" and
// Players(4) gives "4 players".
QString Players(int n)
{
    return QString::number(n) + (n == 1 ? u" player"_s : u" players"_s);
}

} // namespace

// The planner gets this dialog as its RunControl, so its progress, waits and questions pass
// through the overrides below. The generator is seeded from the current milliseconds, so each
// opening draws differently.
TfrmTable::TfrmTable(Session &session, RunControl &hostRun, Downloader &downloader,
                     Prompter &prompter, QWidget *parent)
    : QDialog(parent), m_session(session), m_hostRun(hostRun), m_prompter(prompter),
      m_planner(
          std::make_unique<TablePlanner>(session, static_cast<RunControl &>(*this), downloader)),
      m_rng(quint32(QDateTime::currentMSecsSinceEpoch()))
{
    setObjectName(u"frmTable"_s);
    setWindowTitle(u"Pick games"_s);
    // Everything the planner logs is appended to the read-only result text.
    m_planner->setLogSink([this](const QString &line) { appendLog(line); });

    // Gamers.
    auto *gamers1 = new QGroupBox(u"BGG gamers"_s, this);
    auto *gamers2 = new QGroupBox(u"Non BGG gamers"_s, this);
    buildGamers(gamers1, 1);
    buildGamers(gamers2, 2);
    // Double-clicking a BGG gamer opens the year grid, which reads the list's current item as the
    // gamer.
    connect(lbGamers1, &QListWidget::itemDoubleClicked, this, [this] { YearGrid(); });

    // Choices.
    auto *choices = new QGroupBox(u"Options"_s, this);
    auto *grid = new QGridLayout(choices);
    tbTabNum = Slider(choices, u"tbTabNum"_s, 1, 20);
    pnTabNum = new QLabel(choices);
    pnTabNum->setObjectName(u"pnTabNum"_s);
    pnTabNum->setMinimumWidth(30);
    grid->addWidget(new QLabel(u"Tables"_s, choices), 0, 0);
    grid->addWidget(tbTabNum, 0, 1);
    grid->addWidget(pnTabNum, 0, 2);
    cbUserVote = new QCheckBox(u"Use BGG gamers' votes"_s, choices);
    cbUserVote->setObjectName(u"cbUserVote"_s);
    cbUserHist = new QCheckBox(u"Use BGG gamers' history"_s, choices);
    cbUserHist->setObjectName(u"cbUserHist"_s);
    cbClearData = new QCheckBox(u"Clear user data"_s, choices);
    cbClearData->setObjectName(u"cbClearData"_s);
    grid->addWidget(cbUserVote, 1, 0, 1, 3);
    grid->addWidget(cbUserHist, 2, 0, 1, 3);
    grid->addWidget(cbClearData, 3, 0, 1, 3);
    tbBalance = Slider(choices, u"tbBalance"_s, 1, 9);
    grid->addWidget(new QLabel(u"Votes <====> History"_s, choices), 4, 0);
    grid->addWidget(tbBalance, 4, 1, 1, 2);
    auto *recBox = new QGroupBox(u"Player number info"_s, choices);
    recBox->setObjectName(u"rgRec"_s);
    rgRec = new QButtonGroup(this);
    auto *recLayout = new QVBoxLayout(recBox);
    const QStringList recs{u"Best only"_s, u"Best or recommended"_s, u"All games"_s};
    for (int i = 0; i < recs.size(); ++i) {
        auto *radio = new QRadioButton(recs[i], recBox);
        radio->setObjectName(u"rgRec%1"_s.arg(i));
        rgRec->addButton(radio, i);
        recLayout->addWidget(radio);
    }
    grid->addWidget(recBox, 5, 0, 1, 3);
    // The time sliders start with the empty range 0..0. readSettings widens them to the stored
    // values, and CalcTimeLimit to the list's longest time.
    tbTimeMin = Slider(choices, u"tbTimeMin"_s, 0, 0);
    tbTimeMax = Slider(choices, u"tbTimeMax"_s, 0, 0);
    labTime = new QLabel(choices);
    labTime->setObjectName(u"labTime"_s);
    grid->addWidget(tbTimeMin, 6, 0, 1, 2);
    grid->addWidget(tbTimeMax, 7, 0, 1, 2);
    grid->addWidget(labTime, 6, 2, 2, 1);
    tbMinPlayTab = Slider(choices, u"tbMinPlayTab"_s, 1, 20);
    tbMaxPlayTab = Slider(choices, u"tbMaxPlayTab"_s, 1, 20);
    labPlayTab = new QLabel(choices);
    labPlayTab->setObjectName(u"labPlayTab"_s);
    grid->addWidget(tbMinPlayTab, 8, 0, 1, 3);
    grid->addWidget(tbMaxPlayTab, 9, 0, 1, 3);
    grid->addWidget(labPlayTab, 10, 0, 1, 3);

    // Moving any of these sliders rewrites all three labels. tbBalance is left out because no
    // label shows its value.
    for (QSlider *slider : {tbTabNum, tbTimeMin, tbTimeMax, tbMinPlayTab, tbMaxPlayTab})
        connect(slider, &QSlider::valueChanged, this, &TfrmTable::refreshLabels);
    for (QCheckBox *box : {cbUserVote, cbUserHist})
        connect(box, &QCheckBox::toggled, this, &TfrmTable::refreshEnabled);
    // The flag reaches the planner at once. Switching it on also calls forgetLoaded; switching it
    // off restores nothing.
    connect(cbClearData, &QCheckBox::toggled, this, [this](bool on) {
        m_planner->setClearData(on);
        if (on)
            m_planner->forgetLoaded();
    });

    // Commands.
    btnExecute = Button(this, u"btnExecute"_s, u"Pick games"_s);
    connect(btnExecute, &QPushButton::clicked, this, &TfrmTable::btnExecuteClick);
    btnStop = Button(this, u"btnStop"_s, u"Stop"_s);
    btnStop->setEnabled(false);
    // Stop calls setInProgress(false), the same call reject makes when the dialog is closed during
    // a run.
    connect(btnStop, &QPushButton::clicked, this, [this] { setInProgress(false); });
    QPushButton *history = Button(this, u"btnHistory"_s, u"History"_s);
    connect(history, &QPushButton::clicked, this, [this] { History(false); });
    QPushButton *historyAll = Button(this, u"btnHistoryAll"_s, u"History (all)"_s);
    connect(historyAll, &QPushButton::clicked, this, [this] { History(true); });
    QPushButton *yearGrid = Button(this, u"btnYearGrid"_s, u"Year grid"_s);
    connect(yearGrid, &QPushButton::clicked, this, &TfrmTable::YearGrid);
    QPushButton *close = Button(this, u"btnClose"_s, u"Close"_s);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    pbTot = new QProgressBar(this);
    pbTot->setObjectName(u"pbTot"_s);
    pbTot->setTextVisible(false);
    labStatus = new QLabel(this);
    labStatus->setObjectName(u"labStatus"_s);

    meResult = new QPlainTextEdit(this);
    meResult->setObjectName(u"meResult"_s);
    meResult->setReadOnly(true);
    // pnResult has no parent until the scroll area takes it through setWidget. Its 150 by 200 size
    // is one empty slot, and showPlan widens it by 150 pixels per table.
    pnResult = new QWidget;
    pnResult->setObjectName(u"pnResult"_s);
    pnResult->setFixedSize(150, 200);
    auto *strip = new QScrollArea(this);
    strip->setWidget(pnResult);
    strip->setFixedHeight(225);

    auto *left = new QVBoxLayout;
    left->addWidget(gamers1, 1);
    left->addWidget(gamers2, 1);
    auto *commands = new QHBoxLayout;
    for (QPushButton *b : {btnExecute, btnStop, history, historyAll, yearGrid})
        commands->addWidget(b);
    commands->addStretch();
    commands->addWidget(close);
    auto *right = new QVBoxLayout;
    right->addWidget(meResult, 1);
    right->addWidget(strip);
    right->addWidget(pbTot);
    right->addWidget(labStatus);
    auto *top = new QHBoxLayout;
    top->addLayout(left, 2);
    top->addWidget(choices, 2);
    top->addLayout(right, 4);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(commands);

    // These widgets are disabled while a run is busy, and btnStop always takes the opposite state.
    // The result text and the picture strip stay usable.
    m_busyWidgets = {gamers1, gamers2, choices, btnExecute, history, historyAll, yearGrid, close};
    // The gamer lists are loaded before the first display. The settings come last because
    // readSettings writes into widgets that must already exist.
    m_gamers.load(m_session.programFolder);
    showGamers();
    readSettings();
    resize(1200, 700);
}

TfrmTable::~TfrmTable() = default;

// Builds one gamer box: which is 1 for the BGG list and 2 for the other. Object names end in that
// number, and the list, edit and Add pointers are stored in the matching members at the end.
void TfrmTable::buildGamers(QWidget *box, int which)
{
    auto *list = new QListWidget(box);
    list->setObjectName(u"lbGamers%1"_s.arg(which));
    auto *edit = new QLineEdit(box);
    edit->setObjectName(u"edtGamer%1"_s.arg(which));
    QPushButton *add = Button(box, u"btnAdd%1"_s.arg(which), u"Add"_s);
    QPushButton *del = Button(box, u"btnDel%1"_s.arg(which), u"Delete"_s);
    QPushButton *all = Button(box, u"btnAll%1"_s.arg(which), u"all"_s);
    connect(add, &QPushButton::clicked, this, [this, which] { addGamer(which); });
    connect(edit, &QLineEdit::returnPressed, this, [this, which] { addGamer(which); });
    // Typing makes that list's "Add" the default button.
    connect(edit, &QLineEdit::textEdited, add, [add] { add->setDefault(true); });
    connect(del, &QPushButton::clicked, this, [this, which] { deleteGamer(which); });
    // "all" empties the whole list of this box without asking. The change is only in memory until
    // the lists are saved on close.
    connect(all, &QPushButton::clicked, this, [this, which] {
        (which == 1 ? m_gamers.bgg : m_gamers.other).clear();
        showGamers();
    });
    auto *row = new QHBoxLayout;
    row->addWidget(edit, 1);
    row->addWidget(add);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(del);
    buttons->addWidget(all);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(box);
    layout->addWidget(list, 1);
    layout->addLayout(row);
    layout->addLayout(buttons);
    (which == 1 ? lbGamers1 : lbGamers2) = list;
    (which == 1 ? edtGamer1 : edtGamer2) = edit;
    (which == 1 ? btnAdd1 : btnAdd2) = add;
}

void TfrmTable::showGamers()
{
    lbGamers1->clear();
    lbGamers1->addItems(m_gamers.bgg);
    lbGamers2->clear();
    lbGamers2->addItems(m_gamers.other);
}

// The list is redrawn only when add reports a change, but the edit is always cleared, even when
// the name was not added.
void TfrmTable::addGamer(int which)
{
    QLineEdit *edit = which == 1 ? edtGamer1 : edtGamer2;
    if (m_gamers.add(edit->text(), which == 1))
        showGamers();
    edit->clear();
}

// Needs a current item that is also selected. removeAll drops every entry with that text, so
// duplicates go too.
void TfrmTable::deleteGamer(int which)
{
    QListWidget *list = which == 1 ? lbGamers1 : lbGamers2;
    QListWidgetItem *item = list->currentItem();
    if (!item || !item->isSelected()) {
        m_prompter.message(this, u"You must choose a gamer"_s);
        return;
    }
    (which == 1 ? m_gamers.bgg : m_gamers.other).removeAll(item->text());
    showGamers();
}

void TfrmTable::setList(const QStringList &list)
{
    m_planner->setList(list);
}

void TfrmTable::LoadUsers(const QString &userBox)
{
    m_gamers.addUsers(userBox);
    showGamers();
}

// Reads the current slider values before the ranges change, then clamps them to the longest time.
// Example: stored 30..240 with a longest game of 180 gives a range of 0..180, a minimum of 30 and
// a maximum of 180.
void TfrmTable::CalcTimeLimit()
{
    const int longest = m_planner->games().longestTime();
    const TableSettings stored = currentSettings();
    for (QSlider *slider : {tbTimeMin, tbTimeMax})
        slider->setRange(0, longest);
    tbTimeMin->setValue(std::min(stored.time_min, longest));
    tbTimeMax->setValue(std::min(stored.time_max, longest));
    refreshLabels();
}

// Applies the stored choices to the widgets. It then calls refreshLabels and refreshEnabled
// directly, because a setter given an unchanged value emits no signal.
void TfrmTable::readSettings()
{
    const TableSettings t = ReadTableSettings(SettingsFileName(m_session.programFolder));
    tbTabNum->setValue(t.table_number);
    cbUserVote->setChecked(t.user_vote);
    cbUserHist->setChecked(t.user_hist);
    cbClearData->setChecked(t.clear_data);
    tbBalance->setValue(t.balance);
    rgRec->button(t.bestrec)->setChecked(true);
    // Until the list's longest time is known the sliders keep what was stored.
    for (QSlider *slider : {tbTimeMin, tbTimeMax})
        slider->setRange(0, std::max(t.time_min, t.time_max));
    tbTimeMin->setValue(t.time_min);
    tbTimeMax->setValue(t.time_max);
    tbMinPlayTab->setValue(t.ptab_min);
    tbMaxPlayTab->setValue(t.ptab_max);
    refreshLabels();
    refreshEnabled();
}

// The choices and the gamer lists are saved separately. A failure in one is reported and does not
// stop the other.
void TfrmTable::writeSettings()
{
    QString error;
    if (!WriteTableSettings(SettingsFileName(m_session.programFolder), currentSettings(), &error))
        m_prompter.message(this, u"The choices were not saved: "_s + error, MessageKind::Error);
    if (!m_gamers.save(m_session.programFolder, m_session.settings.save_unicode, &error))
        m_prompter.message(this, u"The gamer lists were not saved: "_s + error, MessageKind::Error);
}

// checkedId is -1 when no radio button is checked, and that case is stored as 0.
TableSettings TfrmTable::currentSettings() const
{
    TableSettings t;
    t.table_number = tbTabNum->value();
    t.user_vote = cbUserVote->isChecked();
    t.user_hist = cbUserHist->isChecked();
    t.clear_data = cbClearData->isChecked();
    t.balance = tbBalance->value();
    t.bestrec = std::max(0, rgRec->checkedId());
    t.time_min = tbTimeMin->value();
    t.time_max = tbTimeMax->value();
    t.ptab_min = tbMinPlayTab->value();
    t.ptab_max = tbMaxPlayTab->value();
    return t;
}

void TfrmTable::refreshLabels()
{
    pnTabNum->setText(QString::number(tbTabNum->value()));
    labTime->setText(u"Duration\nfrom\n"_s + QString::number(tbTimeMin->value()) +
                     u" min.\nto\n"_s + QString::number(tbTimeMax->value()) + u" min."_s);
    labPlayTab->setText(u"Tables from "_s + Players(tbMinPlayTab->value()) + u" to "_s +
                        Players(tbMaxPlayTab->value()));
}

// Clearing data matters when either source is used. The balance slider weighs votes against
// history, so it is enabled only when both are used.
void TfrmTable::refreshEnabled()
{
    const bool vote = cbUserVote->isChecked();
    const bool hist = cbUserHist->isChecked();
    cbClearData->setEnabled(vote || hist);
    tbBalance->setEnabled(vote && hist);
}

void TfrmTable::appendLog(const QString &line)
{
    meResult->appendPlainText(line);
}

// --- runs ----------------------------------------------------------------------------------

void TfrmTable::processEvents()
{
    m_hostRun.processEvents();
}

void TfrmTable::waitMs(int ms)
{
    m_hostRun.waitMs(ms);
}

// m_running is what reject, btnExecuteClick, History and YearGrid test. The override cursor is
// pushed when busy and restored when idle, so calls must alternate. Going idle recomputes the
// dependent enabled states and clears the status label.
void TfrmTable::setBusy(bool busy)
{
    m_hostRun.setBusy(busy);
    m_running = busy;
    for (QWidget *w : std::as_const(m_busyWidgets))
        w->setEnabled(!busy);
    btnStop->setEnabled(busy);
    if (busy)
        QApplication::setOverrideCursor(Qt::BusyCursor);
    else
        QApplication::restoreOverrideCursor();
    if (!busy) {
        refreshEnabled();
        labStatus->clear();
    }
}

// Every field goes to the host. Only Current and Perc are also shown in this dialog's status
// label.
void TfrmTable::setStatus(StatusField which, const QString &text)
{
    m_hostRun.setStatus(which, text);
    if (which == StatusField::Current || which == StatusField::Perc)
        labStatus->setText(text);
}

// The range is set on every call, so the maximum may change during a run.
void TfrmTable::setProgress(int value, int maximum)
{
    pbTot->setRange(0, maximum);
    pbTot->setValue(value);
}

void TfrmTable::message(const QString &text, MessageKind kind)
{
    m_prompter.message(this, text, kind);
}

bool TfrmTable::askYesNo(const QString &text)
{
    return m_prompter.askYesNo(this, text);
}

bool TfrmTable::askRetryIgnore(const QString &text)
{
    return m_prompter.askRetryIgnore(this, text);
}

QString TfrmTable::askText(const QString &title, const QString &prompt, const QString &defaultText,
                           bool *ok)
{
    return m_prompter.askText(this, title, prompt, defaultText, ok);
}

void TfrmTable::reject()
{
    // Closing during a run stops it first; the window closes when asked again.
    if (m_running) {
        setInProgress(false);
        return;
    }
    writeSettings();
    QDialog::reject();
}

// Ignored during a run. When the maximum time is below the minimum, the sliders are swapped before
// the settings are read: a minimum of 90 and a maximum of 30 become 30 and 90. A DownloadError
// leaves the old pictures in place. Any other outcome clears them, and new ones appear only when
// the outcome is Done.
void TfrmTable::btnExecuteClick()
{
    if (m_running)
        return;
    if (tbTimeMax->value() < tbTimeMin->value()) {
        const int low = tbTimeMax->value();
        tbTimeMax->setValue(tbTimeMin->value());
        tbTimeMin->setValue(low);
    }
    PlanOutcome outcome;
    try {
        outcome = m_planner->Execute(m_gamers.bgg, m_gamers.other, currentSettings(), m_rng);
    } catch (const DownloadError &e) {
        m_prompter.message(this, e.message(), MessageKind::Error);
        return;
    }
    clearPictures();
    if (outcome.status == PlanOutcome::Status::Done)
        showPlan(outcome.plan);
}

// Deletes the strip's direct children, both pictures and name labels, and shrinks the strip back
// to one empty slot.
void TfrmTable::clearPictures()
{
    qDeleteAll(pnResult->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly));
    pnResult->setFixedSize(150, 200);
}

// An empty name gives an empty path. A path naming an existing file is used as it is. Otherwise
// the name is looked up in the images data folder, and the result is empty when that file does not
// exist either.
QString TfrmTable::picturePath(const QString &image) const
{
    if (image.isEmpty())
        return {};
    if (QFileInfo(image).isFile())
        return image;
    const Settings &s = m_session.settings;
    // With "Name" as the images choice the result holds the bare file name.
    const QString inFolder = s.dataFolder(s.imagespath) + image;
    return QFileInfo(inFolder).isFile() ? inFolder : QString();
}

// Each table gets a 150-pixel column, with a 100 by 100 picture at x = 25 + 150k and the names
// below it at y = 125. For example, the third table (k = 2) puts its picture at x = 325. show() is
// needed because these children are added after the strip is already visible.
void TfrmTable::showPlan(const Plan &plan)
{
    pnResult->setFixedSize(150 * std::max<int>(1, int(plan.tables.size())), 200);
    for (int k = 0; k < plan.tables.size(); ++k) {
        const PlanTable &table = plan.tables[k];
        auto *picture = new PictureBox(pnResult);
        picture->setObjectName(u"imgTable%1"_s.arg(k + 1));
        picture->setGeometry(25 + 150 * k, 25, 100, 100);
        picture->load(picturePath(table.image));
        picture->setToolTip(table.name);
        picture->setCursor(Qt::PointingHandCursor);
        const QString page = GamePageUrl(m_session.site, table.id);
        // Each picture captures its own page address by value, so a click opens that table's game.
        connect(picture, &PictureBox::clicked, this,
                [this, page] { m_prompter.openUrl(QUrl(page)); });
        auto *names = new QLabel(table.gamers.join(u", "_s), pnResult);
        names->setObjectName(u"labTable%1"_s.arg(k + 1));
        names->setGeometry(150 * k, 125, 150, 50);
        names->setAlignment(Qt::AlignCenter);
        names->setWordWrap(true);
        picture->show();
        names->show();
    }
}

// Shows a message and returns an empty string when no BGG gamer is selected. Callers treat the
// empty string as cancel.
QString TfrmTable::selectedSiteGamer()
{
    QListWidgetItem *item = lbGamers1->currentItem();
    if (!item || !item->isSelected()) {
        m_prompter.message(this, u"You must select an user"_s);
        return {};
    }
    return item->text();
}

// Uses the showReport hook when one is set, otherwise runs the report modally.
void TfrmTable::runReport(QDialog *dialog)
{
    if (showReport)
        showReport(dialog);
    else
        dialog->exec();
}

// With bAll the whole BGG list is used. Otherwise the selected gamer is used. When the planner's
// History returns false, no report is shown and nothing is said.
void TfrmTable::History(bool bAll)
{
    if (m_running)
        return;
    QStringList gamers;
    if (bAll) {
        gamers = m_gamers.bgg;
    } else {
        const QString gamer = selectedSiteGamer();
        if (gamer.isEmpty())
            return;
        gamers = {gamer};
    }
    PlayedReport report;
    try {
        if (!m_planner->History(gamers, report))
            return;
    } catch (const DownloadError &e) {
        m_prompter.message(this, e.message(), MessageKind::Error);
        return;
    }
    TfrmPlayed played(m_session.site, m_prompter, this);
    played.setLists(report.played, report.unplayed);
    played.Stat();
    runReport(&played);
}

// Grid rows are passed as row + 1. Each entry of a row's plays map is passed as its key and value.
void TfrmTable::YearGrid()
{
    if (m_running)
        return;
    const QString gamer = selectedSiteGamer();
    if (gamer.isEmpty())
        return;
    YearGridData data;
    try {
        if (!m_planner->YearGrid(gamer, data))
            return;
    } catch (const DownloadError &e) {
        m_prompter.message(this, e.message(), MessageKind::Error);
        return;
    }
    TfrmPlayedYear grid(this);
    grid.Years(data.first, data.last);
    for (int row = 0; row < data.rows.size(); ++row) {
        grid.Game_set(row + 1, data.rows[row].name);
        for (auto it = data.rows[row].plays.cbegin(); it != data.rows[row].plays.cend(); ++it)
            grid.Year_set(row + 1, it.key(), it.value());
    }
    grid.Prepare();
    runReport(&grid);
}

// The command does nothing while the host is busy. The window lives on the stack. It is given the
// result list, then the session's user setting, and then its time limit is computed, in that
// order, before it runs modally.
void InstallTableCommands(CommandHost &host)
{
    QAction *pick = host.addCommand(u"actPick"_s, u"Pic&k games"_s, u"Alt+K"_s);
    host.placeCommand(pick, CommandPlace::GameList);
    QObject::connect(pick, &QAction::triggered, &host, [&host] {
        if (host.isBusy())
            return;
        Session &session = host.session();
        TfrmTable window(session, host.runControl(), host.downloader(), host.prompter(),
                         host.dialogParent());
        window.setList(session.slResult);
        window.LoadUsers(session.settings.user);
        window.CalcTimeLimit();
        window.exec();
    });
}

} // namespace tabulon::gui
