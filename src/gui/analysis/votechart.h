#pragma once

#include "analysis/votecompare.h"

#include <QDialog>
#include <QList>
#include <QPointF>

class QBarSeries;
class QChart;
class QChartView;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QSlider;

namespace tabulon {
struct Settings;
}

namespace tabulon::gui {

class CommandHost;
class Prompter;

// "Votes chart": the vote histograms of the ticked games side by side, the
// comparison views of two ticked games, their correlation and the summary
// of two or three.
class TfrmVoteChart : public QDialog
{
    Q_OBJECT
public:
    TfrmVoteChart(const Settings &settings, Prompter &prompter, QWidget *parent = nullptr);

    // Adds one game (its histogram read now) to the list.
    void LoadData(const QString &sFile, const QString &sName, int iYear);
    int gameCount() const;

    // The two comparison views; bOrder false takes the second ticked game
    // as game 1.
    void Game1N2(bool bOrder);
    void Game1O2(bool bOrder);
    // The chart's bars as drawn: set label to ten values.
    QList<QPair<QString, QList<int>>> shownBars() const;
    QString footText() const;

signals:
    // "Summary" wrote this text; the command shows it.
    void summaryReady(const QString &text);

private:
    void clbGamesClickCheck(QListWidgetItem *item);
    QList<int> tickedRows() const;
    void updateButtons();
    void addBars(const QString &title, const std::array<int, 11> &bars);
    void compare(bool bOrder, bool only);
    void showCorrelations();
    void btnSummaryClick();

    const Settings &m_settings;
    Prompter &m_prompter;
    QList<TObjectVotes> m_votes; // beside the list's rows
    QListWidget *clbGames = nullptr;
    QChart *m_chart = nullptr;
    QChartView *chaVotes = nullptr;
    QBarSeries *m_bars = nullptr;
    QLabel *labFoot = nullptr;
    QPushButton *btnShowCorr = nullptr;
    QPushButton *btnVotes1N2 = nullptr;
    QPushButton *btnVotes2N1 = nullptr;
    QPushButton *btnVotes1O2 = nullptr;
    QPushButton *btnVotes2O1 = nullptr;
    QPushButton *btnSummary = nullptr;
};

// "Correlation chart": a bubble for every pair of rounded votes that users
// gave the two games, its radius the count divided by the scale slider.
class TfrmCorrChart : public QDialog
{
    Q_OBJECT
public:
    TfrmCorrChart(const Settings &settings, Prompter &prompter, QWidget *parent = nullptr);

    // Fills the chart and writes the matrix to "corr.csv".
    void LoadData(const QString &sGame1, const QString &sFile1, const QString &sGame2,
                  const QString &sFile2);

    struct Bubble
    {
        int x;
        int y;
        double radius; // in units of the vertical axis
    };
    QList<Bubble> bubbles() const { return m_bubbles; }

private:
    void drawBubbles();
    void sizeBubbles();

    const Settings &m_settings;
    Prompter &m_prompter;
    CorrelationMatrix m_matrix;
    QList<Bubble> m_bubbles;
    QChart *m_chart = nullptr;
    QChartView *chaCorr = nullptr;
    QSlider *trbScale = nullptr;
};

// "Votes correlations" in the "Data charts" popup.
void InstallVoteChartCommands(CommandHost &host);

} // namespace tabulon::gui
