/*
 * Shows the game list's lines in a list view without copying them: the model keeps a reference to
 * the caller's QStringList and a row count that changes only on refresh, so the list can grow
 * during a run while the view still sees the old count. The view adds Copy and Select all as
 * widget-scoped context actions, builds clipboard text from the selected rows put in row order,
 * and turns every left double click into a row number.
 */
#include "gamelistview.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMouseEvent>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tabulon::gui {

GameListModel::GameListModel(const QStringList &lines, QObject *parent)
    : QAbstractListModel(parent), m_lines(lines), m_rows(int(lines.size()))
{
}

void GameListModel::refresh()
{
    beginResetModel();
    m_rows = int(m_lines.size());
    endResetModel();
}

int GameListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

QVariant GameListModel::data(const QModelIndex &index, int role) const
{
    // The row is checked against the live list, since m_rows can exceed it when lines were removed
    // before the next refresh.
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= m_lines.size())
        return {};
    return m_lines.at(index.row());
}

GameListView::GameListView(QWidget *parent) : QListView(parent)
{
    // All rows alike: the view then lays out 50,000 rows as fast as 50.
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setTextElideMode(Qt::ElideNone);
    setWordWrap(false);
    setContextMenuPolicy(Qt::ActionsContextMenu);

    auto *copy = new QAction(u"&Copy"_s, this);
    copy->setObjectName(u"actGameListCopy"_s);
    copy->setShortcut(QKeySequence::Copy);
    copy->setShortcutContext(Qt::WidgetShortcut);
    connect(copy, &QAction::triggered, this, &GameListView::copySelection);
    addAction(copy);
    auto *all = new QAction(u"Select &all"_s, this);
    all->setObjectName(u"actGameListSelectAll"_s);
    all->setShortcut(QKeySequence::SelectAll);
    all->setShortcutContext(Qt::WidgetShortcut);
    connect(all, &QAction::triggered, this, &QAbstractItemView::selectAll);
    addAction(all);
}

QString GameListView::selectedText() const
{
    if (!selectionModel())
        return {};
    QModelIndexList rows = selectionModel()->selectedRows();
    // selectedRows comes in no set row order, so the rows are sorted by number: lines picked as 5,
    // then 2 copy as 2 then 5.
    std::sort(rows.begin(), rows.end(),
              [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
    QStringList lines;
    lines.reserve(rows.size());
    for (const QModelIndex &row : std::as_const(rows))
        lines.append(row.data().toString());
    return lines.join(u'\n');
}

QString GameListView::text() const
{
    QStringList lines;
    if (QAbstractItemModel *m = model()) {
        lines.reserve(m->rowCount());
        for (int row = 0; row < m->rowCount(); ++row)
            lines.append(m->index(row, 0).data().toString());
    }
    return lines.join(u'\n');
}

void GameListView::mouseDoubleClickEvent(QMouseEvent *event)
{
    QListView::mouseDoubleClickEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    const QModelIndex index = indexAt(event->position().toPoint());
    const int rows = model() ? model()->rowCount() : 0;
    // A miss gives rows - 1: on 10 rows a click below the last sends 9, on an empty model max(0,
    // -1) sends 0.
    emit lineDoubleClicked(index.isValid() ? index.row() : std::max(0, rows - 1));
}

void GameListView::copySelection() const
{
    const QString text = selectedText();
    if (!text.isEmpty())
        QApplication::clipboard()->setText(text);
}

} // namespace tabulon::gui
