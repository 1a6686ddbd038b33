#pragma once

#include <QCollator>
#include <QDialog>
#include <QList>
#include <QSortFilterProxyModel>

class QCheckBox;
class QLabel;
class QLineEdit;
class QTableView;

namespace tabulon {
class DataTable;
}

namespace tabulon::gui {

// The rows of a table that hold a search text in any column and, when
// asked, only those that pass the game filter; columns sort as numbers when
// both values read as numbers, else as text in the user's language ignoring
// case (so "Łukasz" sorts among the L's and "Émile" among the E's).
class GamesProxyModel : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    explicit GamesProxyModel(QObject *parent = nullptr);

    // Whether each row, in the order the table was loaded, passes the filter.
    void setPasses(QList<bool> passes);
    void setOnlyPassing(bool on);
    void setSearchText(const QString &text);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

private:
    QList<bool> m_passes;
    bool m_onlyPassing = false;
    QString m_search;
    QCollator m_collator;
    QString m_decimal;
};

// "Games": the games table in a grid with sortable columns, a search box
// that looks in every column, and how many games pass the game filter.
class TfrmGames : public QDialog
{
    Q_OBJECT
public:
    // passes: per row of the table as loaded, whether it passes the filter;
    // hasFilter: whether there is a filter at all.
    TfrmGames(DataTable &table, QList<bool> passes, bool hasFilter, QWidget *parent = nullptr);

private:
    void showCounts();

    DataTable &m_table;
    GamesProxyModel *m_proxy = nullptr;
    int m_passing = 0;
    bool m_hasFilter = false;
    QLineEdit *edtSearch = nullptr;
    QCheckBox *cbPassing = nullptr;
    QLabel *labGames = nullptr;
    QTableView *tvGames = nullptr;
};

} // namespace tabulon::gui
