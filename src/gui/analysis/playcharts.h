#pragma once

#include "analysis/playstats.h"

#include <QDialog>
#include <QList>

class QButtonGroup;
class QChart;
class QChartView;
class QGraphicsSimpleTextItem;
class QLabel;
class QListWidget;
class QListWidgetItem;

namespace tabulon {
class Downloader;
class RunControl;
struct Session;
} // namespace tabulon

namespace tabulon::gui {

class CommandHost;
class Prompter;

// "Play stats chart": the scores, the winners' scores, scores by number of
// players, or the players who logged most, of the games ticked in the list.
class TfrmPlayStats : public QDialog
{
    Q_OBJECT
public:
    enum DataKind { Score = 0, ScoreWin = 1, ScorePlayers = 2, Users = 3 };

    TfrmPlayStats(Prompter &prompter, const QString &programFolder, QWidget *parent = nullptr);

    // The games to list (each owning its padded ID) and their records.
    void LoadData(const PlayStatsInput &input);
    PlayStatList Data;

    void setKind(DataKind kind);
    DataKind kind() const { return m_kind; }
    // Ticks or unticks the game of that list line.
    void setTicked(int line, bool on);
    QChart *chart() const { return m_chart; }
    QString message() const;

private:
    // One drawn series: its title and bars (or, for "Score + Players", points).
    struct Drawn
    {
        QString title;
        QList<ChartBar> bars;
        QList<ScorePoint> points;
    };

    void tickChanged(QListWidgetItem *item);
    void addGame(const QString &paddedId, const QString &line);
    void removeGame(const QString &line);
    void clearChart();
    void rebuild();
    void placePointLabels();

    DataKind m_kind = Score;
    QList<Drawn> m_drawn;
    QList<QGraphicsSimpleTextItem *> m_pointLabels;
    bool m_bulk = false; // the ticks change without drawing
    QButtonGroup *rgoType = nullptr;
    QListWidget *clbGames = nullptr;
    QChart *m_chart = nullptr;
    QChartView *chaPlays = nullptr;
    QLabel *labMess = nullptr;
};

// "Play dates chart": plays per day over the dates, one line per game.
class TfrmDateChart : public QDialog
{
    Q_OBJECT
public:
    TfrmDateChart(Prompter &prompter, const QString &programFolder, QWidget *parent = nullptr);

    // Adds one line; the third line of the chart is blue.
    void LoadData(const DateSeries &series);
    void LoadData(const QString &sFile, const QString &sName);
    void Legend(bool bFlag);
    // Fits the axes to every point added.
    void finish();
    QChart *chart() const { return m_chart; }

private:
    QChart *m_chart = nullptr;
    QChartView *chaDates = nullptr;
    QList<DateSeries> m_series;
};

// The three commands: "Play stats" and "Playing dates" (the game list's
// play files as charts) and "Play" (the plays of a year).
void Playstats1Click(Session &session, Prompter &prompter, QWidget *parent);
void actChartDateExecute(Session &session, Prompter &prompter, QWidget *parent);
// True when the loader should run next ("Auto load games").
bool btnAllPlayClick(Session &session, RunControl &run, Downloader &downloader, Prompter &prompter,
                     QWidget *parent);

void InstallPlayCommands(CommandHost &host);

} // namespace tabulon::gui
