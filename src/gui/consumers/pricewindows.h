#pragma once

#include "consumers/prices.h"

#include <QDialog>
#include <QList>
#include <QSortFilterProxyModel>

#include <array>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableView;

class QChartView;
class QChart;

namespace tabulon {
class TDM;
struct Settings;
} // namespace tabulon

namespace tabulon::gui {

class CommandHost;

// The price list's rows whose name holds the filter (upper case both).
class PriceFilterModel : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    void setNameFilter(const QString &upperCased);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

private:
    QString m_filter;
};

// "Price list": the prices table with its total, sortable by a click on a
// column title, filtered by name; a row opens the game's price history.
class TfrmPrice : public QDialog
{
    Q_OBJECT
public:
    TfrmPrice(TDM &dm, QWidget *parent = nullptr);

signals:
    void chartRequested(qint64 id, const QString &name);

private:
    void sortBy(int column);
    void filterChanged(const QString &text);
    void showChart();

    TDM &m_dm;
    PriceFilterModel *m_proxy = nullptr;
    int m_sortColumn = -1;
    bool m_descending = false;
    QTableView *grdPrices = nullptr;
    QLineEdit *edtFilter = nullptr;
    QPushButton *btnClearFilter = nullptr;
    QPushButton *btnChart = nullptr;
    QLabel *labPrice = nullptr;
    QLabel *labCount = nullptr;
};

// "Setup": the five currencies with their factors and the price period.
class TfrmSetup : public QDialog
{
    Q_OBJECT
public:
    TfrmSetup(Settings &settings, QWidget *parent = nullptr);

private:
    void save();

    Settings &m_settings;
    std::array<QLineEdit *, 5> edtCurr{};
    std::array<QLineEdit *, 5> edtConv{};
    QButtonGroup *m_prices = nullptr;
    QSpinBox *speDays = nullptr;
};

// "Price history": one game's sales as a line over the dates.
class TfrmChart : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmChart(QWidget *parent = nullptr);
    void SetTitle(const QString &title);
    void SetCurrency(const QString &currency);
    void AddValue(const QDateTime &date, double amount);
    // Fits the axes to the points added.
    void finish();
    QChart *chart() const { return m_chart; }

private:
    QChart *m_chart = nullptr;
    QChartView *m_view = nullptr;
    QList<PricePoint> m_points;
};

// "Price l&ist", "Price setup" and the price history of a double-clicked game.
void InstallPriceCommands(CommandHost &host);
// Opens the price history of one game without blocking the window; a
// message instead when there is none.
void ShowChart(CommandHost &host, qint64 iID, const QString &sName);

} // namespace tabulon::gui
