/*
 * Shows the loaded games table in a sortable grid through a proxy model. The proxy hides rows by
 * two tests: the per-row pass list, read in the order the table was loaded, and a search text
 * matched against every column except picture columns. Each setter stores its value and re-runs
 * the row filter. The dialog connects the search box and the "only passing" check box to those
 * setters and rewrites the count label after each change. The number of passing games is counted
 * once, in the constructor.
 */
#include "consumers/gamesview.h"

#include "consumers/datatable.h"
#include "consumers/filterexpr.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tabulon::gui {

// The locale's decimal point is kept so that lessThan can hand it to FilterNumber with each value.
GamesProxyModel::GamesProxyModel(QObject *parent)
    : QSortFilterProxyModel(parent), m_decimal(QLocale().decimalPoint())
{
    // The C locale collates by code point, which puts every accented capital
    // after "Z": a program started in it sorts in English order.
    if (QLocale().language() == QLocale::C)
        m_collator = QCollator(QLocale(QLocale::English));
    m_collator.setCaseSensitivity(Qt::CaseInsensitive);
}

void GamesProxyModel::setPasses(QList<bool> passes)
{
    // invalidateRowsFilter makes the proxy call filterAcceptsRow again for every source row.
    m_passes = std::move(passes);
    invalidateRowsFilter();
}

void GamesProxyModel::setOnlyPassing(bool on)
{
    m_onlyPassing = on;
    invalidateRowsFilter();
}

void GamesProxyModel::setSearchText(const QString &text)
{
    // Trimming makes a search of only spaces count as empty, which shows every row.
    m_search = text.trimmed();
    invalidateRowsFilter();
}

bool GamesProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex &) const
{
    auto *table = static_cast<const DataTable *>(sourceModel());
    // A row beyond the end of the pass list counts as passing: with 3 flags and 5 rows, rows 3 and
    // 4 stay visible.
    if (m_onlyPassing && !m_passes.value(sourceRow, true))
        return false;
    if (m_search.isEmpty())
        return true;
    // The first column that holds the text accepts the row; picture columns are never searched.
    for (int c = 0; c < table->columnCount(); ++c) {
        if (table->column(c).type != DataTable::ColumnType::Picture &&
            table->textContains(sourceRow, c, m_search))
            return true;
    }
    return false;
}

// Two values compare as numbers only when both read as numbers, so "9" sorts before "10".
// Otherwise both go to the collator, so "10" against "n/a" compares as text.
bool GamesProxyModel::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    const QString a = left.data(Qt::DisplayRole).toString();
    const QString b = right.data(Qt::DisplayRole).toString();
    const std::optional<double> x = FilterNumber(a, m_decimal);
    // The second value is parsed only when the first one read as a number.
    const std::optional<double> y = x ? FilterNumber(b, m_decimal) : std::nullopt;
    if (x && y)
        return *x < *y;
    return m_collator.compare(a, b) < 0;
}

// The passing count is taken from the list in the initializer, before the body moves the list into
// the proxy.
TfrmGames::TfrmGames(DataTable &table, QList<bool> passes, bool hasFilter, QWidget *parent)
    : QDialog(parent), m_table(table), m_passing(int(passes.count(true))), m_hasFilter(hasFilter)
{
    setObjectName(u"frmGames"_s);
    setWindowTitle(u"Games"_s);
    setWindowFlag(Qt::WindowMaximizeButtonHint);

    m_proxy = new GamesProxyModel(this);
    m_proxy->setSourceModel(&table);
    m_proxy->setPasses(std::move(passes));

    edtSearch = new QLineEdit;
    edtSearch->setObjectName(u"edtSearch"_s);
    edtSearch->setPlaceholderText(u"Search in every column"_s);
    edtSearch->setClearButtonEnabled(true);
    // The count label is rewritten after each proxy change, because the number of shown rows has
    // changed.
    connect(edtSearch, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_proxy->setSearchText(text);
        showCounts();
    });
    cbPassing = new QCheckBox(u"Only games that pass the filter"_s);
    cbPassing->setObjectName(u"cbPassing"_s);
    // Without a filter the check box stays disabled, so the pass list is never applied.
    cbPassing->setEnabled(hasFilter);
    connect(cbPassing, &QCheckBox::toggled, this, [this](bool on) {
        m_proxy->setOnlyPassing(on);
        showCounts();
    });
    labGames = new QLabel;
    labGames->setObjectName(u"labGames"_s);

    tvGames = new QTableView;
    tvGames->setObjectName(u"tvGames"_s);
    tvGames->setModel(m_proxy);
    tvGames->setSortingEnabled(true);
    // Column -1 means no sort column, which keeps the table's own row order.
    tvGames->sortByColumn(-1, Qt::AscendingOrder); // the file's order until a title is clicked
    tvGames->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvGames->setSelectionBehavior(QAbstractItemView::SelectRows);
    tvGames->setAlternatingRowColors(true);
    tvGames->setWordWrap(false);
    tvGames->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    tvGames->horizontalHeader()->setDefaultSectionSize(90);
    // The name is what people look for first: wide enough to read.
    const int name = table.columnIndex(u"name");
    // columnIndex gives a negative value when there is no such column; the width is set only when
    // the column is found.
    if (name >= 0)
        tvGames->setColumnWidth(name, 240);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    buttons->button(QDialogButtonBox::Close)->setObjectName(u"btnClose"_s);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(u"Search:"_s));
    top->addWidget(edtSearch, 1);
    top->addWidget(cbPassing);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(labGames, 1);
    bottom->addWidget(buttons);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(tvGames, 1);
    layout->addLayout(bottom);
    resize(1000, 600);
    showCounts();
}

// The label reads like "12 of 340 games shown; 57 pass the filter". The shown count follows the
// search and the check box; the passing count is fixed when the dialog is built.
void TfrmGames::showCounts()
{
    const QLocale locale;
    QString text = locale.toString(m_proxy->rowCount()) + u" of "_s +
                   locale.toString(m_table.rowCount()) + u" games shown"_s;
    text += m_hasFilter ? u"; "_s + locale.toString(m_passing) + u" pass the filter"_s
                        : u"; no filter set"_s;
    labGames->setText(text);
}

} // namespace tabulon::gui
