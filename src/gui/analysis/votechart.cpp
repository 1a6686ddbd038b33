/*
 * Draws vote histograms of games from the result list and compares them. TfrmVoteChart lists the
 * games with check boxes and keeps one vote record per list row in m_votes, in the same order as
 * the rows. Ticking a game adds its bars for votes 1 to 10, and unticking removes them.
 * updateButtons then rescales the count axis and enables the comparison buttons, which need
 * exactly two ticks, and Summary, which needs two or three. A comparison replaces all bars with
 * one computed set and a foot text. TfrmCorrChart draws one bubble for each non-zero cell of the
 * vote matrix of two games, sized from the slider, and writes the matrix lines to a file.
 */
#include "analysis/votechart.h"

#include "analysis/chartpicture.h"
#include "commandhost.h"
#include "common/runcontrol.h"
#include "common/textfile.h"
#include "consumers/viewwindow.h"
#include "controls.h"
#include "prompter.h"
#include "settings/settings.h"
#include "state/session.h"

#include <QAction>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScatterSeries>
#include <QSlider>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tabulon::gui {

// --- the votes chart ----------------------------------------------------------------------

TfrmVoteChart::TfrmVoteChart(const Settings &settings, Prompter &prompter, QWidget *parent)
    : QDialog(parent), m_settings(settings), m_prompter(prompter)
{
    setObjectName(u"frmVoteChart"_s);
    setWindowTitle(u"Votes chart"_s);
    setWindowFlag(Qt::WindowMaximizeButtonHint);

    clbGames = new QListWidget(this);
    clbGames->setObjectName(u"clbGames"_s);
    // itemChanged fires for any change to an item, including check changes; the handler acts only
    // when the tick and the shown bars disagree.
    connect(clbGames, &QListWidget::itemChanged, this, &TfrmVoteChart::clbGamesClickCheck);

    chaVotes = NewChartView(u"chaVotes"_s, this);
    m_chart = chaVotes->chart();
    m_bars = new QBarSeries;
    m_bars->setLabelsVisible(true);
    // Each bar's count is drawn inside the end of the bar.
    m_bars->setLabelsPosition(QAbstractBarSeries::LabelsInsideEnd);
    m_chart->addSeries(m_bars);
    auto *votes = new QBarCategoryAxis;
    // The categories are "1" to "10", one for each vote, matching entries 1 to 10 of a bar array.
    for (int k = 1; k <= 10; ++k)
        votes->append(QString::number(k));
    m_chart->addAxis(votes, Qt::AlignBottom);
    m_bars->attachAxis(votes);
    auto *counts = new QValueAxis;
    counts->setLabelFormat(u"%d"_s);
    m_chart->addAxis(counts, Qt::AlignLeft);
    m_bars->attachAxis(counts);
    labFoot = new QLabel(this);
    labFoot->setObjectName(u"labFoot"_s);
    labFoot->setAlignment(Qt::AlignCenter);
    labFoot->setWordWrap(true);
    labFoot->hide();
    // The foot belongs to the picture that is copied or saved.
    auto *picture = new QWidget(this);
    picture->setObjectName(u"pnlPicture"_s);
    // The panel paints its own background, so the part behind the foot label is filled in as well.
    picture->setAutoFillBackground(true);
    auto *pictureLayout = new QVBoxLayout(picture);
    pictureLayout->setContentsMargins(0, 0, 0, 4);
    pictureLayout->addWidget(chaVotes, 1);
    pictureLayout->addWidget(labFoot);

    btnShowCorr = controls::pushButton(u"btnShowCorr"_s, u"Show correlations"_s, this);
    btnVotes1N2 = controls::pushButton(u"btnVotes1N2"_s, u"Votes 1 (not 2)"_s, this);
    btnVotes2N1 = controls::pushButton(u"btnVotes2N1"_s, u"Votes 2 (not 1)"_s, this);
    btnVotes1O2 = controls::pushButton(u"btnVotes1O2"_s, u"Votes 1 (only 2)"_s, this);
    btnVotes2O1 = controls::pushButton(u"btnVotes2O1"_s, u"Votes 2 (only 1)"_s, this);
    btnSummary = controls::pushButton(u"btnSummary"_s, u"Summary"_s, this);
    connect(btnShowCorr, &QPushButton::clicked, this, &TfrmVoteChart::showCorrelations);
    connect(btnVotes1N2, &QPushButton::clicked, this, [this] { Game1N2(true); });
    connect(btnVotes2N1, &QPushButton::clicked, this, [this] { Game1N2(false); });
    connect(btnVotes1O2, &QPushButton::clicked, this, [this] { Game1O2(true); });
    connect(btnVotes2O1, &QPushButton::clicked, this, [this] { Game1O2(false); });
    connect(btnSummary, &QPushButton::clicked, this, &TfrmVoteChart::btnSummaryClick);
    auto *btnClose = controls::pushButton(u"btnClose"_s, u"Close"_s, this);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);

    auto *side = new QVBoxLayout;
    side->addWidget(clbGames, 1);
    for (QPushButton *b :
         {btnShowCorr, btnVotes1N2, btnVotes2N1, btnVotes1O2, btnVotes2O1, btnSummary})
        side->addWidget(b);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    AddChartPictureButtons(bottom, this, picture, prompter, u"votes.png"_s);
    bottom->addWidget(btnClose);
    auto *right = new QVBoxLayout;
    right->addWidget(picture, 1);
    right->addLayout(bottom);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(side, 1);
    layout->addLayout(right, 3);
    resize(1000, 600);
    // No bars are shown yet, so every action button starts disabled and the count axis runs from 0
    // to 1.
    updateButtons();
}

void TfrmVoteChart::LoadData(const QString &sFile, const QString &sName, int iYear)
{
    QStringList lines;
    for (int i = 0; i < clbGames->count(); ++i)
        lines.append(clbGames->item(i)->text());
    // The vote record is appended in step with the list item below, which keeps list row i paired
    // with m_votes[i].
    m_votes.append(LoadVoteHistogram(sFile));
    // Blocking signals keeps itemChanged from firing while the new item is added and left
    // unticked, so loading draws nothing.
    const QSignalBlocker quiet(clbGames);
    auto *item = new QListWidgetItem(VoteGameLine(lines, sName, iYear), clbGames);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
}

int TfrmVoteChart::gameCount() const
{
    return clbGames->count();
}

QList<int> TfrmVoteChart::tickedRows() const
{
    QList<int> rows;
    for (int i = 0; i < clbGames->count(); ++i)
        if (clbGames->item(i)->checkState() == Qt::Checked)
            rows.append(i);
    return rows;
}

void TfrmVoteChart::addBars(const QString &title, const std::array<int, 11> &bars)
{
    auto *set = new QBarSet(title);
    // Entry 0 of the array is skipped; entries 1 to 10 become the ten bars.
    for (int k = 1; k <= 10; ++k)
        set->append(bars[size_t(k)]);
    m_bars->append(set);
    // The labels of bars added after the series showed are made only when
    // the labels are switched on again.
    m_bars->setLabelsVisible(false);
    m_bars->setLabelsVisible(true);
}

void TfrmVoteChart::clbGamesClickCheck(QListWidgetItem *item)
{
    const QString title = item->text();
    QBarSet *found = nullptr;
    // A bar set is found by its label, which is the text of the list line that added it.
    for (QBarSet *set : m_bars->barSets())
        if (set->label() == title)
            found = set;
    const bool ticked = item->checkState() == Qt::Checked;
    if (ticked && !found)
        addBars(title, m_votes.at(clbGames->row(item)).arVotes);
    else if (!ticked && found)
        m_bars->remove(found);
    updateButtons();
}

void TfrmVoteChart::updateButtons()
{
    // The legend is shown only when two or more sets are drawn.
    m_chart->legend()->setVisible(m_bars->count() > 1);
    double high = 0;
    for (QBarSet *set : m_bars->barSets())
        for (int k = 0; k < set->count(); ++k)
            high = std::max(high, set->at(k));
    if (auto *counts = qobject_cast<QValueAxis *>(m_chart->axes(Qt::Vertical).value(0))) {
        // The tallest bar sets the top of the axis, and applyNiceNumbers then widens it to round
        // tick values. With no bars the range is 0 to 1.
        counts->setRange(0, high > 0 ? high : 1);
        counts->applyNiceNumbers();
    }
    const qsizetype ticked = tickedRows().size();
    for (QPushButton *b : {btnShowCorr, btnVotes1N2, btnVotes2N1, btnVotes1O2, btnVotes2O1})
        b->setEnabled(ticked == 2);
    btnSummary->setEnabled(ticked == 2 || ticked == 3);
    // Any change hides and clears the foot, because it describes only a comparison.
    labFoot->hide();
    labFoot->clear();
}

void TfrmVoteChart::compare(bool bOrder, bool only)
{
    const QList<int> rows = tickedRows();
    // A comparison needs exactly two ticked rows; any other number leaves the chart as it is.
    if (rows.size() != 2)
        return;
    // The ticked rows come in list order, so bOrder true puts the upper game first and false swaps
    // the two games.
    const int first = bOrder ? rows[0] : rows[1];
    const int second = bOrder ? rows[1] : rows[0];
    const QString game1 = clbGames->item(first)->text();
    const QString game2 = clbGames->item(second)->text();
    const VoteComparison c = CompareVotes(m_votes[first].Filename, m_votes[second].Filename, only);
    // Every bar set is removed, including those of the ticked games, but the ticks themselves
    // stay.
    m_bars->clear();
    addBars(game1, c.bars);
    // updateButtons clears the foot, so it must run before the foot text is set below.
    updateButtons();
    m_chart->legend()->hide();
    labFoot->setText(ComparisonFootText(game1, game2, only, c));
    labFoot->show();
}

void TfrmVoteChart::Game1N2(bool bOrder)
{
    compare(bOrder, false);
}

void TfrmVoteChart::Game1O2(bool bOrder)
{
    compare(bOrder, true);
}

QList<QPair<QString, QList<int>>> TfrmVoteChart::shownBars() const
{
    QList<QPair<QString, QList<int>>> out;
    for (QBarSet *set : m_bars->barSets()) {
        QList<int> values;
        for (int k = 0; k < set->count(); ++k)
            values.append(int(set->at(k)));
        out.append({set->label(), values});
    }
    return out;
}

QString TfrmVoteChart::footText() const
{
    // A hidden foot gives an empty string, so a stale text is never returned.
    return labFoot->isHidden() ? QString() : labFoot->text();
}

void TfrmVoteChart::showCorrelations()
{
    const QList<int> rows = tickedRows();
    if (rows.size() != 2)
        return;
    TfrmCorrChart corr(m_settings, m_prompter, this);
    // The upper ticked game goes on the horizontal axis and the lower one on the vertical axis.
    corr.LoadData(clbGames->item(rows[0])->text(), m_votes[rows[0]].Filename,
                  clbGames->item(rows[1])->text(), m_votes[rows[1]].Filename);
    corr.exec();
}

void TfrmVoteChart::btnSummaryClick()
{
    QStringList names;
    QStringList files;
    for (int row : tickedRows()) {
        names.append(clbGames->item(row)->text());
        files.append(m_votes[row].Filename);
    }
    // This repeats the Summary button's rule of two or three ticked games.
    if (names.size() < 2 || names.size() > 3)
        return;
    emit summaryReady(VoteSummary(names, files, m_settings.full));
}

// --- the correlation chart ----------------------------------------------------------------

TfrmCorrChart::TfrmCorrChart(const Settings &settings, Prompter &prompter, QWidget *parent)
    : QDialog(parent), m_settings(settings), m_prompter(prompter)
{
    setObjectName(u"frmCorrChart"_s);
    setWindowTitle(u"Correlation chart"_s);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    chaCorr = NewChartView(u"chaCorr"_s, this);
    m_chart = chaCorr->chart();
    for (Qt::Alignment side : {Qt::AlignBottom, Qt::AlignLeft}) {
        auto *axis = new QValueAxis;
        // A range of 0 to 11 with 12 ticks puts one tick on each whole number, which leaves a
        // margin around votes 1 to 10.
        axis->setRange(0, 11);
        axis->setTickCount(12);
        axis->setLabelFormat(u"%d"_s);
        m_chart->addAxis(axis, side);
    }
    // A new plot size changes how many pixels a unit covers, so the bubbles are resized whenever
    // the plot area changes.
    connect(m_chart, &QChart::plotAreaChanged, this, &TfrmCorrChart::sizeBubbles);

    trbScale = new QSlider(Qt::Vertical, this);
    trbScale->setObjectName(u"trbScale"_s);
    trbScale->setRange(1, 2000);
    // The slider is the divisor: a count equal to the slider value gives a radius of one axis
    // unit.
    trbScale->setValue(500);
    trbScale->setToolTip(u"Bubble scale: the count that makes a bubble one vote wide"_s);
    connect(trbScale, &QSlider::valueChanged, this, &TfrmCorrChart::drawBubbles);

    auto *btnClose = controls::pushButton(u"btnClose"_s, u"Close"_s, this);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    AddChartPictureButtons(bottom, this, chaCorr, prompter, u"correlation.png"_s);
    bottom->addWidget(btnClose);
    auto *top = new QHBoxLayout;
    top->addWidget(chaCorr, 1);
    top->addWidget(trbScale);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(bottom);
    resize(760, 680);
}

void TfrmCorrChart::LoadData(const QString &sGame1, const QString &sFile1, const QString &sGame2,
                             const QString &sFile2)
{
    // The matrix is loaded before the chart is drawn. A file that cannot be written is reported,
    // but the chart still shows.
    m_matrix = LoadCorrelation(sFile1, sFile2);
    m_chart->axes(Qt::Horizontal).value(0)->setTitleText(sGame1);
    m_chart->axes(Qt::Vertical).value(0)->setTitleText(sGame2);
    drawBubbles();
    QString error;
    const QString file = CorrelationFileName(m_settings);
    if (!SaveTextFile(CorrelationLines(m_matrix), file, m_settings.save_unicode, &error))
        m_prompter.message(this, u"The file "_s + file + u" could not be written: "_s + error,
                           MessageKind::Error);
}

void TfrmCorrChart::drawBubbles()
{
    // removeAllSeries also deletes the old series, and m_bubbles is cleared with them. This keeps
    // series i matched to bubble i, which sizeBubbles depends on.
    m_chart->removeAllSeries();
    m_bubbles.clear();
    const double divisor = trbScale->value();
    for (int x = 1; x <= 10; ++x) {
        for (int y = 1; y <= 10; ++y) {
            const int count = m_matrix.cell(x, y);
            // Empty cells get no series, so no zero-sized markers are drawn.
            if (count == 0)
                continue;
            // With the default divisor of 500, a count of 250 gives a radius of 0.5 units.
            m_bubbles.append({x, y, count / divisor});
            // One series a bubble: each has its own size.
            auto *series = new QScatterSeries;
            series->setMarkerShape(QScatterSeries::MarkerShapeCircle);
            series->setColor(QColor(30, 110, 200, 150));
            series->setBorderColor(QColor(20, 60, 120));
            series->append(x, y);
            m_chart->addSeries(series);
            for (QAbstractAxis *axis : m_chart->axes())
                series->attachAxis(axis);
        }
    }
    // The markers are sized at once rather than waiting for the next plotAreaChanged.
    sizeBubbles();
}

void TfrmCorrChart::sizeBubbles()
{
    // The radius is in units of the vertical axis; the marker takes pixels.
    const double pixelsPerUnit = m_chart->plotArea().height() / 11.0;
    const QList<QAbstractSeries *> series = m_chart->series();
    // The count is bounded by both lists, so a series with no matching bubble is never indexed.
    for (qsizetype i = 0; i < series.size() && i < m_bubbles.size(); ++i) {
        auto *s = static_cast<QScatterSeries *>(series[i]);
        // Marker size is a diameter in pixels. A radius of 0.5 on a plot 440 pixels high (40
        // pixels per unit) gives 2 × 0.5 × 40 = 40 pixels, and no marker is smaller than 2 pixels.
        s->setMarkerSize(std::max(2.0, 2 * m_bubbles[i].radius * pixelsPerUnit));
    }
}

// --- the command --------------------------------------------------------------------------

void InstallVoteChartCommands(CommandHost &host)
{
    AddChartCommand(host, u"actChartCorr"_s, u"Votes correlations"_s, [&host] {
        Session &session = host.session();
        TfrmVoteChart window(session.settings, host.prompter(), host.dialogParent());
        // Each game from the result list is loaded in turn, which fills the list and m_votes
        // together.
        for (const VoteGame &game : VoteGames(session.slResult, session.settings))
            window.LoadData(game.file, game.name, game.year);
        // With no games the window is never shown, and only a message is given.
        if (window.gameCount() == 0) {
            host.runControl().message(u"Insufficient data"_s);
            return;
        }
        // The window is both the connection's context and the view's parent, so the connection
        // goes away with the window.
        QObject::connect(&window, &TfrmVoteChart::summaryReady, &window,
                         [&window](const QString &text) { ShowView(text, QString(), &window); });
        window.exec();
    });
}

} // namespace tabulon::gui
