/*
 * The script editor dialog, the "Script" command that opens it, and the run of a confirmed script
 * on the main window. The dialog keeps the script text, a read-only log for the check, and a file
 * name that is also the window title. m_loading wraps text set by code, so Dirty follows only
 * edits in the editor and added command lines. New, Load, Execute, Cancel and closing all pass
 * through saveQuestion before the text can be lost. After exec the command stores the editor's
 * file name in the settings and, with Confirm set, hands the lines to RunScriptOnWindow.
 */
#include "lists/scripteditor.h"

#include "commandhost.h"
#include "common/runcontrol.h"
#include "common/textfile.h"
#include "controls.h"
#include "prompter.h"
#include "state/session.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTextBlock>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tabulon::gui {

namespace {

// Caption and pattern pairs separated by "|", used by both the load and the save picker.
const QString kFilter = u"Script file (*.txt)|*.txt|All file (*.*)|*.*"_s;

} // namespace

TfrmScript::TfrmScript(Session &session, Prompter &prompter, QWidget *parent)
    : QDialog(parent), m_session(session), m_prompter(prompter)
{
    setObjectName(u"TfrmScript"_s);
    resize(760, 480);
    memScript = new QPlainTextEdit;
    memScript->setObjectName(u"memScript"_s);
    memScript->setLineWrapMode(QPlainTextEdit::NoWrap);
    memScript->setFont(QFont(u"Monospace"_s));
    memLog = new QPlainTextEdit;
    memLog->setObjectName(u"memLog"_s);
    memLog->setReadOnly(true);
    labLine = new QLabel(u"Line 1"_s);
    labLine->setObjectName(u"labLine"_s);

    auto *files = new QHBoxLayout;
    QPushButton *btnNew = controls::pushButton(u"btnNew"_s, u"New"_s);
    QPushButton *btnLoad = controls::pushButton(u"btnLoad"_s, u"Load..."_s);
    QPushButton *btnSave = controls::pushButton(u"btnSave"_s, u"Save"_s);
    QPushButton *btnSaveAs = controls::pushButton(u"btnSaveAs"_s, u"Save as..."_s);
    QPushButton *btnVerify = controls::pushButton(u"btnVerify"_s, u"Verify"_s);
    QPushButton *btnExecute = controls::pushButton(u"btnExecute"_s, u"Execute"_s);
    QPushButton *btnCancel = controls::pushButton(u"btnCancel"_s, u"Cancel"_s);
    // The file and check buttons sit on the left; the stretch pushes Execute and Cancel to the
    // right edge.
    for (QPushButton *b : {btnNew, btnLoad, btnSave, btnSaveAs, btnVerify})
        files->addWidget(b);
    files->addStretch(1);
    files->addWidget(btnExecute);
    files->addWidget(btnCancel);

    // One "Add cmd" button per entry, stacked in the column right of the text, each appending the
    // line for its command.
    const struct
    {
        const char16_t *name;
        const char16_t *caption;
        ScriptCommand command;
    } adds[] = {{u"btnAddUser", u"Add cmd user", ScriptCommand::User},
                {u"btnAddList", u"Add cmd list", ScriptCommand::List},
                {u"btnAddFami", u"Add cmd fami", ScriptCommand::Fami},
                {u"btnAddRank", u"Add cmd rank", ScriptCommand::Rank},
                {u"btnAddYear", u"Add cmd year", ScriptCommand::Year},
                {u"btnAddMage", u"Add cmd mage", ScriptCommand::Mage},
                {u"btnAddDesi", u"Add cmd desi", ScriptCommand::Desi},
                {u"btnAddPubl", u"Add cmd publ", ScriptCommand::Publ}};
    auto *commands = new QVBoxLayout;
    for (const auto &a : adds) {
        QPushButton *b =
            controls::pushButton(QString::fromUtf16(a.name), QString::fromUtf16(a.caption));
        // Copied out of the table so each lambda holds its own command value.
        const ScriptCommand command = a.command;
        connect(b, &QPushButton::clicked, this, [this, command] { addCommand(command); });
        commands->addWidget(b);
    }
    commands->addStretch(1);

    auto *split = new QSplitter(Qt::Vertical);
    split->addWidget(memScript);
    split->addWidget(memLog);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    auto *middle = new QHBoxLayout;
    middle->addWidget(split, 1);
    middle->addLayout(commands);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(files);
    layout->addLayout(middle, 1);
    layout->addWidget(labLine);

    // Text set by New and loadFile runs with m_loading set and leaves Dirty alone; typing and
    // addCommand's inserts mark the script changed.
    connect(memScript, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_loading)
            Dirty = true;
    });
    connect(memScript, &QPlainTextEdit::cursorPositionChanged, this, [this] {
        labLine->setText(u"Line "_s + QString::number(memScript->textCursor().blockNumber() + 1));
    });
    // After the question the text is emptied without marking it changed, and the empty name makes
    // the next Save ask for one.
    connect(btnNew, &QPushButton::clicked, this, [this] {
        if (!saveQuestion())
            return;
        m_loading = true;
        memScript->clear();
        m_loading = false;
        Dirty = false;
        setFileName(QString());
    });
    // A picker left without a file keeps the current script; loadFile changes nothing when the
    // read fails, so the old text stays under the message.
    connect(btnLoad, &QPushButton::clicked, this, [this] {
        if (!saveQuestion())
            return;
        const QString file =
            m_prompter.chooseFile(this, u"Load script"_s, m_fileName, PickerFilter(kFilter));
        if (!file.isEmpty() && !loadFile(file))
            m_prompter.message(this, u"Can't read "_s + file);
    });
    connect(btnSave, &QPushButton::clicked, this, [this] { save(false); });
    connect(btnSaveAs, &QPushButton::clicked, this, [this] { save(true); });
    // The check's messages go to the log one per line; the script and Dirty are untouched.
    connect(btnVerify, &QPushButton::clicked, this,
            [this] { memLog->setPlainText(CheckScript(lines()).join(u'\n')); });
    // A changed script is saved or dropped first; Cancel in the question keeps the editor open and
    // Confirm unset.
    connect(btnExecute, &QPushButton::clicked, this, [this] {
        if (!saveQuestion())
            return;
        Confirm = true;
        accept();
    });
    // Goes through the overridden reject, so Cancel asks about unsaved changes too.
    connect(btnCancel, &QPushButton::clicked, this, &TfrmScript::reject);
    setFileName(QString());
}

// The text, name and Dirty change only after a successful read; lines are joined with "\n".
bool TfrmScript::loadFile(const QString &fileName)
{
    bool ok = false;
    const QStringList text = LoadTextFile(fileName, &ok);
    if (!ok)
        return false;
    m_loading = true;
    memScript->setPlainText(text.join(u'\n'));
    m_loading = false;
    Dirty = false;
    setFileName(fileName);
    return true;
}

QStringList TfrmScript::lines() const
{
    return SplitLines(memScript->toPlainText());
}

void TfrmScript::setFileName(const QString &name)
{
    m_fileName = name;
    setWindowTitle(name);
}

// With askName ("Save as...") or no name yet, the picker asks, with "txt" as default extension; an
// empty answer returns false and keeps the name and Dirty. The encoding follows
// settings.save_unicode; a write failure shows the error and also returns false.
bool TfrmScript::save(bool askName)
{
    QString file = m_fileName;
    if (askName || file.isEmpty()) {
        file = m_prompter.chooseSaveFile(this, u"Save script"_s, m_fileName, PickerFilter(kFilter),
                                         u"txt"_s);
        if (file.isEmpty())
            return false;
    }
    QString error;
    if (!SaveTextFile(lines(), file, m_session.settings.save_unicode, &error)) {
        m_prompter.message(this, u"Can't write "_s + file + u": "_s + error, MessageKind::Error);
        return false;
    }
    setFileName(file);
    Dirty = false;
    return true;
}

// True when nothing changed, on No, or on Yes with a successful save; false on Cancel or a failed
// save, and the caller then stops.
bool TfrmScript::saveQuestion()
{
    if (!Dirty)
        return true;
    switch (m_prompter.askYesNoCancel(this, u"Do you want to save the script?"_s)) {
    case Prompter::Answer::Yes:
        // A save dialog left without a name counts as Cancel.
        return save(false);
    case Prompter::Answer::No:
        return true;
    case Prompter::Answer::Cancel:
        break;
    }
    return false;
}

// The cursor goes to the end so the line is appended wherever the person was typing; a "\n" is
// prepended only when the text does not already end in one. Example: "user a" becomes "user a\n"
// plus the new line, while an empty script gets just the new line.
void TfrmScript::addCommand(ScriptCommand command)
{
    memScript->moveCursor(QTextCursor::End);
    QString text = ScriptCommandLine(m_session, command);
    if (!memScript->toPlainText().isEmpty() && !memScript->toPlainText().endsWith(u'\n'))
        text.prepend(u'\n');
    memScript->insertPlainText(text);
}

// Escape, the Cancel button and closing the window all end here; a cancelled question keeps the
// dialog open, and Confirm is cleared so the caller runs nothing.
void TfrmScript::reject()
{
    if (!saveQuestion())
        return;
    Confirm = false;
    QDialog::reject();
}

// The close is ignored here and left to reject, which closes through QDialog::reject only when the
// question allows.
void TfrmScript::closeEvent(QCloseEvent *event)
{
    event->ignore();
    reject();
}

ScriptRun RunScriptOnWindow(CommandHost &host, const QStringList &lines)
{
    Session &session = host.session();
    ScriptRunner runner(session, host.runControl(), host.downloader());
    // What the loaders ask to follow runs once the whole script is done:
    // the window stays busy from its first line to its last.
    bool checkVersion = false;
    bool loadGames = false;
    // Called after each load in the script: the ID list is shown at once, and the flags are ORed
    // so a request from any command triggers one check or one game load at the end.
    runner.setAfterLoad([&](const ListLoadOutcome &outcome) {
        host.showIdList();
        checkVersion = checkVersion || outcome.checkVersion;
        loadGames = loadGames || outcome.autoLoadGames;
    });
    const ScriptRun run = runner.Run(lines);
    host.showIdList();
    // The list action and the status boxes stay as the last command set them.
    host.refreshControls();
    // Example: 3 commands run and 1 line skipped give "Script: 3 commands run, 1 lines skipped".
    host.runControl().setStatus(StatusField::Current,
                                u"Script: "_s + QString::number(run.commandsRun) +
                                    u" commands run, "_s + QString::number(run.linesSkipped) +
                                    u" lines skipped"_s);
    if (checkVersion)
        host.versionCheck();
    if (loadGames)
        host.loadGames();
    return run;
}

void InstallScriptCommands(CommandHost &host)
{
    // The stored script is opened only when the file still exists. Its name is written back after
    // exec whatever the outcome, empty for a new script never saved.
    QAction *script = host.addCommand(u"actScript"_s, u"Script"_s);
    host.placeCommand(script, CommandPlace::Sources);
    QObject::connect(script, &QAction::triggered, &host, [&host] {
        if (host.isBusy())
            return;
        Session &session = host.session();
        TfrmScript editor(session, host.prompter(), host.dialogParent());
        const QString stored = session.settings.script_file;
        if (!stored.isEmpty() && QFileInfo::exists(stored))
            editor.loadFile(stored);
        editor.exec();
        session.settings.script_file = editor.fileName();
        if (editor.Confirm)
            RunScriptOnWindow(host, editor.lines());
    });
}

} // namespace tabulon::gui
