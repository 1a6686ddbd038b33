/*
 * Two dialogs. TfrmPlayed shows two read-only, unwrapped text lists of played and unplayed games.
 * setLists fills them, Stat turns their line counts into four labels, and a double-click on either
 * list opens the game page for the ID read from the clicked line. TfrmPlayedYear is a grid whose
 * row 0 holds the years and whose column 0 holds the game names. Years must run before Year_set,
 * because Year_set finds its column by matching the header text. Game_set and Year_set then fill
 * the game rows, and Prepare runs last to bold the headers and sort the games.
 */
#include "analysis/playedwindows.h"

#include "analysis/playhistory.h"
#include "prompter.h"
#include "site/endpoints.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTextBlock>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tabulon::gui {

TfrmPlayed::TfrmPlayed(const SiteConfig &site, Prompter &prompter, QWidget *parent)
    : QDialog(parent), m_site(site), m_prompter(prompter)
{
    setObjectName(u"frmPlayed"_s);
    setWindowTitle(u"Games played"_s);
    const auto list = [this](const QString &name) {
        auto *edit = new QPlainTextEdit(this);
        edit->setObjectName(name);
        edit->setReadOnly(true);
        edit->setLineWrapMode(QPlainTextEdit::NoWrap);
        // Mouse events reach the edit's viewport, not the edit itself, so the filter goes on the
        // viewport, and eventFilter compares watched against each list's viewport.
        edit->viewport()->installEventFilter(this);
        return edit;
    };
    memPlayed = list(u"memPlayed"_s);
    memUnplayed = list(u"memUnplayed"_s);
    const auto counter = [this](const QString &name) {
        auto *label = new QLabel(this);
        label->setObjectName(name);
        return label;
    };
    labPlayed = counter(u"labPlayed"_s);
    labUnplayed = counter(u"labUnplayed"_s);
    labTotal = counter(u"labTotal"_s);
    labPerc = counter(u"labPerc"_s);
    auto *close = new QPushButton(u"Close"_s, this);
    close->setObjectName(u"btnClose"_s);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto *counts = new QGridLayout;
    int row = 0;
    // Each caption and its value label take one grid row, in column 0 and column 1, so the four
    // counts fill rows 0 to 3.
    for (auto [caption, label] : {std::pair{u"Played"_s, labPlayed},
                                  {u"Not played"_s, labUnplayed},
                                  {u"Total"_s, labTotal},
                                  {u"Played %"_s, labPerc}}) {
        counts->addWidget(new QLabel(caption, this), row, 0);
        counts->addWidget(label, row++, 1);
    }
    auto *side = new QVBoxLayout;
    side->addLayout(counts);
    side->addStretch();
    side->addWidget(close);
    auto *layout = new QHBoxLayout(this);
    // The played list gets three parts of the width and the unplayed list two; the counts column
    // takes what it needs.
    layout->addWidget(memPlayed, 3);
    layout->addWidget(memUnplayed, 2);
    layout->addLayout(side);
    resize(900, 500);
}

void TfrmPlayed::setLists(const QStringList &played, const QStringList &unplayed)
{
    memPlayed->setPlainText(played.join(u'\n'));
    memUnplayed->setPlainText(unplayed.join(u'\n'));
}

void TfrmPlayed::Stat()
{
    const auto lines = [](QPlainTextEdit *edit) {
        // A QTextDocument always has at least one block, so an empty list would count as one line
        // without the isEmpty test.
        return edit->toPlainText().isEmpty() ? 0 : edit->document()->blockCount();
    };
    const PlayedCounts c = CountPlayed(lines(memPlayed), lines(memUnplayed));
    labPlayed->setText(QString::number(c.played));
    labUnplayed->setText(QString::number(c.unplayed));
    labTotal->setText(QString::number(c.total));
    labPerc->setText(c.percent);
}

bool TfrmPlayed::eventFilter(QObject *watched, QEvent *event)
{
    // Only double-clicks are acted on, and every event still goes on to QDialog::eventFilter, so
    // the default handling still runs.
    if (event->type() == QEvent::MouseButtonDblClick) {
        for (QPlainTextEdit *list : {memPlayed, memUnplayed})
            if (list && watched == list->viewport()) {
                // The caret moves to the click first, then the line is read.
                QTimer::singleShot(0, this, [this, list] { openLine(list); });
            }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmPlayed::openLine(QPlainTextEdit *list)
{
    // An empty list has no line to read, so a double-click on it does nothing.
    if (list->toPlainText().isEmpty())
        return;
    const qint64 id = PlayedLineId(list->textCursor().block().text());
    // An ID of zero or less means the line holds no usable ID, and no page is opened.
    if (id > 0)
        m_prompter.openUrl(QUrl(GamePageUrl(m_site, id)));
}

TfrmPlayedYear::TfrmPlayedYear(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"frmPlayedYear"_s);
    setWindowTitle(u"Games played"_s);
    grdPlayed = new QTableWidget(this);
    grdPlayed->setObjectName(u"grdPlayed"_s);
    grdPlayed->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdPlayed->horizontalHeader()->hide();
    grdPlayed->verticalHeader()->hide();
    auto *close = new QPushButton(u"Close"_s, this);
    close->setObjectName(u"btnClose"_s);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(grdPlayed);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close);
    layout->addLayout(buttons);
    resize(900, 600);
}

namespace {

void SetCell(QTableWidget *grid, int row, int column, const QString &text)
{
    // The existing item is reused when there is one; otherwise a new item is made, and the table
    // takes ownership of it.
    auto *item = grid->item(row, column);
    if (!item)
        grid->setItem(row, column, item = new QTableWidgetItem);
    item->setText(text);
}

} // namespace

void TfrmPlayedYear::Years(int iIni, int iFin)
{
    // There is one name column plus one column per year: 2019 to 2021 gives 2021 - 2019 + 2 = 4
    // columns. When iFin is below iIni the count is held at 1.
    grdPlayed->setColumnCount(std::max(1, iFin - iIni + 2));
    // This makes sure row 0 exists for the years without dropping game rows that are already
    // there.
    grdPlayed->setRowCount(std::max(1, grdPlayed->rowCount()));
    for (int year = iIni; year <= iFin; ++year)
        SetCell(grdPlayed, 0, year - iIni + 1, QString::number(year));
}

void TfrmPlayedYear::Game_set(int iRow, const QString &sPara)
{
    // The row count becomes iRow + 1, so rows must be added in rising order; a smaller iRow cuts
    // off every row below it.
    grdPlayed->setRowCount(iRow + 1);
    SetCell(grdPlayed, iRow, 0, sPara);
}

void TfrmPlayedYear::Year_set(int iRow, int iYear, int iNumber)
{
    const QString year = QString::number(iYear);
    // Column 0 holds names and is skipped. A year that has no header column leaves the grid
    // unchanged.
    for (int column = grdPlayed->columnCount() - 1; column >= 1; --column) {
        const QTableWidgetItem *head = grdPlayed->item(0, column);
        if (head && head->text() == year) {
            SetCell(grdPlayed, iRow, column, QString::number(iNumber));
            return;
        }
    }
}

void TfrmPlayedYear::Prepare()
{
    QFont bold = grdPlayed->font();
    bold.setBold(true);
    for (int column = 0; column < grdPlayed->columnCount(); ++column) {
        // The name column is 250 pixels wide and each year column 50.
        grdPlayed->setColumnWidth(column, column == 0 ? 250 : 50);
        if (auto *head = grdPlayed->item(0, column))
            head->setFont(bold);
    }
    // The game rows move whole; the year row stays on top.
    QList<QList<QString>> rows;
    // The texts of rows 1 and below are copied out, and a missing cell becomes an empty string, so
    // that only the game rows are sorted.
    for (int row = 1; row < grdPlayed->rowCount(); ++row) {
        QList<QString> cells;
        for (int column = 0; column < grdPlayed->columnCount(); ++column) {
            const QTableWidgetItem *item = grdPlayed->item(row, column);
            cells.append(item ? item->text() : QString());
        }
        rows.append(cells);
    }
    // A stable sort keeps the order of entry for names that are equal when case is ignored.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const QList<QString> &a, const QList<QString> &b) {
                         return QString::compare(a.value(0), b.value(0), Qt::CaseInsensitive) < 0;
                     });
    for (int row = 1; row <= rows.size(); ++row)
        for (int column = 0; column < grdPlayed->columnCount(); ++column) {
            // SetCell creates any missing item, so item(row, 0) always exists when the next line
            // sets its font.
            SetCell(grdPlayed, row, column, rows[row - 1][column]);
            if (column == 0)
                grdPlayed->item(row, 0)->setFont(bold);
        }
    grdPlayed->scrollToTop();
}

} // namespace tabulon::gui
