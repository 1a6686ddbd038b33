#pragma once

#include "state/session.h"

#include <QWidget>

#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace tabulon::gui {

class OptionBindings;
class Prompter;

// The paths window: the twelve path settings with their pickers and the
// three resets. A tool window over the main window, shown and hidden by the
// main window's "Show paths" / "Hide paths".
class TfrmPaths : public QWidget
{
    Q_OBJECT
public:
    TfrmPaths(Session &session, std::function<Prompter &()> prompter, QWidget *parent);

    // The session's values into the fields (after settings were read or reset).
    void loadFields();
    // Puts the window where the settings file last had it, on the screen.
    void placeFrom(const QString &settingsFile);
    // Writes the window's position into the settings file.
    bool savePosition(const QString &settingsFile);

signals:
    // The person closed the window with its own close button.
    void closedByUser();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QLineEdit *pathField(const QString &name);
    void browseFolder(QLineEdit *edit, const QString &title);
    void browseFile(QLineEdit *edit, const QString &filter);
    void browseHistory(QComboBox *combo, const QString &filter);
    void reset(int which);
    void refreshResetCaptions();
    void fillHistories();

    Session &m_session;
    std::function<Prompter &()> m_prompter;
    OptionBindings *m_bindings = nullptr;

    QLineEdit *edtResult = nullptr;
    QLineEdit *edtResult2 = nullptr;
    QLineEdit *edtPathXML = nullptr;
    QLineEdit *edtPathUser = nullptr;
    QLineEdit *edtPathImages = nullptr;
    QLineEdit *edtPathGeeklists = nullptr;
    QLineEdit *edtPathCsv = nullptr;
    QLineEdit *edtChange = nullptr;
    QLineEdit *edtModify = nullptr;
    QLineEdit *edtPathCartomat = nullptr;
    QComboBox *cobScript = nullptr;
    QComboBox *cobTemplate = nullptr;
    QPushButton *btnReset1 = nullptr;
    QPushButton *btnReset2 = nullptr;
    QPushButton *btnReset3 = nullptr;
};

} // namespace tabulon::gui
