#pragma once

#include "lists/script.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace tabulon {
struct Session;
}

namespace tabulon::gui {

class CommandHost;
class Prompter;

// The script editor: the script's text, a log of the check, and the file
// the script is kept in (the window's caption, empty for a new script).
// "Execute" closes the editor with Confirm set; the caller then runs it.
class TfrmScript : public QDialog
{
    Q_OBJECT
public:
    TfrmScript(Session &session, Prompter &prompter, QWidget *parent = nullptr);

    // Loads a script file (UTF-8, else the ANSI code page); false when it
    // cannot be read.
    bool loadFile(const QString &fileName);
    QString fileName() const { return m_fileName; }
    QStringList lines() const;
    bool Dirty = false;
    bool Confirm = false;

    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // The save question when the text changed; false when the person
    // cancelled (the operation stops).
    bool saveQuestion();
    bool save(bool askName);
    void setFileName(const QString &name);
    void addCommand(ScriptCommand command);

    Session &m_session;
    Prompter &m_prompter;
    QString m_fileName;
    bool m_loading = false;
    QPlainTextEdit *memScript;
    QPlainTextEdit *memLog;
    QLabel *labLine;
};

// "Script": the editor with the script of the setting script_file; after
// "Execute" the script runs on the window.
void InstallScriptCommands(CommandHost &host);
// Runs a script on the window, busy from its first line to its last; what
// the loaders ask to follow (the version check, "Load &games") runs once
// at its end.
ScriptRun RunScriptOnWindow(CommandHost &host, const QStringList &lines);

} // namespace tabulon::gui
