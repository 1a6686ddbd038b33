/*
 * Builds two chart dialogs and the two "Data charts" entries that open them. In TfrmDataChart,
 * LoadGames keeps the game-list lines and offers their columns. Each "Plot chart" builds one data
 * set with BuildDataChart, writes it as CSV, then adds it as a scatter, pie or bar series. A plot
 * of a different kind first clears the chart. m_kind, the bar categories, the text marks and the
 * data spans carry over between plots. applyInverted and applyRanges then adjust the axes, and
 * both end in placeMarks, which moves the marks to their data points. TfrmHistChart draws
 * owned-game counts over dates as one line.
 */
#include "analysis/datachartwindow.h"

#include "analysis/chartpicture.h"
#include "commandhost.h"
#include "common/commatext.h"
#include "common/runcontrol.h"
#include "common/textfile.h"
#include "controls.h"
#include "loader/sidefiles.h"
#include "prompter.h"
#include "settings/settings.h"
#include "state/session.h"

#include <QAction>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QButtonGroup>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeAxis>
#include <QFormLayout>
#include <QGraphicsSimpleTextItem>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QMenu>
#include <QPieSeries>
#include <QPieSlice>
#include <QPushButton>
#include <QRadioButton>
#include <QScatterSeries>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace tabulon::gui {

namespace {

QCheckBox *Check(const QString &name, const QString &caption, QWidget *parent)
{
    // The box from controls::checkBox gets the dialog as parent here, so the dialog's widget tree
    // owns and deletes it.
    QCheckBox *box = controls::checkBox(name, caption);
    box->setParent(parent);
    return box;
}

QLineEdit *Edit(const QString &name, const QString &placeholder, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    // The placeholder shows only while the field is empty, and an empty field is what applyRanges
    // reads as "let the program choose this bound".
    edit->setPlaceholderText(placeholder);
    return edit;
}

// A framed radio group whose first choice is taken.
QGroupBox *RadioGroup(const QString &name, const QString &title, const QStringList &items,
                      QButtonGroup *&group)
{
    QGroupBox *box = controls::radioGroup(name, title, items, &group);
    box->setFlat(false);
    // Checking id 0 gives marks() and the sorting read a defined first choice before the user
    // clicks. checkedId() is -1 only with nothing checked, which both readers also map to 0
    // through std::max.
    group->button(0)->setChecked(true);
    return box;
}

// Low and high of values with a little room around, never an empty span.
std::pair<double, double> Span(double low, double high, bool fromZero)
{
    // From zero, the span is widened to include 0. For example, bar heights 3..10 become 0..10
    // before padding.
    if (fromZero) {
        low = std::min(0.0, low);
        high = std::max(0.0, high);
    }
    // Equal bounds would give the axis no length. For example, 5..5 becomes 4..6.
    if (low == high) {
        low -= 1;
        high += 1;
    }
    // Five percent of the span is added on each side, except a zero low bound when fromZero. For
    // example, 0..10 from zero becomes 0..10.5, and 4..6 without it becomes 3.9..6.1.
    const double pad = (high - low) * 0.05;
    return {fromZero && low == 0 ? 0 : low - pad, high + pad};
}

} // namespace

TfrmDataChart::TfrmDataChart(const Settings &settings, Prompter &prompter, QWidget *parent)
    : QDialog(parent), m_settings(settings), m_prompter(prompter)
{
    setObjectName(u"frmDataChart"_s);
    setWindowTitle(u"Data chart"_s);
    setWindowFlag(Qt::WindowMaximizeButtonHint);

    m_view = NewChartView(u"chaLocal"_s, this);
    chaLocal = m_view->chart();
    // The marks are scene items placed at pixel positions. Any change of the plot area, such as a
    // resize or new axis labels, would leave them over the wrong spot unless placeMarks runs
    // again.
    connect(chaLocal, &QChart::plotAreaChanged, this, &TfrmDataChart::placeMarks);

    cboHoriz = new QComboBox(this);
    cboHoriz->setObjectName(u"cboHoriz"_s);
    cboNumbers = Check(u"cboNumbers"_s, u"Numbers"_s, this);
    edtHorMin = Edit(u"edtHorMin"_s, u"Min"_s, this);
    edtHorMax = Edit(u"edtHorMax"_s, u"Max"_s, this);
    cboHorInv = Check(u"cboHorInv"_s, u"Inverted"_s, this);
    cboUserVote = Check(u"cboUserVote"_s, u"User ratings"_s, this);
    cboPieChart = Check(u"cboPieChart"_s, u"Pie"_s, this);
    cboVert = new QComboBox(this);
    cboVert->setObjectName(u"cboVert"_s);
    auto *btnVertReset = controls::pushButton(u"btnVertReset"_s, u"Rst"_s, this);
    btnVertReset->setToolTip(u"No vertical column"_s);
    // Index -1 leaves no column chosen, and btnPlotChartClick passes it on unchanged as r.vert.
    connect(btnVertReset, &QPushButton::clicked, this, [this] { cboVert->setCurrentIndex(-1); });
    edtVerMin = Edit(u"edtVerMin"_s, u"Min"_s, this);
    edtVerMax = Edit(u"edtVerMax"_s, u"Max"_s, this);
    cboVerInv = Check(u"cboVerInv"_s, u"Inverted"_s, this);
    auto *sortBox = RadioGroup(u"rgoSort"_s, u"Sorting"_s,
                               {u"None"_s, u"Ascending"_s, u"Descending"_s}, rgoSort);
    auto *marksBox = RadioGroup(u"rgoMarks"_s, u"Labels"_s,
                                {u"None"_s, u"Names"_s, u"%"_s, u"Values"_s, u"Names, %"_s,
                                 u"Names, val."_s, u"Names, %, val."_s},
                                rgoMarks);

    // These toggles do not replot. They only reapply axis reversal and mark placement on what is
    // drawn, and the new choice is read at the next "Plot chart".
    for (QCheckBox *box : {cboNumbers, cboPieChart, cboUserVote})
        connect(box, &QCheckBox::toggled, this, &TfrmDataChart::applyInverted);
    for (QCheckBox *box : {cboHorInv, cboVerInv})
        connect(box, &QCheckBox::toggled, this, &TfrmDataChart::applyInverted);
    // Ranges follow each keystroke. Text that does not parse falls back to the data span in
    // applyRanges, so partial input such as "-" is harmless.
    for (QLineEdit *edit : {edtHorMin, edtHorMax, edtVerMin, edtVerMax})
        connect(edit, &QLineEdit::textChanged, this, &TfrmDataChart::applyRanges);

    auto *btnPlotChart = controls::pushButton(u"btnPlotChart"_s, u"Plot chart"_s, this);
    // As the default button, Enter anywhere in the dialog plots.
    btnPlotChart->setDefault(true);
    connect(btnPlotChart, &QPushButton::clicked, this, &TfrmDataChart::btnPlotChartClick);
    auto *btnClearChart = controls::pushButton(u"btnClearChart"_s, u"Clear chart"_s, this);
    connect(btnClearChart, &QPushButton::clicked, this, &TfrmDataChart::btnClearChartClick);
    auto *btnClose = controls::pushButton(u"btnClose"_s, u"Close"_s, this);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);

    auto *horiz = new QGroupBox(u"Horizontal axis"_s, this);
    auto *h = new QGridLayout(horiz);
    h->addWidget(cboHoriz, 0, 0, 1, 2);
    h->addWidget(cboNumbers, 1, 0);
    h->addWidget(cboHorInv, 1, 1);
    h->addWidget(edtHorMin, 2, 0);
    h->addWidget(edtHorMax, 2, 1);
    h->addWidget(cboUserVote, 3, 0);
    h->addWidget(cboPieChart, 3, 1);
    auto *vert = new QGroupBox(u"Vertical axis"_s, this);
    auto *v = new QGridLayout(vert);
    v->addWidget(cboVert, 0, 0);
    v->addWidget(btnVertReset, 0, 1);
    v->addWidget(edtVerMin, 1, 0);
    v->addWidget(edtVerMax, 1, 1);
    v->addWidget(cboVerInv, 2, 0);
    auto *side = new QVBoxLayout;
    side->addWidget(horiz);
    side->addWidget(vert);
    side->addWidget(sortBox);
    side->addWidget(marksBox);
    side->addWidget(btnPlotChart);
    side->addWidget(btnClearChart);
    side->addStretch();

    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    // The picture buttons go between the stretch and Close. They copy or save m_view, the whole
    // chart view, not only the plot area.
    AddChartPictureButtons(bottom, this, m_view, prompter, u"chart.png"_s);
    bottom->addWidget(btnClose);
    auto *right = new QVBoxLayout;
    right->addWidget(m_view, 1);
    right->addLayout(bottom);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(side);
    layout->addLayout(right, 1);
    resize(1100, 700);
}

// The text is split into lines that stay in slGames for every later plot. Both combos are refilled
// and left with no selection. The chart itself is not cleared here.
void TfrmDataChart::LoadGames(const QString &sPara)
{
    slGames = SplitLines(sPara);
    cboHoriz->clear();
    cboVert->clear();
    const QStringList columns = DataChartColumns(slGames);
    cboHoriz->addItems(columns);
    cboVert->addItems(columns);
    cboHoriz->setCurrentIndex(-1);
    cboVert->setCurrentIndex(-1);
}

ChartMarks TfrmDataChart::marks() const
{
    // A group with no checked button (-1) maps to 0, the first listed choice.
    return ChartMarks(std::max(0, rgoMarks->checkedId()));
}

void TfrmDataChart::startKind(Kind kind)
{
    // Points, bars and pies do not share axes: a plot of another kind
    // starts the chart anew.
    if (m_kind != kind)
        btnClearChartClick();
    // Set after the clear, because btnClearChartClick resets m_kind to None.
    m_kind = kind;
}

// Resets the chart to empty, so the next plot of any kind starts fresh axes, categories and marks.
void TfrmDataChart::btnClearChartClick()
{
    // The marks go first: each Mark points at a series that removeAllSeries destroys, and each
    // item is a child of the chart.
    for (const Mark &mark : std::as_const(m_marks))
        delete mark.item;
    m_marks.clear();
    chaLocal->removeAllSeries();
    // removeAxis only detaches an axis, so each one is deleted here. The next plot then creates
    // new ones.
    for (QAbstractAxis *axis : chaLocal->axes()) {
        chaLocal->removeAxis(axis);
        delete axis;
    }
    chaLocal->legend()->hide();
    // Forgetting the categories lets the next bar plot number them from 0 again, matching a new
    // empty bar series.
    m_categories.clear();
    m_categoryIndex.clear();
    m_kind = Kind::None;
}

void TfrmDataChart::btnPlotChartClick()
{
    DataChartRequest r;
    // Both column indexes may be -1 when nothing is chosen; BuildDataChart gets them as they are.
    r.horiz = cboHoriz->currentIndex();
    r.vert = cboVert->currentIndex();
    r.numbers = cboNumbers->isChecked();
    r.userRatings = cboUserVote->isChecked();
    r.horMin = edtHorMin->text();
    r.horMax = edtHorMax->text();
    r.sorting = ChartSorting(std::max(0, rgoSort->checkedId()));
    const DataChartSeries data = BuildDataChart(slGames, r, m_settings);
    // A request that added nothing leaves the chart and the CSV folder untouched.
    if (!data.added)
        return;

    // A failed write is only reported. The chart is still drawn from the same data.
    const QString file = CsvFolder(m_settings) + data.csvName;
    QString error;
    if (!WriteFileAtomic(file, EncodeLinesCodePage(data.csv), &error))
        m_prompter.message(this, u"The file "_s + file + u" could not be written: "_s + error,
                           MessageKind::Error);

    const ChartMarks mark = marks();
    // The sum of all y values is the base that ChartMarkText uses for the percentage marks. For
    // example, values 1 and 3 give 25% and 75%.
    double total = 0;
    for (const DataChartPoint &p : data.points)
        total += p.y;

    if (r.numbers) {
        startKind(Kind::Points);
        auto *series = new QScatterSeries;
        series->setName(data.title);
        series->setMarkerShape(QScatterSeries::MarkerShapeCircle);
        series->setMarkerSize(8);
        for (const DataChartPoint &p : data.points)
            series->append(p.x, p.y);
        chaLocal->addSeries(series);
        // The two value axes are made once, with the first scatter. Later scatters attach to the
        // same pair, so all point plots share one scale.
        if (chaLocal->axes().isEmpty()) {
            chaLocal->addAxis(new QValueAxis, Qt::AlignBottom);
            chaLocal->addAxis(new QValueAxis, Qt::AlignLeft);
        }
        for (QAbstractAxis *axis : chaLocal->axes())
            series->attachAxis(axis);
        double xl = 0, xh = 0, yl = 0, yh = 0;
        bool first = true;
        // The spans cover every scatter on the chart, not only the new one, so earlier plots stay
        // in view. The casts hold because startKind cleared any series of another kind.
        for (QAbstractSeries *s : chaLocal->series())
            for (const QPointF &p : static_cast<QScatterSeries *>(s)->points()) {
                xl = first ? p.x() : std::min(xl, p.x());
                xh = first ? p.x() : std::max(xh, p.x());
                yl = first ? p.y() : std::min(yl, p.y());
                yh = first ? p.y() : std::max(yh, p.y());
                first = false;
            }
        std::tie(m_xLow, m_xHigh) = Span(xl, xh, false);
        std::tie(m_yLow, m_yHigh) = Span(yl, yh, false);
        // Point marks show the bare label whatever non-None choice is made; only the bars and pies
        // format it with ChartMarkText.
        if (mark != ChartMarks::None)
            for (const DataChartPoint &p : data.points)
                m_marks.append(
                    {series, QPointF(p.x, p.y), new QGraphicsSimpleTextItem(p.label, chaLocal)});
    } else if (cboPieChart->isChecked()) {
        // Each pie gets its own series with no axes; its marks are the slices' own labels, not
        // entries in m_marks.
        startKind(Kind::Pie);
        auto *series = new QPieSeries;
        series->setName(data.title);
        for (const DataChartPoint &p : data.points) {
            QPieSlice *slice = series->append(p.label, p.y);
            slice->setLabel(ChartMarkText(mark, p.label, p.y, total));
            slice->setLabelVisible(mark != ChartMarks::None);
        }
        chaLocal->addSeries(series);
        // Pies stand side by side.
        const QList<QAbstractSeries *> pies = chaLocal->series();
        // With n pies, pie i is centred at (i + 0.5) / n of the width and takes 0.8 / n of the
        // size. For example, three pies stand at 1/6, 1/2 and 5/6, each 0.27 wide.
        for (qsizetype i = 0; i < pies.size(); ++i) {
            auto *pie = static_cast<QPieSeries *>(pies[i]);
            pie->setHorizontalPosition((i + 0.5) / double(pies.size()));
            pie->setPieSize(0.8 / double(pies.size()));
        }
    } else {
        startKind(Kind::Bars);
        // All bar plots share one QBarSeries, the chart's first series; each plot adds one QBarSet
        // to it.
        QBarSeries *bars = chaLocal->series().isEmpty()
                               ? nullptr
                               : static_cast<QBarSeries *>(chaLocal->series().first());
        if (!bars) {
            bars = new QBarSeries;
            chaLocal->addSeries(bars);
            auto *categories = new QBarCategoryAxis;
            categories->setLabelsAngle(-90);
            chaLocal->addAxis(categories, Qt::AlignBottom);
            chaLocal->addAxis(new QValueAxis, Qt::AlignLeft);
            for (QAbstractAxis *axis : chaLocal->axes())
                bars->attachAxis(axis);
        }
        // The bars of every plot share the categories: a new one goes at
        // the end, with nothing in the sets before.
        QHash<QString, double> values;
        // A label seen twice in one plot keeps its last value in values but gets only one
        // category.
        for (const DataChartPoint &p : data.points) {
            values.insert(p.label, p.y);
            if (!m_categoryIndex.contains(p.label)) {
                m_categoryIndex.insert(p.label, m_categories.size());
                m_categories.append(p.label);
                // Older sets get a 0 for the new category, so every set keeps one value per
                // category, in m_categories order. For example, A,B then B,C gives categories
                // A,B,C; the first set gets 0 for C, and the new set gets 0 for A.
                for (QBarSet *set : bars->barSets())
                    set->append(0);
            }
        }
        auto *set = new QBarSet(data.title);
        for (const QString &category : std::as_const(m_categories))
            set->append(values.value(category));
        bars->append(set);
        // The only horizontal axis in bar mode is the category axis made above.
        auto *axis = static_cast<QBarCategoryAxis *>(chaLocal->axes(Qt::Horizontal).first());
        axis->setCategories(m_categories);
        // Thousands of names on one axis are a black band: past a few
        // hundred they are left to the marks.
        axis->setLabelsVisible(m_categories.size() <= 300);
        // low and high start at 0, so the value axis always includes zero. The scan covers every
        // set, old and new.
        double low = 0, high = 0;
        for (QBarSet *s : bars->barSets())
            for (int i = 0; i < s->count(); ++i) {
                low = std::min(low, s->at(i));
                high = std::max(high, s->at(i));
            }
        std::tie(m_yLow, m_yHigh) = Span(low, high, true);
        // A bar mark sits at its category's index, and barSet is the index of the set just
        // appended. placeMarks uses it to shift the mark onto that set's bar.
        if (mark != ChartMarks::None)
            for (const DataChartPoint &p : data.points)
                m_marks.append({bars, QPointF(m_categoryIndex.value(p.label), p.y),
                                new QGraphicsSimpleTextItem(
                                    ChartMarkText(mark, p.label, p.y, total), chaLocal),
                                int(bars->count() - 1)});
    }
    // In bar mode there is a single series, so the legend count is its number of sets. The legend
    // appears only from the second plot on.
    qsizetype count = chaLocal->series().size();
    if (m_kind == Kind::Bars)
        count = static_cast<QBarSeries *>(chaLocal->series().first())->count();
    chaLocal->legend()->setVisible(count > 1);
    // Both run after every plot, so new axes pick up the current reverse boxes and range fields.
    applyInverted();
    applyRanges();
}

void TfrmDataChart::applyInverted()
{
    // Pie charts have no axes, so only their marks would be affected, and they have none.
    for (QAbstractAxis *axis : chaLocal->axes(Qt::Horizontal))
        axis->setReverse(cboHorInv->isChecked());
    for (QAbstractAxis *axis : chaLocal->axes(Qt::Vertical))
        axis->setReverse(cboVerInv->isChecked());
    // Reversing an axis moves every point on screen, so the marks are placed again.
    placeMarks();
}

void TfrmDataChart::applyRanges()
{
    // Parsing uses the default locale, so the decimal separator typed must be the locale's. For
    // example, "1,5" reads as 1.5 under a locale with a decimal comma.
    const QLocale locale;
    const auto apply = [&locale](QAbstractAxis *axis, double low, double high,
                                 const QString &minText, const QString &maxText) {
        // Category and date axes are left as they are; only value axes take ranges.
        auto *values = qobject_cast<QValueAxis *>(axis);
        if (!values)
            return;
        bool minOk = false;
        bool maxOk = false;
        const double min = locale.toDouble(minText.trimmed(), &minOk);
        const double max = locale.toDouble(maxText.trimmed(), &maxOk);
        double hi = high;
        // A typed max is used only if finite and above a valid typed min. A typed min is used only
        // below the chosen max. For example, data 0..10 with min "5" and max "3" keeps max 10 and
        // takes min 5, giving 5..10.
        if (maxOk && std::isfinite(max) && (!minOk || max > min))
            hi = max;
        double lo = low;
        if (minOk && std::isfinite(min) && min < hi)
            lo = min;
        // If the typed bounds still make no interval, both fall back to the data span.
        if (!(lo < hi)) {
            lo = low;
            hi = high;
        }
        values->setRange(lo, hi);
        // Round steps where the program chose the bounds.
        if (minText.trimmed().isEmpty() && maxText.trimmed().isEmpty())
            values->applyNiceNumbers();
    };
    for (QAbstractAxis *axis : chaLocal->axes(Qt::Vertical))
        apply(axis, m_yLow, m_yHigh, edtVerMin->text(), edtVerMax->text());
    // Outside numbers mode the horizontal pair chooses categories instead.
    for (QAbstractAxis *axis : chaLocal->axes(Qt::Horizontal))
        apply(axis, m_xLow, m_xHigh, m_kind == Kind::Points ? edtHorMin->text() : QString(),
              m_kind == Kind::Points ? edtHorMax->text() : QString());
    placeMarks();
}

void TfrmDataChart::placeMarks()
{
    const QRectF area = chaLocal->plotArea();
    // In bar mode, sets is the number of bar sets in the one series. Otherwise it is 1, and marks
    // with barSet -1 get no shift.
    int sets = 1;
    if (m_kind == Kind::Bars && !chaLocal->series().isEmpty())
        sets = std::max(1, int(static_cast<QBarSeries *>(chaLocal->series().first())->count()));
    for (const Mark &mark : std::as_const(m_marks)) {
        QPointF point = mark.at;
        // The sets' bars share a category's place side by side, together
        // as wide as the series' bar width.
        if (mark.barSet >= 0)
            point.rx() += (mark.barSet - (sets - 1) / 2.0) * (0.5 / sets);
        const QPointF at = chaLocal->mapToPosition(point, mark.series);
        const QRectF box = mark.item->boundingRect();
        // Centred horizontally above the point, with a 3-pixel gap.
        mark.item->setPos(at.x() - box.width() / 2, at.y() - box.height() - 3);
        // Clipped to the chart's plot.
        mark.item->setVisible(area.contains(at));
    }
}

QList<QPair<QString, QStringList>> TfrmDataChart::shownSeries() const
{
    QList<QPair<QString, QStringList>> out;
    for (QAbstractSeries *series : chaLocal->series()) {
        if (auto *bars = qobject_cast<QBarSeries *>(series)) {
            for (QBarSet *set : bars->barSets()) {
                QStringList points;
                for (int i = 0; i < set->count(); ++i)
                    points.append(m_categories.value(i) + u'=' + QString::number(set->at(i)));
                out.append({set->label(), points});
            }
        } else if (auto *pie = qobject_cast<QPieSeries *>(series)) {
            QStringList points;
            for (QPieSlice *slice : pie->slices())
                points.append(slice->label() + u'=' + QString::number(slice->value()));
            out.append({pie->name(), points});
        } else if (auto *xy = qobject_cast<QScatterSeries *>(series)) {
            QStringList points;
            for (const QPointF &p : xy->points())
                points.append(QString::number(p.x()) + u';' + QString::number(p.y()));
            out.append({xy->name(), points});
        }
    }
    return out;
}

QStringList TfrmDataChart::shownMarks() const
{
    QStringList out;
    // Order is the order of appending: plot by plot, and within a plot, point order.
    for (const Mark &mark : m_marks)
        out.append(mark.item->text());
    return out;
}

// --- the history chart --------------------------------------------------------------------

TfrmHistChart::TfrmHistChart(Prompter &prompter, QWidget *parent) : QDialog(parent)
{
    setObjectName(u"frmHistChart"_s);
    setWindowTitle(u"History chart"_s);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    m_view = NewChartView(u"chaHist"_s, this);
    m_chart = m_view->chart();
    auto *btnClose = controls::pushButton(u"btnClose"_s, u"Close"_s, this);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    AddChartPictureButtons(bottom, this, m_view, prompter, u"history.png"_s);
    bottom->addWidget(btnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_view, 1);
    layout->addLayout(bottom);
    resize(900, 560);
}

void TfrmHistChart::UpdateChart(const OwnedHistory &history)
{
    // Each call appends a new line series and a new pair of axes to m_chart; it does not remove
    // what an earlier call added.
    m_points = history.UpdateChart();
    auto *serHist = new QLineSeries;
    serHist->setObjectName(u"serHist"_s);
    QPen pen(Qt::red);
    pen.setWidth(2);
    serHist->setPen(pen);
    int high = 0;
    int low = 0;
    for (const HistoryPoint &p : std::as_const(m_points)) {
        // QDateTimeAxis reads x as milliseconds since the epoch, so each date becomes the start of
        // that day.
        serHist->append(double(p.date.startOfDay().toMSecsSinceEpoch()), p.owned);
        high = std::max(high, p.owned);
        // low starts at 0, so the vertical axis includes zero unless counts go negative.
        low = std::min(low, p.owned);
    }
    m_chart->addSeries(serHist);
    auto *dates = new QDateTimeAxis;
    dates->setFormat(QLocale().dateFormat(QLocale::ShortFormat));
    dates->setLabelsAngle(-90);
    if (!m_points.isEmpty()) {
        QDate first = m_points.first().date;
        QDate last = m_points.last().date;
        // A single date would make an empty time range, so one day is added on each side.
        if (first == last) {
            first = first.addDays(-1);
            last = last.addDays(1);
        }
        dates->setRange(first.startOfDay(), last.startOfDay());
        // There is one tick per point, from 2 to 12. For example, 5 points give 5 ticks, and 40
        // give 12.
        dates->setTickCount(std::clamp(int(m_points.size()), 2, 12));
    }
    m_chart->addAxis(dates, Qt::AlignBottom);
    serHist->attachAxis(dates);
    auto *owned = new QValueAxis;
    owned->setLabelFormat(u"%d"_s);
    // The top gets 10% headroom, at least 1. For example, counts 0..25 give 0..27. All zero counts
    // give 0..1, since the axis must not be empty.
    owned->setRange(low, high > low ? high + std::max(1, (high - low) / 10) : low + 1);
    m_chart->addAxis(owned, Qt::AlignLeft);
    serHist->attachAxis(owned);
}

// --- the commands -------------------------------------------------------------------------

void InstallDataChartCommands(CommandHost &host)
{
    AddChartCommand(host, u"actChartCust"_s, u"Custom chart"_s, [&host] {
        Session &session = host.session();
        // The window lives only for this modal run. It holds a reference to session.settings,
        // which outlives it here.
        TfrmDataChart window(session.settings, host.prompter(), host.dialogParent());
        // The result lines are joined with '\n' so LoadGames can split them again.
        window.LoadGames(session.slResult.join(u'\n'));
        window.exec();
    });
    AddChartCommand(host, u"actChartHist"_s, u"Buying history"_s, [&host] {
        TfrmHistChart window(host.prompter(), host.dialogParent());
        window.UpdateChart(BuyingHistory(host.session().slResult));
        window.exec();
    });
}

} // namespace tabulon::gui
