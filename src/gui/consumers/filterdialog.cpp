/*
 * Builds the dialog that edits the game filter file and saves it when OK is pressed. The
 * constructor loads the file into a plain-text editor. Operator buttons and a field list insert
 * text at the cursor through insertText. accept() is overridden so OK keeps the dialog open until
 * the parentheses balance, every line reads as a condition and the file is saved. "Enable filter"
 * and "Disable filter" write the session's filtered flag at once, so that change stands even if
 * the dialog is then cancelled.
 */
#include "consumers/filterdialog.h"

#include "common/textfile.h"
#include "common/textutil.h"
#include "consumers/filterexpr.h"
#include "consumers/gamefilter.h"
#include "prompter.h"
#include "state/session.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tabulon::gui {

TfrmFilter::TfrmFilter(Session &session, Prompter &prompter, QWidget *parent)
    : QDialog(parent), m_session(session), m_prompter(prompter)
{
    setObjectName(u"frmFilter"_s);
    setWindowTitle(u"Filter games"_s);

    meFilter = new QPlainTextEdit;
    meFilter->setObjectName(u"meFilter"_s);
    meFilter->setLineWrapMode(QPlainTextEdit::NoWrap);
    meFilter->setMinimumSize(420, 220);
    // The editor starts empty when no filter file exists; otherwise the file's lines are joined
    // back with newlines.
    const QString file = GameFilter_Name(session.programFolder);
    if (QFileInfo::exists(file))
        meFilter->setPlainText(LoadTextFile(file).join(u'\n'));

    // Each button built here inserts a fixed text. With autoDefault off, a button that takes focus
    // does not become the dialog's default, so Enter outside the editor still goes to OK.
    auto button = [this](const QString &name, const QString &caption, const QString &hint,
                         const QString &inserts) {
        auto *b = new QPushButton(caption);
        b->setObjectName(name);
        b->setToolTip(hint);
        b->setAutoDefault(false);
        // The text is captured by value, so each button keeps its own copy after the loop's
        // temporaries are gone.
        connect(b, &QPushButton::clicked, this, [this, inserts] { insertText(inserts); });
        return b;
    };
    struct Op
    {
        const char16_t *name, *caption, *hint;
    };
    // Each operator inserts its own caption. They fill a four-column grid in table order at row i
    // / 4 and column i % 4, so ">=" (index 4) lands at row 1, column 0.
    static const Op ops[] = {
        {u"btnEqu", u"=", u"Equal"},           {u"btnDiv", u"<>", u"Not equal"},
        {u"btnMaj", u">", u"Major"},           {u"btnMin", u"<", u"Minor"},
        {u"btnMae", u">=", u"Major or equal"}, {u"btnMie", u"<=", u"Minor or equal"},
        {u"btnInt", u"@", u"Contains"},        {u"btnInf", u"#", u"Not contains"},
    };
    auto *operators = new QGridLayout;
    int i = 0;
    for (const Op &op : ops) {
        const QString caption = QString::fromUtf16(op.caption);
        operators->addWidget(
            button(QString::fromUtf16(op.name), caption, QString::fromUtf16(op.hint), caption),
            i / 4, i % 4);
        ++i;
    }
    // AND and OR go on a third row under the eight operators and insert "&&" and "||" rather than
    // their captions.
    operators->addWidget(button(u"btnAnd"_s, u"AND"_s, u"Both conditions"_s, u"&&"_s), 2, 0);
    operators->addWidget(button(u"btnOr"_s, u"OR"_s, u"Either condition"_s, u"||"_s), 2, 1);

    lbHeader = new QListWidget;
    lbHeader->setObjectName(u"lbHeader"_s);
    lbHeader->setToolTip(u"Double-click a field to insert it"_s);
    // A double-click wraps the field name in brackets, so a field called year inserts "[year]".
    connect(lbHeader, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem *item) { insertText(u'[' + item->text() + u']'); });

    auto *btnClearFilter = new QPushButton(u"Clear filter"_s);
    btnClearFilter->setObjectName(u"btnClearFilter"_s);
    btnClearFilter->setAutoDefault(false);
    // Clearing only empties the editor; the file on disk changes only when OK succeeds.
    connect(btnClearFilter, &QPushButton::clicked, meFilter, &QPlainTextEdit::clear);
    auto *btnEnableFilter = new QPushButton(u"Enable filter"_s);
    btnEnableFilter->setObjectName(u"btnEnableFilter"_s);
    btnEnableFilter->setAutoDefault(false);
    connect(btnEnableFilter, &QPushButton::clicked, this,
            [this] { m_session.settings.filtered = true; });
    auto *btnDisableFilter = new QPushButton(u"Disable filter"_s);
    btnDisableFilter->setObjectName(u"btnDisableFilter"_s);
    btnDisableFilter->setAutoDefault(false);
    connect(btnDisableFilter, &QPushButton::clicked, this,
            [this] { m_session.settings.filtered = false; });

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(u"btnOK"_s);
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(u"btnCancel"_s);
    // The signal calls the accept() override of this class, so OK always runs the checks below.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *left = new QVBoxLayout;
    left->addWidget(new QLabel(u"One condition a line; a game passes when all of them hold."_s));
    left->addWidget(meFilter, 1);
    left->addLayout(operators);
    auto *switches = new QHBoxLayout;
    switches->addWidget(btnClearFilter);
    switches->addStretch();
    switches->addWidget(btnEnableFilter);
    switches->addWidget(btnDisableFilter);
    left->addLayout(switches);
    auto *right = new QVBoxLayout;
    right->addWidget(new QLabel(u"Fields"_s));
    right->addWidget(lbHeader, 1);
    auto *body = new QHBoxLayout;
    body->addLayout(left, 3);
    body->addLayout(right, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addWidget(buttons);
}

// The list is cleared first, so calling this again replaces the names instead of adding to them.
void TfrmFilter::setFieldNames(const QStringList &names)
{
    lbHeader->clear();
    lbHeader->addItems(names);
}

void TfrmFilter::insertText(const QString &text)
{
    meFilter->insertPlainText(text); // replaces the selection
    // Focus goes back to the editor so typing can go on after a button or the list was clicked.
    meFilter->setFocus();
}

// The checks run in order: parentheses, then each line, then the save. The first failure shows a
// message and returns, which leaves the dialog open with the text as typed.
void TfrmFilter::accept()
{
    const QString text = meFilter->toPlainText();
    if (!BracketsBalanced(text, u'(', u')')) {
        m_prompter.message(this, u"Parenthesis don't match"_s);
        return;
    }
    // Told now rather than when a load or "A" refuses the filter.
    const QStringList lines = SplitLines(text);
    // The message reports the line number and reason that the problem carries.
    if (const std::optional<GameFilterProblem> problem = CheckGameFilter(lines)) {
        m_prompter.message(this, u"Line "_s + QString::number(problem->line) +
                                     u" does not read as a condition: "_s + problem->reason);
        return;
    }
    QString error;
    // The file is written with the session's save_unicode setting; on failure the reason from
    // SaveGameFilter is shown as an error.
    if (!SaveGameFilter(m_session.programFolder, lines, m_session.settings.save_unicode, &error)) {
        m_prompter.message(this, u"The filter file could not be saved: "_s + error,
                           MessageKind::Error);
        return;
    }
    // The dialog is closed only after the file is written.
    QDialog::accept();
}

} // namespace tabulon::gui
