#pragma once

#include "lists/idlistcommands.h"

#include <QWidget>

class QAction;
class QBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace tabulon {
struct Settings;
}

namespace tabulon::gui {

class CommandHost;

// The left column of the main window: the ID list with its count and its
// commands (sorts, clear, copy of the game list, load, save, fill, removal
// of cached games, and the view on a double click). It keeps the session's
// list and the box in step: a command changes the session's list and shows
// it again; what the person types goes into the session at once.
class IdListPanel : public QWidget
{
    Q_OBJECT
public:
    explicit IdListPanel(CommandHost &host, QWidget *parent = nullptr);

    // Shows the session's list and its count.
    void showIdList();
    // The count label: the list's count, or what a running operation
    // writes there (a page number).
    void setCountText(const QString &text);
    // The "full" switch only hides: what one settings file hid stays
    // hidden until the program restarts.
    void applyDisplaySwitches(const Settings &settings);
    // Where the commands of other parts on the ID list go.
    QBoxLayout *commandPlace() const { return m_place; }

    void sort(IdListSortKey key);
    void clear();
    void fill();
    void removeCached();
    void load();
    void save();
    void saveAs();
    void copyGameList();
    void view();
    // Ends the double-click watch on the list; the window calls it before
    // its own members go, as the watch reads them.
    void stopWatching();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void edited();

    CommandHost &m_host;
    bool m_showing = false;
    QBoxLayout *m_place = nullptr;

    QLabel *labCount1 = nullptr;
    QPlainTextEdit *meGList = nullptr;
    QAction *actGListSortID = nullptr;
    QAction *actGListSortVote = nullptr;
    QAction *actGListSortThumbs = nullptr;
    QAction *actFromResToList = nullptr;
    QToolButton *btnGListSort = nullptr;
    QPushButton *btnGListClear = nullptr;
    QPushButton *btnGListFill = nullptr;
    QPushButton *btnGListCheck = nullptr;
    QPushButton *btnLoad = nullptr;
    QPushButton *btnSave = nullptr;
    QPushButton *btnSaveAs = nullptr;
    QLabel *labStart = nullptr;
    QLineEdit *edtStart = nullptr;
    QLabel *labEnd = nullptr;
    QLineEdit *edtEnd = nullptr;
};

} // namespace tabulon::gui
