// Run control: what a long operation may ask of the window, the busy state
// that keeps the person from starting a second one meanwhile, and the
// commands that run operations.

#include "consumers/cartomat.h"
#include "consumers/gamefilter.h"
#include "consumers/versioncheck.h"
#include "gamelistview.h"
#include "lists/idlistpanel.h"
#include "loader/gameloader.h"
#include "loader/loadersidedata.h"
#include "mainwindow.h"
#include "prompter.h"
#include "settings/pathswindow.h"
#include "site/downloader.h"
#include "site/internet.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include <functional>

using namespace Qt::StringLiterals;

namespace tabulon::gui {

namespace {
// Waits are cut into slices this long, so Stop and redrawing stay live.
constexpr int kWaitSliceMs = 20;

// What the status line says after "Load &games": how the run ended. Empty
// for a run refused at its start (a message said why).
QString loadOutcomeText(const LoadOutcome &outcome, qint64 elapsedMs)
{
    switch (outcome.status) {
    case LoadOutcome::Status::Completed:
        if (!outcome.message.isEmpty())
            return u"Completed, but some files could not be saved"_s;
        {
            QString text =
                (outcome.gamesWritten == 1 ? u"1 game"_s
                                           : QString::number(outcome.gamesWritten) + u" games"_s) +
                u" written in "_s + QLocale().toString(elapsedMs / 1000.0, 'f', 1) + u" s"_s;
            // A run that did not get everything never reads as a plain success.
            if (!outcome.unavailable.isEmpty())
                text += u", "_s + QString::number(outcome.unavailable.size()) + u" not had"_s;
            if (!outcome.incomplete.isEmpty())
                text += u", incomplete: "_s + outcome.incomplete.constFirst().section(u':', 0, 0);
            return text;
        }
    case LoadOutcome::Status::Stopped:
        return u"Stopped: nothing was written"_s;
    case LoadOutcome::Status::Failed:
        return u"Failed: "_s + outcome.message.section(u'\n', 0, 0);
    case LoadOutcome::Status::Refused:
        break;
    }
    return QString();
}

// Shows what the window holds back before every download, so the status
// line names what the site is asked for while the person waits; then asks
// the window's current engine.
class ShowingDownloader : public Downloader
{
public:
    ShowingDownloader(std::function<void()> show, std::function<Downloader &()> engine)
        : m_show(std::move(show)), m_engine(std::move(engine))
    {
    }
    bool GetInetFile(const QString &url, const QString &fileName, bool deleteFirst,
                     bool noCache) override
    {
        m_show();
        return m_engine().GetInetFile(url, fileName, deleteFirst, noCache);
    }

private:
    std::function<void()> m_show;
    std::function<Downloader &()> m_engine;
};

} // namespace

void TfrmMain::connectRunCommands()
{
    connect(btnStop, &QPushButton::clicked, this, [this] { setInProgress(false); });
    connect(actStart, &QAction::triggered, this, &TfrmMain::actStartExecute);
    connect(actRunCartomat, &QAction::triggered, this, &TfrmMain::actRunCartomatExecute);
    connect(imgBGGpowered, &QPushButton::clicked, this,
            [this] { m_prompter->openUrl(QUrl(m_session.site.base)); });
}

void TfrmMain::registerBusyTargets()
{
    // The choices a run reads and the window's buttons. Commands register
    // themselves as they are made (addCommand), and the panels their fields.
    for (QWidget *w : std::initializer_list<QWidget *>{
             cbFiltered, cbAutoLoad, cbAlwaysRetry, cbSingleCall, cbOnlyFiles, cbValidXML,
             cobCartomat, rgImages, rgRes, rgGames, btnResSort, btnResClear, btnStyle,
             btnCopyResult, btnCopyResultOld, btnTogglePath, cobProfiles, meRes})
        addBusyTarget(w);
}

// --- RunControl -------------------------------------------------------------------

void TfrmMain::processEvents()
{
    // A run asks after every game; handling events (and the repaints they
    // bring) that often would cost more than the games. Once a slice keeps
    // the window live and Stop prompt.
    if (m_eventSlice.isValid() && m_eventSlice.elapsed() < m_eventSliceMs)
        return;
    showPending();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    m_eventSlice.start();
}

void TfrmMain::showPending()
{
    if (m_statusPending) {
        m_statusPending = false;
        labCurrent->setText(m_pendingStatus);
    }
    if (m_progressPending) {
        m_progressPending = false;
        pbMain->setMaximum(qMax(1, m_pendingMaximum));
        pbMain->setValue(qBound(0, m_pendingValue, pbMain->maximum()));
    }
}

void TfrmMain::waitMs(int ms)
{
    showPending();
    const bool stoppable = m_inProgress;
    QElapsedTimer timer;
    timer.start();
    for (qint64 left = ms; left > 0; left = ms - timer.elapsed()) {
        if (stoppable && !m_inProgress)
            return;
        QEventLoop loop;
        QTimer::singleShot(int(qMin<qint64>(left, kWaitSliceMs)), &loop, &QEventLoop::quit);
        loop.exec();
    }
}

void TfrmMain::setBusy(bool busy)
{
    // Counted: an operation that runs another (a list loader that loads the
    // games afterwards) keeps the window busy until the outer one ends.
    if (busy) {
        if (m_busyDepth++ > 0)
            return;
        setCommandsEnabled(false);
        setTextBoxesBusy(true);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        return;
    }
    if (m_busyDepth == 0 || --m_busyDepth > 0)
        return;
    showPending();
    QApplication::restoreOverrideCursor();
    setTextBoxesBusy(false);
    setCommandsEnabled(true);
    if (m_closeRequested) {
        m_closeRequested = false;
        // Once the operation has returned all the way, not from inside it.
        QTimer::singleShot(0, this, &QWidget::close);
    }
}

void TfrmMain::setCommandsEnabled(bool on)
{
    // Options a run reads while it goes are frozen with the commands, so
    // that the header and every line come from the same options.
    for (QWidget *page : std::as_const(m_optionPages))
        page->setEnabled(on);
    if (m_paths)
        m_paths->setEnabled(on);
    for (QWidget *w : std::as_const(m_busyWidgets))
        w->setEnabled(on);
    for (QAction *a : std::as_const(m_busyActions))
        a->setEnabled(on);
    if (on) {
        rgRes->setEnabled(m_session.settings.images != ImagesMode::None);
        actDateEdit->setEnabled(m_session.settings.down_plays || m_session.settings.down_play_user);
    }
}

void TfrmMain::setTextBoxesBusy(bool busy)
{
    btnStop->setVisible(busy);
    m_statusPending = false;
    labCurrent->clear();
}

void TfrmMain::setStatus(StatusField which, const QString &text)
{
    switch (which) {
    case StatusField::Current:
        m_pendingStatus = text;
        m_statusPending = true;
        if (m_busyDepth == 0)
            showPending();
        break;
    case StatusField::Count1:
        m_idList->setCountText(text);
        break;
    case StatusField::Count2:
        labCount2->setText(text);
        break;
    case StatusField::Perc:
        labPerc->setText(text);
        break;
    case StatusField::Price:
        labPrice->setText(text);
        break;
    }
}

void TfrmMain::setProgress(int value, int maximum)
{
    m_pendingValue = value;
    m_pendingMaximum = maximum;
    m_progressPending = true;
    if (m_busyDepth == 0)
        showPending();
}

void TfrmMain::setWaitStatus(const QString &text)
{
    showPending();
    if (text.isEmpty()) {
        if (m_waiting)
            labCurrent->setText(m_statusBeforeWait);
        m_waiting = false;
        return;
    }
    if (!m_waiting)
        m_statusBeforeWait = labCurrent->text();
    m_waiting = true;
    labCurrent->setText(text);
}

void TfrmMain::message(const QString &text, MessageKind kind)
{
    showPending();
    m_prompter->message(this, text, kind);
}

bool TfrmMain::askYesNo(const QString &text)
{
    showPending();
    return m_prompter->askYesNo(this, text);
}

bool TfrmMain::askRetryIgnore(const QString &text)
{
    showPending();
    return m_prompter->askRetryIgnore(this, text);
}

QString TfrmMain::askText(const QString &title, const QString &prompt, const QString &defaultText,
                          bool *ok)
{
    showPending();
    return m_prompter->askText(this, title, prompt, defaultText, ok);
}

// --- operations -------------------------------------------------------------------

Downloader &TfrmMain::downloader()
{
    // One engine for the program's life, so the site's cookies last from
    // one command to the next. Airplane mode is read at each call.
    const auto engine = [this]() -> Downloader & {
        if (!m_session.downloader)
            m_session.downloader =
                std::make_shared<TDMInternet>(DownloadContextOf(m_session), *this);
        return *m_session.downloader;
    };
    engine();
    if (!m_downloadFront)
        m_downloadFront = std::make_unique<ShowingDownloader>(
            [this] {
                // In airplane mode nothing is fetched and nobody waits: a
                // load that looks for every game's picture would otherwise
                // repaint for every game.
                if (!m_session.settings.airplane_mode)
                    showPending();
            },
            engine);
    return *m_downloadFront;
}

void TfrmMain::setDownloader(std::unique_ptr<Downloader> downloader)
{
    m_session.downloader = std::move(downloader);
}

void TfrmMain::actStartExecute()
{
    if (isBusy())
        return;
    // A filter that does not read would fail every game.
    if (const QString refusal = FilteredLoadRefusal(m_session); !refusal.isEmpty()) {
        message(refusal, MessageKind::Error);
        return;
    }
    // What the window shows (and the result file still holds) stays the
    // game list when the run does not complete.
    const QStringList shown = m_session.slResult;
    const QString priceShown = labPrice->text();
    const int depth = m_busyDepth;
    Downloader &engine = downloader();
    LoaderSideData sideData(m_session, *this, engine);
    GameLoader loader(m_session, *this, engine, sideData);
    loader.setFilter(GameFilterHook(m_session.gameFilter));
    LoadOutcome outcome;
    QElapsedTimer clock;
    clock.start();
    try {
        outcome = loader.run(m_session.settings.single_call);
    } catch (const std::exception &e) {
        outcome.status = LoadOutcome::Status::Failed;
        outcome.message = QString::fromLocal8Bit(e.what());
        message(outcome.message, MessageKind::Error);
    }
    while (m_busyDepth > depth)
        setBusy(false);

    // The bar says nothing true about a run that ended: the status line
    // says how it ended instead.
    pbMain->setRange(0, 1);
    pbMain->setValue(0);
    labCurrent->setText(loadOutcomeText(outcome, clock.elapsed()));

    switch (outcome.status) {
    case LoadOutcome::Status::Completed:
        showGameList();
        break;
    case LoadOutcome::Status::Stopped:
    case LoadOutcome::Status::Failed:
        // Nor does a price of the games a run got through before it ended.
        m_session.slResult = shown;
        labPrice->setText(priceShown);
        break;
    case LoadOutcome::Status::Refused:
        break;
    }
}

void TfrmMain::actRunCartomatExecute()
{
    if (isBusy())
        return;
    tabulon::actRunCartomat(m_session, *this);
    // The script may have joined its history list.
    m_paths->loadFields();
}

void TfrmMain::VersionCheck()
{
    const VersionCheckResult result = CheckVersion(m_session, downloader());
    switch (result.kind) {
    case VersionCheckResult::Kind::Skipped:
        break;
    case VersionCheckResult::Kind::Unreachable:
        setWindowTitle(ProgramTitle(u" (unable to contact website)"_s));
        break;
    case VersionCheckResult::Kind::UpToDate:
        setWindowTitle(ProgramTitle(u" (this version is up-to-date)"_s));
        break;
    case VersionCheckResult::Kind::Newer: {
        QString text = result.fileText;
        if (!text.endsWith(u'\n'))
            text += u'\n';
        if (askYesNo(u"A new version is available: "_s + text +
                     u"Do you want to go to the website?"_s) &&
            !m_session.site.program_page.isEmpty())
            m_prompter->openUrl(QUrl(m_session.site.program_page));
        break;
    }
    }
}

void TfrmMain::GotoURL(const QString &sID)
{
    m_prompter->openUrl(QUrl(m_session.settings.bgggame + sID));
}

} // namespace tabulon::gui
