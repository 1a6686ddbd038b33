#pragma once

#include <QDialog>
#include <QStringList>

class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace tabulon {
struct Session;
}

namespace tabulon::gui {

class Prompter;

// "Filter games": edits the game filter file, one condition a line, with
// buttons that insert the operators and a list of the field names that
// inserts a reference on a double click. "OK" writes the file when the
// parentheses balance; "Enable filter" and "Disable filter" switch the
// window's "Filter games" at once.
class TfrmFilter : public QDialog
{
    Q_OBJECT
public:
    // Loads the filter file of the session's program folder into the editor.
    TfrmFilter(Session &session, Prompter &prompter, QWidget *parent = nullptr);

    // The field names the list offers.
    void setFieldNames(const QStringList &names);

    void accept() override;

private:
    void insertText(const QString &text);

    Session &m_session;
    Prompter &m_prompter;
    QPlainTextEdit *meFilter = nullptr;
    QListWidget *lbHeader = nullptr;
};

} // namespace tabulon::gui
