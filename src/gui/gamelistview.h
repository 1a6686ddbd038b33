#pragma once

#include <QAbstractListModel>
#include <QListView>
#include <QStringList>

namespace tabulon::gui {

// The lines of the game list as rows, read from the list that holds them (the
// session's result lines): the view shows them without a copy of the text,
// and only the rows on screen are ever drawn.
class GameListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    explicit GameListModel(const QStringList &lines, QObject *parent = nullptr);

    // Call after the lines changed: the view reads them afresh.
    void refresh();

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    const QStringList &m_lines;
    // The count the view was told; lines may change under it (a run fills
    // the list while the view is frozen) until the next refresh.
    int m_rows = 0;
};

// The game list box: one row a line, every row the same height, rows
// selected with the mouse and keyboard, "Copy" (Ctrl+C) putting the selected
// lines on the clipboard in list order, "Select all" (Ctrl+A).
class GameListView : public QListView
{
    Q_OBJECT
public:
    explicit GameListView(QWidget *parent = nullptr);

    // The selected lines in list order, joined by line breaks.
    QString selectedText() const;
    // Every line the model holds, joined by line breaks.
    QString text() const;

    void copySelection() const;

signals:
    // A double click on a line; below the last line it counts for the last
    // one, on an empty list for row 0, so a click anywhere answers.
    void lineDoubleClicked(int row);

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;
};

} // namespace tabulon::gui
