/*
 * Builds the price windows and their commands. The price list shows the data module's tbPrices
 * through two proxies stacked on each other. PriceFilterModel filters by name and sorts;
 * PriceColumnModel formats the price column and names the headers. A double-click or "Show chart"
 * emits chartRequested with the selected game's ID and name. ShowChart loads that game's price
 * history into a non-modal chart window. The setup dialog edits the currencies and the price
 * period in the settings. InstallPriceCommands registers the commands and reads the prices before
 * the list first opens.
 */
#include "consumers/pricewindows.h"

#include "commandhost.h"
#include "common/runcontrol.h"
#include "consumers/tdm.h"
#include "prompter.h"
#include "settings/settings.h"
#include "state/session.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QDateTimeAxis>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace tabulon::gui {

// --- the price list ------------------------------------------------------------------------

void PriceFilterModel::setNameFilter(const QString &upperCased)
{
    // The filter is expected in upper case; filterChanged converts it before calling.
    m_filter = upperCased;
    invalidateRowsFilter();
}

bool PriceFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex &) const
{
    // An empty filter shows every row.
    if (m_filter.isEmpty())
        return true;
    auto *table = static_cast<const DataTable *>(sourceModel());
    // Both sides are in upper case, so the match ignores case: "CAT" matches "Catan".
    return table->text(sourceRow, u"name").toUpper().contains(m_filter);
}

// The indices given here are source indices, so the table's raw values are compared. If either
// value is a string, both compare as text ignoring case, so an empty string against 3 is a text
// comparison. Otherwise 9.5 sorts before 12 as numbers.
bool PriceFilterModel::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    auto *table = static_cast<const DataTable *>(sourceModel());
    const QVariant a = table->value(left.row(), left.column());
    const QVariant b = table->value(right.row(), right.column());
    if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString)
        return a.toString().compare(b.toString(), Qt::CaseInsensitive) < 0;
    return a.toDouble() < b.toDouble();
}

namespace {

// The price column as the list shows it: the amount with two decimals.
class PriceColumnModel : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex &index, int role) const override
    {
        // The column is recognised by its header name, which passes through the filter proxy
        // unchanged.
        const QString header = sourceModel()->headerData(index.column(), Qt::Horizontal).toString();
        if (header == u"price"_s) {
            if (role == Qt::DisplayRole)
                return PriceSumText(QIdentityProxyModel::data(index, Qt::EditRole).toDouble());
            if (role == Qt::TextAlignmentRole)
                return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        }
        return QIdentityProxyModel::data(index, role);
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        // Only the horizontal display captions of three known columns change; everything else
        // passes through as it is.
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
            const QString name =
                QIdentityProxyModel::headerData(section, orientation, role).toString();
            if (name == u"id"_s)
                return u"ID"_s;
            if (name == u"name"_s)
                return u"Name"_s;
            if (name == u"price"_s)
                return u"Price"_s;
        }
        return QIdentityProxyModel::headerData(section, orientation, role);
    }
};

} // namespace

TfrmPrice::TfrmPrice(TDM &dm, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(u"frmPrice"_s);
    setWindowTitle(u"Price list"_s);

    // The chain is tbPrices, then the filter and sort proxy, then the formatting proxy, then the
    // view. Sorting is driven through sortBy on the filter proxy, not by the view.
    m_proxy = new PriceFilterModel(this);
    m_proxy->setSourceModel(&dm.tbPrices);
    auto *shown = new PriceColumnModel(this);
    shown->setSourceModel(m_proxy);

    grdPrices = new QTableView(this);
    grdPrices->setObjectName(u"grdPrices"_s);
    grdPrices->setModel(shown);
    grdPrices->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdPrices->setSelectionMode(QAbstractItemView::SingleSelection);
    grdPrices->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdPrices->verticalHeader()->hide();
    grdPrices->horizontalHeader()->setSectionsClickable(true);
    grdPrices->horizontalHeader()->setSortIndicatorShown(true);
    // Section -1 shows no sort arrow, which matches the unsorted starting order.
    grdPrices->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    // Neither proxy moves columns, so the table's column numbers can be used for the view's
    // widths.
    const int nameColumn = dm.tbPrices.columnIndex(u"name");
    const int priceColumn = dm.tbPrices.columnIndex(u"price");
    if (nameColumn >= 0)
        grdPrices->setColumnWidth(nameColumn, 356);
    if (priceColumn >= 0)
        grdPrices->setColumnWidth(priceColumn, 163);
    connect(grdPrices->horizontalHeader(), &QHeaderView::sectionClicked, this, &TfrmPrice::sortBy);
    connect(grdPrices, &QTableView::doubleClicked, this, &TfrmPrice::showChart);
    if (dm.tbPrices.rowCount() > 0)
        grdPrices->selectRow(0);

    edtFilter = new QLineEdit(this);
    edtFilter->setObjectName(u"edtFilter"_s);
    edtFilter->setPlaceholderText(u"Filter by name"_s);
    // The line edit's own clear button stays off, since "Clear filter" does that job.
    edtFilter->setClearButtonEnabled(false);
    connect(edtFilter, &QLineEdit::textChanged, this, &TfrmPrice::filterChanged);
    btnClearFilter = new QPushButton(u"Clear filter"_s, this);
    btnClearFilter->setObjectName(u"btnClearFilter"_s);
    connect(btnClearFilter, &QPushButton::clicked, edtFilter, &QLineEdit::clear);
    btnChart = new QPushButton(u"Show chart"_s, this);
    btnChart->setObjectName(u"btnChart"_s);
    connect(btnChart, &QPushButton::clicked, this, &TfrmPrice::showChart);
    auto *btnClose = new QPushButton(u"Close"_s, this);
    btnClose->setObjectName(u"btnClose"_s);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);

    // The total and the share of games that have a price come from the data module as it stands
    // when the dialog opens.
    labPrice = new QLabel(PriceSumText(dm.PriceSum), this);
    labPrice->setObjectName(u"labPrice"_s);
    QFont big = labPrice->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.4);
    labPrice->setFont(big);
    labCount = new QLabel(PriceShareText(dm.PriceNum, dm.PriceCnt()), this);
    labCount->setObjectName(u"labCount"_s);
    labCount->setToolTip(u"The share of games that have a price"_s);

    auto *filterRow = new QHBoxLayout;
    filterRow->addWidget(new QLabel(u"Name:"_s, this));
    filterRow->addWidget(edtFilter, 1);
    filterRow->addWidget(btnClearFilter);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(labPrice);
    bottom->addSpacing(16);
    bottom->addWidget(labCount);
    bottom->addStretch();
    bottom->addWidget(btnChart);
    bottom->addWidget(btnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filterRow);
    layout->addWidget(grdPrices, 1);
    layout->addLayout(bottom);
    resize(680, 600);
}

// The first click on a new column sorts ascending. A second click on the same column turns the
// order to descending, and a third turns it back to ascending.
void TfrmPrice::sortBy(int column)
{
    // A second click on the column of an ascending order turns it round.
    m_descending = column == m_sortColumn && !m_descending;
    m_sortColumn = column;
    const Qt::SortOrder order = m_descending ? Qt::DescendingOrder : Qt::AscendingOrder;
    m_proxy->sort(column, order);
    grdPrices->horizontalHeader()->setSortIndicator(column, order);
}

void TfrmPrice::filterChanged(const QString &text)
{
    // An empty text is stored as a null string; the filter is kept in the data module as well as
    // given to the proxy.
    m_dm.PriceFilter = text.isEmpty() ? QString() : text.toUpper();
    m_proxy->setNameFilter(m_dm.PriceFilter);
}

void TfrmPrice::showChart()
{
    // Nothing happens when no cell is current.
    const QModelIndex current = grdPrices->currentIndex();
    if (!current.isValid())
        return;
    // The formatting proxy has the same rows as the filter proxy, so the view's row number is
    // mapped through the filter proxy alone to reach the table row.
    const int row = m_proxy->mapToSource(m_proxy->index(current.row(), 0)).row();
    // The table's current row is set to the chosen game before GetGameID and GetGameName are
    // called with 1.
    m_dm.tbPrices.setCurrentRow(row);
    const qint64 id = m_dm.GetGameID(1);
    // An ID of 0 emits nothing.
    if (id != 0)
        emit chartRequested(id, m_dm.GetGameName(1));
}

// --- the set-up ------------------------------------------------------------------------

TfrmSetup::TfrmSetup(Settings &settings, QWidget *parent) : QDialog(parent), m_settings(settings)
{
    setObjectName(u"frmSetup"_s);
    setWindowTitle(u"Setup"_s);
    auto *grid = new QGridLayout;
    const QLocale locale;
    // There are five rows: row 0 is labelled "Main currency:", rows 1 to 4 are "Currency 1:" to
    // "Currency 4:".
    for (int i = 0; i < 5; ++i) {
        const QString caption = i == 0 ? u"Main currency:"_s : u"Currency %1:"_s.arg(i);
        edtCurr[i] = new QLineEdit(settings.curr[i], this);
        edtCurr[i]->setObjectName(u"edtCurr%1"_s.arg(i));
        edtCurr[i]->setMaxLength(8);
        // Each factor is shown in the user's locale with up to 15 significant digits, which is the
        // format that save() parses back.
        edtConv[i] = new QLineEdit(locale.toString(settings.conv[i], 'g', 15), this);
        edtConv[i]->setObjectName(u"edtConv%1"_s.arg(i));
        grid->addWidget(new QLabel(caption, this), i, 0);
        grid->addWidget(edtCurr[i], i, 1);
        grid->addWidget(edtConv[i], i, 2);
    }
    edtConv[0]->setToolTip(u"Units of each currency per unit of the main currency"_s);

    auto *box = new QGroupBox(u"Prices:"_s, this);
    box->setObjectName(u"rgPrices"_s);
    m_prices = new QButtonGroup(this);
    auto *all = new QRadioButton(u"All"_s, box);
    all->setObjectName(u"rgPrices_0"_s);
    auto *daysAgo = new QRadioButton(u"Only days ago"_s, box);
    daysAgo->setObjectName(u"rgPrices_1"_s);
    m_prices->addButton(all, 0);
    m_prices->addButton(daysAgo, 1);
    // The button ids 0 and 1 match the PricePeriod values that save() writes back.
    m_prices->button(int(settings.prices))->setChecked(true);
    speDays = new QSpinBox(box);
    speDays->setObjectName(u"speDays"_s);
    speDays->setRange(1, 36500);
    // The stored day count is clamped into the spin box's range of 1 to 36500.
    speDays->setValue(std::clamp(settings.days, 1, 36500));
    speDays->setEnabled(settings.prices == PricePeriod::DaysAgo);
    // The day count can be edited only while "Only days ago" is checked.
    connect(daysAgo, &QRadioButton::toggled, speDays, &QSpinBox::setEnabled);
    auto *boxLayout = new QHBoxLayout(box);
    boxLayout->addWidget(all);
    boxLayout->addWidget(daysAgo);
    boxLayout->addWidget(speDays);

    auto *btnSave = new QPushButton(u"Save"_s, this);
    btnSave->setObjectName(u"btnSave"_s);
    btnSave->setDefault(true);
    auto *btnCancel = new QPushButton(u"Cancel"_s, this);
    btnCancel->setObjectName(u"btnCancel"_s);
    connect(btnSave, &QPushButton::clicked, this, &TfrmSetup::save);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnSave);
    buttons->addWidget(btnCancel);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(box);
    layout->addLayout(buttons);
}

// Currency names are trimmed and stored as typed, blanks included. A factor replaces the old one
// only if it parses in the locale, is finite and is not negative: "abc" and "-2" keep the old
// factor, while "0" is accepted.
void TfrmSetup::save()
{
    const QLocale locale;
    for (int i = 0; i < 5; ++i) {
        m_settings.curr[i] = edtCurr[i]->text().trimmed();
        bool ok = false;
        const double factor = locale.toDouble(edtConv[i]->text().trimmed(), &ok);
        // A factor that is no number keeps the one before.
        if (ok && std::isfinite(factor) && factor >= 0)
            m_settings.conv[i] = factor;
    }
    // Any id other than 1, including -1 when no button is checked, stores period 0.
    m_settings.prices = PricePeriod(m_prices->checkedId() == 1 ? 1 : 0);
    // The day count is saved even when "All" is chosen.
    m_settings.days = speDays->value();
    // The settings are written only on this path; Cancel leaves them as they were.
    accept();
}

// --- the chart ------------------------------------------------------------------------------

TfrmChart::TfrmChart(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"frmChart"_s);
    setWindowTitle(u"Price history"_s);
    // The window deletes itself when closed, because ShowChart creates it with new and keeps no
    // pointer to it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    m_chart = new QChart;
    m_chart->legend()->hide();
    m_view = new QChartView(m_chart, this);
    m_view->setObjectName(u"chartPrice"_s);
    m_view->setRenderHint(QPainter::Antialiasing);
    auto *btnCopy = new QPushButton(u"Copy to clipboard"_s, this);
    btnCopy->setObjectName(u"btnCopy"_s);
    connect(btnCopy, &QPushButton::clicked, this,
            [this] { QApplication::clipboard()->setPixmap(m_view->grab()); });
    auto *btnClose = new QPushButton(u"Close"_s, this);
    btnClose->setObjectName(u"btnClose"_s);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::close);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnCopy);
    buttons->addWidget(btnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_view, 1);
    layout->addLayout(buttons);
    resize(820, 520);
}

void TfrmChart::SetTitle(const QString &title)
{
    m_chart->setTitle(title);
}

void TfrmChart::SetCurrency(const QString &currency)
{
    // The currency is kept as a dynamic property and read by finish() for the axis title, so it
    // has to be set before finish() is called.
    setProperty("currency", currency);
}

void TfrmChart::AddValue(const QDateTime &date, double amount)
{
    // Points are only collected here; nothing is drawn until finish().
    m_points.append({date, amount});
}

void TfrmChart::finish()
{
    // The stable sort keeps points that share a date in the order they were added.
    std::stable_sort(m_points.begin(), m_points.end(),
                     [](const PricePoint &a, const PricePoint &b) { return a.date < b.date; });
    auto *series = new QLineSeries;
    series->setObjectName(u"serPrice"_s);
    series->setColor(Qt::red);
    series->setPointsVisible(true);
    series->setMarkerSize(8);
    series->setPointLabelsVisible(true);
    series->setPointLabelsFormat(u"@yPoint"_s);
    series->setPointLabelsClipping(false);
    double low = 0;
    double high = 0;
    for (const PricePoint &p : m_points) {
        // In cents, so the point labels read as the amounts they are.
        series->append(double(p.date.toMSecsSinceEpoch()), std::round(p.amount * 100) / 100);
        // The top of the axis uses the unrounded amounts, and low stays 0, so the amount axis
        // always starts at zero.
        high = std::max(high, p.amount);
    }
    m_chart->addSeries(series);

    auto *dates = new QDateTimeAxis;
    dates->setFormat(QLocale().dateFormat(QLocale::ShortFormat));
    dates->setLabelsAngle(-90);
    // The tick count follows the number of points but stays within 2 to 12: one point gives 2
    // ticks, thirty give 12.
    dates->setTickCount(std::clamp(int(m_points.size()), 2, 12));
    if (!m_points.isEmpty()) {
        QDateTime first = m_points.first().date;
        QDateTime last = m_points.last().date;
        // One sale, or all on one moment, still needs a span to draw on.
        if (first == last) {
            first = first.addDays(-1);
            last = last.addDays(1);
        }
        dates->setRange(first, last);
    }
    m_chart->addAxis(dates, Qt::AlignBottom);
    series->attachAxis(dates);

    auto *amounts = new QValueAxis;
    amounts->setTitleText(property("currency").toString());
    amounts->setLabelFormat(u"%.2f"_s);
    // A 15% margin leaves room for the point labels, so a top of 40 gives an axis up to 46. With
    // no points, or all amounts at zero, the axis runs from 0 to 1.
    amounts->setRange(low, high > 0 ? high * 1.15 : 1);
    m_chart->addAxis(amounts, Qt::AlignLeft);
    series->attachAxis(amounts);
}

// --- the commands -----------------------------------------------------------------------------

void ShowChart(CommandHost &host, qint64 iID, const QString &sName)
{
    RunControl &run = host.runControl();
    // A non-empty message from the load is shown instead of a chart, and no window opens.
    const PriceChart data = LoadPriceChart(host.session(), run, host.downloader(), iID, sName);
    if (!data.message.isEmpty()) {
        run.message(data.message);
        return;
    }
    // Several may be open beside the main window.
    auto *chart = new TfrmChart(host.dialogParent());
    chart->SetTitle(data.title);
    chart->SetCurrency(data.currency);
    for (const PricePoint &p : data.points)
        chart->AddValue(p.date, p.amount);
    chart->finish();
    // The chart is non-modal and show() returns at once, so the price list that asked for it keeps
    // working.
    chart->setModal(false);
    chart->show();
}

void InstallPriceCommands(CommandHost &host)
{
    QAction *actPrice = host.addCommand(u"actPrice"_s, u"Price l&ist"_s, u"Alt+I"_s);
    host.placeCommand(actPrice, CommandPlace::GameList);
    QObject::connect(actPrice, &QAction::triggered, &host, [&host] {
        if (host.isBusy())
            return;
        Session &session = host.session();
        RunControl &run = host.runControl();
        TDM &dm = host.dm();
        const QString file = session.settings.dataPath(session.settings.result);
        // The result file has to exist before anything is read; the message names the file as the
        // settings give it.
        if (file.isEmpty() || !QFileInfo(file).isFile()) {
            run.message(u"Result file not found <"_s + session.settings.result + u'>');
            return;
        }
        // Prices are read only when they are not loaded yet or the table is inactive. The run is
        // marked busy and in progress, and the data module reports progress through it.
        if (!dm.PricesLoaded || !dm.tbPrices.isActive()) {
            run.setBusy(true);
            run.setInProgress(true);
            run.setStatus(StatusField::Current, u"Reading the prices"_s);
            dm.ProgressBar = &run;
            QString error;
            const bool active = dm.LoadPrices(file, &error);
            // The run is read as stopped if it is no longer in progress when LoadPrices returns.
            // This is read before the flag is reset, and every run state is reset before either
            // early return.
            const bool stopped = !run.inProgress();
            run.setInProgress(false);
            run.setStatus(StatusField::Current, QString());
            run.setBusy(false);
            if (stopped)
                return;
            if (!active) {
                run.message(error.isEmpty() ? u"An error occurred loading game data"_s : error);
                return;
            }
        }
        TfrmPrice list(dm, host.dialogParent());
        // The list is modal, but each chart it asks for opens non-modal beside it.
        QObject::connect(&list, &TfrmPrice::chartRequested, &host,
                         [&host](qint64 id, const QString &name) { ShowChart(host, id, name); });
        list.exec();
    });

    QAction *btnSetup = host.addCommand(u"btnSetup"_s, u"Price setup"_s);
    host.placeCommand(btnSetup, CommandPlace::GameList);
    QObject::connect(btnSetup, &QAction::triggered, &host, [&host] {
        if (host.isBusy())
            return;
        // The dialog writes straight into the session's settings, and only when Save is pressed.
        TfrmSetup dialog(host.session().settings, host.dialogParent());
        dialog.exec();
    });

    // A chart request raised by the host itself opens a chart the same way the price list's
    // request does.
    QObject::connect(&host, &CommandHost::gameChartRequested, &host,
                     [&host](qint64 id, const QString &name) { ShowChart(host, id, name); });
}

} // namespace tabulon::gui
