// Start-up, shutdown and closing; the profiles and the paths window.

#include "mainwindow.h"

#include "commandhost.h"
#include "consumers/gamefilter.h"
#include "consumers/tdm.h"
#include "consumers/versioncheck.h"
#include "lists/idlistcommands.h"
#include "lists/idlistpanel.h"
#include "lists/listloaderpanel.h"
#include "loader/resultfile.h"
#include "prompter.h"
#include "settings/optionbindings.h"
#include "settings/pathswindow.h"
#include "settings/settingsfile.h"
#include "settings/styledialog.h"
#include "site/downloader.h"
#include "state/rewriterules.h"
#include "state/sessionfile.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QLayout>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>

using namespace Qt::StringLiterals;

namespace tabulon::gui {

TfrmMain::TfrmMain(const QString &programFolder, QWidget *parent)
    : QMainWindow(parent), m_session(programFolder), m_prompter(std::make_unique<Prompter>())
{
    setObjectName(u"frmMain"_s);
    createHost();
    m_bindings = new OptionBindings(m_session.settings, this);
    buildActions();
    buildLayout();
    bindOptions();
    connectGameListCommands();
    connectRunCommands();
    registerBusyTargets();
    InstallPartCommands(*m_host);

    connect(btnTogglePath, &QPushButton::clicked, this, &TfrmMain::toggleShowPath);
    connect(cobProfiles, &QComboBox::activated, this, &TfrmMain::profileChosen);
    connect(actProfileSave, &QAction::triggered, this, &TfrmMain::profileSave);
    connect(actClose, &QAction::triggered, this, &QWidget::close);

    startUp();
}

TfrmMain::~TfrmMain()
{
    // The widgets outlive the members here (Qt deletes children last); an
    // event they get meanwhile must not reach a filter that reads the members.
    if (m_idList)
        m_idList->stopWatching();
}

QString TfrmMain::settingsFile() const
{
    return SettingsFileName(m_session.programFolder);
}

void TfrmMain::setPrompter(std::unique_ptr<Prompter> prompter)
{
    m_prompter = std::move(prompter);
}

QSize TfrmMain::screenSize() const
{
    const QScreen *s = screen();
    return s ? s->availableSize() : QSize(1024, 768);
}

void TfrmMain::startUp()
{
    setWindowTitle(ProgramTitle());

    const QString file = settingsFile();
    StyleDialog::applyStyle(StyleDialog::storedStyle(file));

    // The paths window holds fields the settings are read into.
    m_paths = new TfrmPaths(
        m_session, [this]() -> Prompter & { return *m_prompter; }, this);
    m_paths->installEventFilter(this);
    connect(m_paths, &TfrmPaths::closedByUser, this, [this] {
        m_session.settings.show_path = false;
        applyShowPath();
    });

    fillProfiles();

    m_session.site = LoadSiteConfig(file);
    layout()->activate();
    LoadSettings(m_session, file, screenSize(), size());
    settingsToControls();
    selectProfile(ProfileToSelect(profileEntries(), m_session.settings.last_profile));
    if (m_session.settings.main_left && m_session.settings.main_top)
        move(*m_session.settings.main_left, *m_session.settings.main_top);

    if (QFileInfo::exists(GameListFileName(m_session)))
        m_session.idList = LoadGameListFile(m_session);
    // Shown even when empty: the counts read "0", not a blank.
    showIdList();
    showGameList();
    loadGameList();
    m_session.substitutions = LoadChanges(m_session.settings.dataPath(m_session.settings.change));

    m_session.checkFirst = true;
    m_session.pathGList.clear();
    LoadGameFilter(m_session.programFolder, m_session.gameFilter); // when the file exists

    applyOptionDependencies(true);

    // The export popup is filled from the "exp*.txt" templates here once
    // template exports exist.

    m_session.lastDownload = QDateTime::currentDateTime();
    m_session.timeStart = QDateTime();

    m_paths->placeFrom(file);
}

void TfrmMain::shutDown()
{
    if (m_shutDownDone)
        return;
    m_shutDownDone = true;

    Settings &settings = m_session.settings;
    settings.main_left = pos().x();
    settings.main_top = pos().y();
    const bool unicode = settings.save_unicode;
    QStringList failures;
    QString error;
    if (!SaveSettings(m_session, settingsFile(), &error))
        failures.append(error);
    if (!m_session.idList.isEmpty() && !SaveGameListFile(m_session, &error))
        failures.append(error);
    if (!SaveResultFile(m_session.slResult, settings.dataPath(settings.result), unicode, &error))
        failures.append(error);
    if (!m_paths->savePosition(settingsFile()))
        failures.append(u"Can't save the paths window's position"_s);
    // Work that could not be saved must not vanish without a word.
    if (!failures.isEmpty())
        m_prompter->message(this, u"Some files could not be saved:\n"_s + failures.join(u'\n'),
                            MessageKind::Error);
}

void TfrmMain::closeEvent(QCloseEvent *event)
{
    if (isBusy()) {
        // The running operation still uses the session and the controls:
        // it is stopped first, and the window closes once it has returned.
        event->ignore();
        if (m_prompter->askYesNo(this, u"An operation is running. Do you want to stop it and "
                                       u"close the window?"_s)) {
            m_inProgress = false;
            m_closeRequested = true;
        }
        return;
    }
    shutDown();
    m_paths->hide();
    event->accept();
}

void TfrmMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // The paths window goes up once the main window is on the screen: shown
    // before it, a window manager may stack the main window over it.
    m_pathsAfterExpose = true;
    if (QWindow *handle = windowHandle()) {
        handle->removeEventFilter(this);
        handle->installEventFilter(this);
        if (handle->isExposed())
            pathsWindowEvent(handle, event);
    }
}

// --- profiles ------------------------------------------------------------------

QStringList TfrmMain::profileEntries() const
{
    QStringList entries;
    for (int i = 0; i < cobProfiles->count(); ++i)
        entries.append(cobProfiles->itemText(i));
    return entries;
}

void TfrmMain::fillProfiles()
{
    cobProfiles->clear();
    cobProfiles->addItems(ListProfiles(m_session.programFolder));
    cobProfiles->setCurrentIndex(-1);
}

void TfrmMain::selectProfile(const QString &entry)
{
    cobProfiles->setCurrentIndex(entry.isEmpty() ? -1 : cobProfiles->findText(entry));
}

void TfrmMain::profileChosen(int index)
{
    if (index < 0 || isBusy())
        return;
    const QString entry = cobProfiles->itemText(index);
    if (!LoadProfile(m_session, entry, screenSize(), size()))
        return; // its file is gone: nothing changes
    settingsToControls();
    applyOptionDependencies(false);
    if (m_session.settings.main_left && m_session.settings.main_top)
        move(*m_session.settings.main_left, *m_session.settings.main_top);
    applyShowPath();
}

void TfrmMain::profileSave()
{
    QStringList entries = profileEntries();
    const QString saved = tabulon::actProfileSave(m_session, *this, entries);
    if (saved.isEmpty())
        return;
    cobProfiles->clear();
    cobProfiles->addItems(entries);
    selectProfile(saved);
}

// --- paths window ----------------------------------------------------------------

void TfrmMain::toggleShowPath()
{
    m_session.settings.show_path = !m_session.settings.show_path;
    applyShowPath();
}

void TfrmMain::applyShowPath()
{
    if (!m_paths)
        return;
    const bool show = m_session.settings.show_path && isVisible();
    m_paths->setVisible(show);
    if (show)
        m_paths->raise();
}

bool TfrmMain::pathsWindowEvent(QObject *watched, QEvent *event)
{
    if (watched == m_paths) {
        // The caption tells what a click does to what is on the screen.
        if (event->type() == QEvent::Show || event->type() == QEvent::Hide)
            btnTogglePath->setText(m_paths->isVisible() ? u"Hide paths"_s : u"Show paths"_s);
        return true;
    }
    if (watched == windowHandle()) {
        if (m_pathsAfterExpose && windowHandle()->isExposed()) {
            m_pathsAfterExpose = false;
            // After the window manager has placed the main window.
            QTimer::singleShot(0, this, &TfrmMain::applyShowPath);
        }
        return true;
    }
    return false;
}

} // namespace tabulon::gui
