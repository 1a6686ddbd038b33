/*
 * Two chart dialogs and the commands that open them. TfrmPlayStats lists the games with tick
 * boxes; ticking one calls addGame, which appends one or two Drawn entries for the current kind,
 * and rebuild then removes every series, axis and point label and draws all entries again.
 * Changing the kind or pressing Clear unticks everything with m_bulk set, so tickChanged ignores
 * those changes. TfrmDateChart adds one line series per LoadData call; finish must follow the last
 * call, because it builds one date axis and one count axis over every loaded point. Each command
 * first refuses an empty game list, then gathers data from the CSV folder and shows its window
 * modally.
 */
#include "analysis/playcharts.h"

#include "analysis/chartpicture.h"

#include "commandhost.h"
#include "common/runcontrol.h"
#include "common/textfile.h"
#include "common/textutil.h"
#include "controls.h"
#include "loader/sidefiles.h"
#include "prompter.h"
#include "site/downloader.h"
#include "state/session.h"

#include <QAction>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QButtonGroup>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QDateTimeAxis>
#include <QGraphicsSimpleTextItem>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScatterSeries>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <map>

using namespace Qt::StringLiterals;

namespace tabulon::gui {

namespace {

// A count axis from 0: one label per whole number while they are few, so
// no label repeats a rounded value.
void CountAxis(QValueAxis *axis, int highest)
{
    // Labels are whole numbers. A highest count of 4 gives range 0..4 with ticks at 0 through 4; a
    // highest of 0 gives 0..1 with 2 ticks.
    axis->setLabelFormat(u"%d"_s);
    axis->setRange(0, std::max(1, highest));
    if (highest <= 10)
        axis->setTickCount(std::max(1, highest) + 1);
    else
        axis->applyNiceNumbers();
}

// Many scores leave each label little room: smaller and whole rather than
// cut to dots.
void FitLabels(QAbstractAxis *axis, qsizetype labels)
{
    axis->setTruncateLabels(false);
    // Past 25 labels the font shrinks to 75% but not below 6 points, so 9 points becomes 6.75.
    if (labels > 25) {
        QFont font = axis->labelsFont();
        font.setPointSizeF(std::max(6.0, font.pointSizeF() * 0.75));
        axis->setLabelsFont(font);
    }
}

void RemoveAxes(QChart *chart)
{
    // removeAxis hands the axis back to the caller, hence the delete.
    for (QAbstractAxis *axis : chart->axes()) {
        chart->removeAxis(axis);
        delete axis;
    }
}

} // namespace

// --- "Play stats chart" --------------------------------------------------------------------

TfrmPlayStats::TfrmPlayStats(Prompter &prompter, const QString &programFolder, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"frmPlayStats"_s);
    setWindowTitle(u"Play stats chart"_s);

    auto *typeBox = new QGroupBox(u"Data"_s, this);
    typeBox->setObjectName(u"rgoType"_s);
    rgoType = new QButtonGroup(this);
    auto *typeLayout = new QVBoxLayout(typeBox);
    // Each button's id is its position in this list and is cast to DataKind, so this order must
    // match DataKind's values.
    const QStringList kinds{u"Score"_s, u"Score (win)"_s, u"Score + Players"_s, u"Users"_s};
    for (int i = 0; i < kinds.size(); ++i) {
        auto *radio = new QRadioButton(kinds[i], typeBox);
        radio->setObjectName(u"rgoType%1"_s.arg(i));
        rgoType->addButton(radio, i);
        typeLayout->addWidget(radio);
    }
    rgoType->button(Score)->setChecked(true);
    connect(rgoType, &QButtonGroup::idClicked, this,
            [this](int id) { setKind(static_cast<DataKind>(id)); });

    clbGames = new QListWidget(this);
    clbGames->setObjectName(u"clbGames"_s);
    connect(clbGames, &QListWidget::itemChanged, this, &TfrmPlayStats::tickChanged);

    m_chart = new QChart;
    m_chart->legend()->hide();
    chaPlays = new QChartView(m_chart, this);
    chaPlays->setObjectName(u"chaPlays"_s);
    chaPlays->setRenderHint(QPainter::Antialiasing);
    chaPlays->setMinimumSize(560, 380);
    // Point labels are child items in chart coordinates, so they are placed again whenever the
    // plot area moves or resizes.
    connect(m_chart, &QChart::plotAreaChanged, this, &TfrmPlayStats::placePointLabels);

    labMess = new QLabel(this);
    labMess->setObjectName(u"labMess"_s);

    QPushButton *close = controls::pushButton(u"btnClose"_s, u"Close"_s, this);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    QPushButton *clear = controls::pushButton(u"btnClear"_s, u"Clear chart"_s, this);
    connect(clear, &QPushButton::clicked, this, [this] {
        clearChart();
        // The ticks stay; clearing only empties the drawing.
        m_bulk = true;
        for (int i = 0; i < clbGames->count(); ++i)
            clbGames->item(i)->setCheckState(Qt::Unchecked);
        m_bulk = false;
    });

    auto *left = new QVBoxLayout;
    left->addWidget(typeBox);
    left->addWidget(clbGames, 1);
    auto *right = new QVBoxLayout;
    right->addWidget(chaPlays, 1);
    right->addWidget(labMess);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(clear);
    AddChartPictureButtons(buttons, this, chaPlays, prompter, programFolder + u"playstats.png"_s);
    buttons->addStretch();
    buttons->addWidget(close);
    right->addLayout(buttons);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addLayout(right, 1);
    resize(1000, 600);
}

void TfrmPlayStats::LoadData(const PlayStatsInput &input)
{
    // Kept for the RecordsOf lookups each tick makes.
    Data = input.data;
    // Items are added with m_bulk set, so the initial unticked state cannot reach tickChanged.
    m_bulk = true;
    for (const PlayStatGame &game : input.games) {
        auto *item = new QListWidgetItem(game.line, clbGames);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        // The game's padded id rides in UserRole; tickChanged reads it back for addGame.
        item->setData(Qt::UserRole, game.paddedId);
    }
    m_bulk = false;
}

void TfrmPlayStats::setKind(DataKind kind)
{
    m_kind = kind;
    // When the kind is set from code, the matching radio is checked too; it is left alone when
    // already checked.
    if (QAbstractButton *radio = rgoType->button(kind); radio && !radio->isChecked())
        radio->setChecked(true);
    // Bars and scatter points cannot share a chart, so a kind change drops every drawn game and
    // unticks them all.
    clearChart();
    m_bulk = true;
    for (int i = 0; i < clbGames->count(); ++i)
        clbGames->item(i)->setCheckState(Qt::Unchecked);
    m_bulk = false;
}

void TfrmPlayStats::setTicked(int line, bool on)
{
    // This goes through itemChanged, so it draws or removes exactly as a user tick would; an
    // out-of-range line does nothing.
    if (QListWidgetItem *item = clbGames->item(line))
        item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

QString TfrmPlayStats::message() const
{
    return labMess->text();
}

void TfrmPlayStats::tickChanged(QListWidgetItem *item)
{
    if (m_bulk)
        return;
    if (item->checkState() == Qt::Checked)
        addGame(item->data(Qt::UserRole).toString(), item->text());
    else
        removeGame(item->text());
}

void TfrmPlayStats::addGame(const QString &paddedId, const QString &line)
{
    // A title already drawn is not drawn a second time.
    if (std::any_of(m_drawn.cbegin(), m_drawn.cend(),
                    [&](const Drawn &d) { return d.title == line; }))
        return;
    const QList<TObjectPlayStat> records = RecordsOf(Data, paddedId);
    switch (m_kind) {
    case Score:
        m_drawn.append({line, ScoreBars(records, false), {}});
        labMess->setText(ScoreMessage(SummariseScores(records, false)));
        break;
    case ScoreWin:
        m_drawn.append({line, ScoreBars(records, false), {}});
        // Score (win) draws two bar sets, all plays and wins only. The second is titled with "
        // (win)", which removeGame also matches. The message always describes the game added last,
        // and Users leaves the previous message in place.
        m_drawn.append({line + u" (win)"_s, ScoreBars(records, true), {}});
        labMess->setText(ScoreMessage(SummariseScores(records, true)));
        break;
    case ScorePlayers:
        m_drawn.append({line, {}, ScorePlayerPoints(records)});
        labMess->setText(ScoreMessage(SummariseScores(records, false)));
        break;
    case Users:
        m_drawn.append({line, UserBars(records), {}});
        break;
    }
    rebuild();
}

void TfrmPlayStats::removeGame(const QString &line)
{
    m_drawn.removeIf(
        [&](const Drawn &d) { return d.title == line || d.title == line + u" (win)"_s; });
    rebuild();
}

void TfrmPlayStats::clearChart()
{
    m_drawn.clear();
    rebuild();
    labMess->clear();
}

void TfrmPlayStats::rebuild()
{
    // Point labels are children of the chart and are deleted here explicitly.
    qDeleteAll(m_pointLabels);
    m_pointLabels.clear();
    m_chart->removeAllSeries();
    RemoveAxes(m_chart);
    // The legend shows only with more than one entry, so one game in Score (win) already shows it.
    m_chart->legend()->setVisible(m_drawn.size() > 1);
    if (m_drawn.isEmpty())
        return;

    if (m_kind == ScorePlayers) {
        auto *x = new QCategoryAxis;
        auto *y = new QCategoryAxis;
        x->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
        y->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
        x->setTitleText(u"Score"_s);
        y->setTitleText(u"Players"_s);
        // Ordered maps collect each distinct score and player count once, sorted. Each value
        // becomes a category label placed at that value.
        std::map<int, bool> scores, players;
        for (const Drawn &d : m_drawn)
            for (const ScorePoint &p : d.points)
                scores[p.score] = players[p.players] = true;
        for (const auto &[value, unused] : scores)
            x->append(QString::number(value), value);
        for (const auto &[value, unused] : players)
            y->append(QString::number(value), value);
        // A little room around the outermost points, so none sits on the frame.
        if (!scores.empty()) {
            const int low = scores.begin()->first, high = scores.rbegin()->first;
            // The padding is a twentieth of the score span, and at least 1. Scores 10..90 give pad
            // 4 and range 6..94; a single score 50 gives 49..51.
            const int pad = std::max(1, (high - low) / 20);
            x->setRange(low - pad, high + pad);
        }
        if (!players.empty())
            y->setRange(players.begin()->first - 1, players.rbegin()->first + 1);
        FitLabels(x, qsizetype(scores.size()));
        m_chart->addAxis(x, Qt::AlignBottom);
        m_chart->addAxis(y, Qt::AlignLeft);
        for (const Drawn &d : m_drawn) {
            auto *series = new QScatterSeries;
            series->setName(d.title);
            series->setMarkerSize(14);
            for (const ScorePoint &p : d.points)
                series->append(p.score, p.players);
            m_chart->addSeries(series);
            series->attachAxis(x);
            series->attachAxis(y);
            for (const ScorePoint &p : d.points) {
                auto *label = new QGraphicsSimpleTextItem(QString::number(p.count), m_chart);
                // Slot 0 holds the point and slot 1 its series, for placePointLabels to map the
                // point to the screen.
                label->setData(0, QPointF(p.score, p.players));
                label->setData(1, QVariant::fromValue<void *>(series));
                m_pointLabels.append(label);
            }
        }
        placePointLabels();
        return;
    }

    // Bars: every game's bars over the labels of them all.
    QStringList categories;
    // Users keeps labels in first-seen order. The other kinds sort them numerically by
    // zero-padding to 8 characters, so "9" comes before "10"; equal labels merge.
    if (m_kind == Users) {
        for (const Drawn &d : m_drawn)
            for (const ChartBar &bar : d.bars)
                if (!categories.contains(bar.label))
                    categories.append(bar.label);
    } else {
        std::map<QString, QString> ordered; // padded score -> label
        for (const Drawn &d : m_drawn)
            for (const ChartBar &bar : d.bars)
                ordered[PadLeft(bar.label, 8, u"0"_s)] = bar.label;
        for (const auto &[padded, label] : ordered)
            categories.append(label);
    }
    auto *series = new QBarSeries;
    for (const Drawn &d : m_drawn) {
        auto *set = new QBarSet(d.title);
        for (const QString &category : categories) {
            const auto it = std::find_if(d.bars.cbegin(), d.bars.cend(),
                                         [&](const ChartBar &b) { return b.label == category; });
            *set << (it == d.bars.cend() ? 0 : it->value);
        }
        series->append(set);
    }
    m_chart->addSeries(series);
    auto *x = new QBarCategoryAxis;
    x->append(categories);
    x->setLabelsAngle(-90);
    FitLabels(x, categories.size());
    auto *y = new QValueAxis;
    // Starting at 1 keeps the axis at least 0..1 when every value is 0.
    int highest = 1;
    for (const Drawn &d : m_drawn)
        for (const ChartBar &bar : d.bars)
            highest = std::max(highest, bar.value);
    CountAxis(y, highest);
    m_chart->addAxis(x, Qt::AlignBottom);
    m_chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(x);
    series->attachAxis(y);
}

void TfrmPlayStats::placePointLabels()
{
    for (QGraphicsSimpleTextItem *label : std::as_const(m_pointLabels)) {
        auto *series = static_cast<QAbstractSeries *>(label->data(1).value<void *>());
        const QPointF at = m_chart->mapToPosition(label->data(0).toPointF(), series);
        // The label sits 9 pixels right of its point and just above it.
        label->setPos(at + QPointF(9, -label->boundingRect().height() - 2));
    }
}

// --- "Play dates chart" --------------------------------------------------------------------

TfrmDateChart::TfrmDateChart(Prompter &prompter, const QString &programFolder, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"frmDateChart"_s);
    setWindowTitle(u"Play dates chart"_s);
    m_chart = new QChart;
    m_chart->legend()->hide();
    chaDates = new QChartView(m_chart, this);
    chaDates->setObjectName(u"chaDates"_s);
    chaDates->setRenderHint(QPainter::Antialiasing);
    QPushButton *close = controls::pushButton(u"btnClose"_s, u"Close"_s, this);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto *buttons = new QHBoxLayout;
    AddChartPictureButtons(buttons, this, chaDates, prompter, programFolder + u"playdates.png"_s);
    buttons->addStretch();
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(chaDates, 1);
    layout->addLayout(buttons);
    resize(1000, 600);
}

void TfrmDateChart::LoadData(const DateSeries &data)
{
    // Kept so finish can find the date and count range over all series.
    m_series.append(data);
    auto *series = new QLineSeries;
    series->setName(data.name);
    for (const auto &[date, plays] : data.points)
        series->append(double(date.startOfDay().toMSecsSinceEpoch()), plays);
    m_chart->addSeries(series);
    // Only the third series loaded is coloured blue; the others keep the theme's colours.
    if (m_chart->series().size() == 3)
        series->setColor(Qt::blue);
}

void TfrmDateChart::LoadData(const QString &sFile, const QString &sName)
{
    // Dates are read against today's date.
    LoadData(DateSeries{sName, ReadPlayDates(sFile, QDate::currentDate())});
}

void TfrmDateChart::Legend(bool bFlag)
{
    m_chart->legend()->setVisible(bFlag);
}

void TfrmDateChart::finish()
{
    // Old axes are removed first, so calling finish again does not stack axes.
    RemoveAxes(m_chart);
    auto *x = new QDateTimeAxis;
    x->setFormat(u"yyyy-MM-dd"_s);
    x->setLabelsAngle(-90);
    auto *y = new QValueAxis;
    QDate first, last;
    int highest = 1;
    for (const DateSeries &s : std::as_const(m_series))
        for (const auto &[date, plays] : s.points) {
            first = first.isValid() ? std::min(first, date) : date;
            last = last.isValid() ? std::max(last, date) : date;
            highest = std::max(highest, plays);
        }
    if (first.isValid())
        x->setRange(first.addDays(-1).startOfDay(), last.addDays(1).startOfDay());
    CountAxis(y, highest);
    m_chart->addAxis(x, Qt::AlignBottom);
    m_chart->addAxis(y, Qt::AlignLeft);
    // Every series shares the same two axes.
    for (QAbstractSeries *series : m_chart->series()) {
        series->attachAxis(x);
        series->attachAxis(y);
    }
}

// --- the commands --------------------------------------------------------------------------

void Playstats1Click(Session &session, Prompter &prompter, QWidget *parent)
{
    if (session.slResult.isEmpty()) {
        prompter.message(parent, u"The game list is empty"_s);
        return;
    }
    // Cleared first, so a gather without data leaves the session with no play stats.
    session.slPlayStats.clear();
    PlayStatsInput input = GatherPlayStats(session.slResult, CsvFolder(session.settings));
    if (input.data.isEmpty()) {
        prompter.message(parent, u"Insufficient data"_s);
        return;
    }
    session.slPlayStats = input.data;
    TfrmPlayStats window(prompter, session.programFolder, parent);
    window.LoadData(input);
    window.exec();
}

void actChartDateExecute(Session &session, Prompter &prompter, QWidget *parent)
{
    if (session.slResult.isEmpty()) {
        prompter.message(parent, u"The game list is empty"_s);
        return;
    }
    const QList<DateSeries> series =
        GatherPlayDates(session.slResult, CsvFolder(session.settings), QDate::currentDate());
    if (series.isEmpty()) {
        prompter.message(parent, u"Insufficient data"_s);
        return;
    }
    TfrmDateChart window(prompter, session.programFolder, parent);
    for (const DateSeries &s : series)
        window.LoadData(s);
    // The legend shows only when more than one series was gathered.
    window.Legend(series.size() > 1);
    window.finish();
    window.exec();
}

bool btnAllPlayClick(Session &session, RunControl &run, Downloader &downloader, Prompter &prompter,
                     QWidget *parent)
{
    bool ok = false;
    const QString answer = prompter.askText(parent, u"Download all the plays of a year"_s,
                                            u"Insert year"_s, QString(), &ok);
    const auto year = ParseInteger(answer);
    // A cancelled prompt or an answer ParseInteger rejects ends here, with no download and no
    // reload.
    if (!ok || !year)
        return false;
    PlaysYearOutcome outcome;
    // Preset so that when RunPlaysYear throws, the return value still follows the auto_load
    // setting.
    outcome.startLoad = session.settings.auto_load;
    try {
        outcome = RunPlaysYear(session, run, downloader, *year);
    } catch (const DownloadError &e) {
        prompter.message(parent, e.message(), MessageKind::Error);
        return outcome.startLoad;
    }
    if (outcome.status == PlaysYearOutcome::Status::Done)
        run.setStatus(StatusField::Current, u"File "_s + outcome.file + u" saved"_s);
    else if (outcome.status == PlaysYearOutcome::Status::Failed)
        prompter.message(parent,
                         u"The file "_s + outcome.file + u" was not written: "_s + outcome.error,
                         MessageKind::Error);
    // True only when the outcome asks for a load and the run was not stopped; the command then
    // reloads the games.
    return outcome.startLoad && outcome.status != PlaysYearOutcome::Status::Stopped;
}

void InstallPlayCommands(CommandHost &host)
{
    QAction *stats = host.addCommand(u"actPlayStats"_s, u"Play stats"_s);
    DataChartsMenu(host)->addAction(stats);
    QObject::connect(stats, &QAction::triggered, &host, [&host] {
        // Every command here does nothing while the host is busy.
        if (!host.isBusy())
            Playstats1Click(host.session(), host.prompter(), host.dialogParent());
    });
    QAction *dates = host.addCommand(u"actChartDate"_s, u"Playing dates"_s);
    DataChartsMenu(host)->addAction(dates);
    QObject::connect(dates, &QAction::triggered, &host, [&host] {
        if (!host.isBusy())
            actChartDateExecute(host.session(), host.prompter(), host.dialogParent());
    });
    QAction *year = host.addCommand(u"btnAllPlay"_s, u"Play"_s, QString(),
                                    u"Download all the plays of a year"_s);
    host.placeCommand(year, CommandPlace::GameList);
    QObject::connect(year, &QAction::triggered, &host, [&host] {
        if (host.isBusy())
            return;
        if (btnAllPlayClick(host.session(), host.runControl(), host.downloader(), host.prompter(),
                            host.dialogParent()))
            host.loadGames();
    });
    // Only in the extended mode.
    QObject::connect(&host, &CommandHost::settingsShown, year,
                     [&host, year] { controls::showCommand(year, host.session().settings.full); });
    // Sets the initial visibility; the connection above sets it again each time the settings are
    // shown.
    controls::showCommand(year, host.session().settings.full);
}

} // namespace tabulon::gui
