#pragma once

#include "lists/idlistcommands.h"

#include <QObject>

namespace tabulon::gui {

class TfrmMain;

// The ID-list commands of the main window: sorts, clear, fill, removal of
// cached games, load and save, the copy of the game list, and the view on a
// double click. Each runs the list operation on the session and shows the
// list again, which refreshes the count label.
class IdListTools : public QObject
{
    Q_OBJECT
public:
    explicit IdListTools(TfrmMain &window);

    void sort(IdListSortKey key);
    void clear();
    void fill();
    void removeCached();
    void load();
    void save();
    void saveAs();
    void copyGameList();
    void view();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TfrmMain &m_w;
};

} // namespace tabulon::gui
