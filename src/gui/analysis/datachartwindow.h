#pragma once

#include "analysis/datachart.h"
#include "analysis/historychart.h"

#include <QDialog>
#include <QHash>
#include <QList>
#include <QStringList>

class QAbstractSeries;
class QButtonGroup;
class QChart;
class QChartView;
class QCheckBox;
class QComboBox;
class QGraphicsSimpleTextItem;
class QLineEdit;
class QPushButton;

namespace tabulon {
struct Settings;
}

namespace tabulon::gui {

class CommandHost;
class Prompter;

// "Data chart": one column of the game list against another, as points
// (numbers) or per category as bars or a pie; every plot also writes its
// data to a "chart_" file in the CSV folder.
class TfrmDataChart : public QDialog
{
    Q_OBJECT
public:
    TfrmDataChart(const Settings &settings, Prompter &prompter, QWidget *parent = nullptr);

    void LoadGames(const QString &sPara);
    // What the chart holds, for the tests: one entry per series, its title
    // and "label=value" per point (numbers mode: "label=x;y").
    QList<QPair<QString, QStringList>> shownSeries() const;
    // The mark texts drawn on the chart, in series and point order.
    QStringList shownMarks() const;
    QChart *chart() const { return chaLocal; }

private:
    void btnPlotChartClick();
    void btnClearChartClick();
    void applyInverted();
    void applyRanges();
    void placeMarks();
    ChartMarks marks() const;
    enum class Kind { None, Points, Bars, Pie };
    void startKind(Kind kind);

    const Settings &m_settings;
    Prompter &m_prompter;
    QStringList slGames;
    Kind m_kind = Kind::None;
    // The bars' categories in axis order, and the labels on points and bars.
    QStringList m_categories;
    QHash<QString, qsizetype> m_categoryIndex;
    struct Mark
    {
        QAbstractSeries *series;
        QPointF at;
        QGraphicsSimpleTextItem *item;
        int barSet = -1; // the set of a bar: its place beside the other sets
    };
    QList<Mark> m_marks;
    // The data ranges of the value axes, before the range fields apply.
    double m_xLow = 0, m_xHigh = 1, m_yLow = 0, m_yHigh = 1;

    QChart *chaLocal = nullptr;
    QChartView *m_view = nullptr;
    QComboBox *cboHoriz = nullptr;
    QComboBox *cboVert = nullptr;
    QCheckBox *cboNumbers = nullptr;
    QCheckBox *cboHorInv = nullptr;
    QCheckBox *cboVerInv = nullptr;
    QCheckBox *cboUserVote = nullptr;
    QCheckBox *cboPieChart = nullptr;
    QLineEdit *edtHorMin = nullptr;
    QLineEdit *edtHorMax = nullptr;
    QLineEdit *edtVerMin = nullptr;
    QLineEdit *edtVerMax = nullptr;
    QButtonGroup *rgoSort = nullptr;
    QButtonGroup *rgoMarks = nullptr;
};

// "History chart": how many games the user owned over time.
class TfrmHistChart : public QDialog
{
    Q_OBJECT
public:
    TfrmHistChart(Prompter &prompter, QWidget *parent = nullptr);
    void UpdateChart(const OwnedHistory &history);
    QList<HistoryPoint> points() const { return m_points; }

private:
    QChart *m_chart = nullptr;
    QChartView *m_view = nullptr;
    QList<HistoryPoint> m_points;
};

// "Custom chart" and "Buying history" in the "Data charts" popup.
void InstallDataChartCommands(CommandHost &host);

} // namespace tabulon::gui
