/*
 * Defines small dialogs that ask for search-page criteria, and a free function that installs the
 * commands opening them. TfrmPageCriteria builds a form from a Layout: one line edit per Field, an
 * optional max page row, and Sorting and Direction radio groups. It reads the start values from
 * the settings section the layout names and writes every edit and the sort back there whenever the
 * dialog closes. The subclasses supply their layouts, and TfrmRankEdit also relabels its fields as
 * the sort changes. InstallPageLoaderCommands adds one command per dialog; each opens its dialog,
 * parses the values and hands a SearchPageLoader call to RunListLoad.
 */
#include "lists/pagecriteria.h"

#include "commandhost.h"
#include "common/textutil.h"
#include "controls.h"
#include "lists/listloaderpanel.h"
#include "state/session.h"

#include <QAction>
#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <type_traits>

using namespace Qt::StringLiterals;

namespace tabulon::gui {

namespace {

int integerOr(const QString &text, int fallback)
{
    // Surrounding spaces are dropped before parsing, so " 12 " reads as 12.
    return IntegerOr(text.trimmed(), fallback);
}

// A weight as typed: with "." or the person's own decimal mark.
double weightOr(const QString &text)
{
    QString t = text.trimmed();
    if (const auto point = PointNumber(t))
        return *point;
    bool ok = false;
    const double local = QLocale().toDouble(t, &ok);
    return ok ? local : -1.0;
}

} // namespace

TfrmPageCriteria::TfrmPageCriteria(const QString &programFolder, const Layout &layout,
                                   QWidget *parent)
    : QDialog(parent), m_section(programFolder, layout.section), m_layout(layout)
{
    setObjectName(metaObject()->className());
    setWindowTitle(layout.caption);
    auto *form = new QFormLayout;
    for (const Field &f : layout.fields) {
        // Each edit starts from the stored value, or the field's fallback when the section has
        // none.
        auto *edit = new QLineEdit(m_section.value(f.key, f.fallback));
        edit->setObjectName(f.objectName);
        auto *label = new QLabel(f.caption);
        label->setBuddy(edit);
        form->addRow(label, edit);
        // Edits and labels are kept by field key; value(), done() and fieldLabel go through these
        // maps.
        m_edits.insert(f.key, edit);
        m_labels.insert(f.key, label);
    }
    // Max page is stored under "max_page", starting at 50, and is read and saved with the other
    // edits.
    if (layout.maxPage) {
        auto *edit = new QLineEdit(m_section.value(u"max_page"_s, u"50"_s));
        edit->setObjectName(u"edtMaxPage"_s);
        auto *row = new QHBoxLayout;
        row->addWidget(edit);
        row->addWidget(new QLabel(u"1 page = 100 ID"_s));
        form->addRow(u"Max page"_s, row);
        m_edits.insert(u"max_page"_s, edit);
    }

    QGroupBox *sorting =
        controls::radioGroup(u"rgSorting"_s, u"Sorting"_s, PageSortItems(), &m_sort);
    QGroupBox *direction = controls::radioGroup(u"rgDirection"_s, u"Direction"_s,
                                                {u"Ascending"_s, u"Descending"_s}, &m_direction);
    const int item = m_section.intValue(layout.sortKey, 0);
    // A stored item outside 0..4 falls back to 0, e.g. 7 checks the first button; the null check
    // covers a group with fewer buttons.
    if (QAbstractButton *b = m_sort->button(item >= 0 && item <= 4 ? item : 0))
        b->setChecked(true);
    // Button 1 is "Descending", so a stored true checks it.
    m_direction->button(m_section.boolValue(layout.descKey) ? 1 : 0)->setChecked(true);
    // Lets TfrmRankEdit relabel its fields each time the sorting choice changes.
    connect(m_sort, &QButtonGroup::idClicked, this, [this] { sortChanged(); });
    auto *groups = new QHBoxLayout;
    groups->addWidget(sorting);
    groups->addWidget(direction);

    auto *buttons = new QDialogButtonBox;
    QPushButton *confirm = buttons->addButton(layout.confirm, QDialogButtonBox::AcceptRole);
    confirm->setObjectName(u"btn"_s + layout.confirm);
    confirm->setDefault(true);
    QPushButton *cancel = buttons->addButton(u"Cancel"_s, QDialogButtonBox::RejectRole);
    cancel->setObjectName(u"btnCancel"_s);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layoutBox = new QVBoxLayout(this);
    layoutBox->addLayout(form);
    layoutBox->addLayout(groups);
    layoutBox->addWidget(buttons);
}

QString TfrmPageCriteria::value(const QString &key) const
{
    // An unknown key, such as "max_page" on a dialog without that row, gives an empty string.
    const QLineEdit *edit = m_edits.value(key);
    return edit ? edit->text() : QString();
}

PageSort TfrmPageCriteria::sort() const
{
    // checkedId() is -1 when no button is checked, which is clamped to item 0; descending only
    // when button 1 is checked.
    return {std::max(0, m_sort->checkedId()), m_direction->checkedId() == 1};
}

// Saves on every close, Cancel included, so the values typed last come back next time.
void TfrmPageCriteria::done(int result)
{
    for (auto it = m_edits.cbegin(); it != m_edits.cend(); ++it)
        m_section.setValue(it.key(), it.value()->text());
    const PageSort s = sort();
    m_section.setValue(m_layout.sortKey, QString::number(s.item));
    m_section.setBool(m_layout.descKey, s.descending);
    m_section.save();
    QDialog::done(result);
}

TfrmRankEdit::TfrmRankEdit(const QString &programFolder, QWidget *parent)
    : TfrmPageCriteria(programFolder,
                       {u"rank"_s,
                        u"Read ranks' IDs"_s,
                        u"OK"_s,
                        {{u"start"_s, u"Rank start"_s, u"edtStart"_s, {}},
                         {u"end"_s, u"Rank end"_s, u"edtEnd"_s, {}}}},
                       parent)
{
    // Run once at opening so the title and labels match the sort read from the settings.
    sortChanged();
}

void TfrmRankEdit::sortChanged()
{
    // Item 0 is the rank sort; any other item switches the wording from ranks to items.
    const bool byRank = sort().item == 0;
    setWindowTitle(byRank ? u"Read ranks' IDs"_s : u"Read items' IDs"_s);
    fieldLabel(u"start"_s)->setText(byRank ? u"Rank start"_s : u"Item start"_s);
    fieldLabel(u"end"_s)->setText(byRank ? u"Rank end"_s : u"Item end"_s);
}

TfrmAdvancedEdit::TfrmAdvancedEdit(const QString &programFolder, QWidget *parent)
    : TfrmPageCriteria(programFolder,
                       {u"advanced"_s,
                        u"Read games"_s,
                        u"Download"_s,
                        {{u"year_start"_s, u"Year start"_s, u"edtYearStart"_s, {}},
                         {u"year_end"_s, u"Year end"_s, u"edtYearEnd"_s, {}},
                         {u"age_min"_s, u"Age min."_s, u"edtAgeMin"_s, {}},
                         {u"weight_start"_s, u"Weight start"_s, u"edtWeightStart"_s, {}},
                         {u"weight_end"_s, u"Weight end"_s, u"edtWeightEnd"_s, {}},
                         {u"designer_id"_s, u"Designer ID"_s, u"edtDesignerId"_s, {}}},
                        u"sort_item"_s,
                        u"sort_desc"_s,
                        true},
                       parent)
{
}

AdvancedCriteria TfrmAdvancedEdit::criteria() const
{
    AdvancedCriteria c;
    // An empty or unreadable field gives -1 for the years, age and designer, and 50 for the max
    // page.
    c.firstYear = integerOr(value(u"year_start"_s), -1);
    c.lastYear = integerOr(value(u"year_end"_s), -1);
    c.age = integerOr(value(u"age_min"_s), -1);
    c.designer = integerOr(value(u"designer_id"_s), -1);
    c.lowestWeight = weightOr(value(u"weight_start"_s));
    c.highestWeight = weightOr(value(u"weight_end"_s));
    c.maxPage = integerOr(value(u"max_page"_s), 50);
    c.sort = sort();
    return c;
}

TfrmDesiEdit::TfrmDesiEdit(const QString &programFolder, QWidget *parent)
    : TfrmPageCriteria(programFolder,
                       {u"designer"_s,
                        u"Read games for designer"_s,
                        u"OK"_s,
                        {{u"id"_s, u"Designer ID"_s, u"edtId"_s, {}}}},
                       parent)
{
}

TfrmPublEdit::TfrmPublEdit(const QString &programFolder, QWidget *parent)
    : TfrmPageCriteria(programFolder,
                       {u"publisher"_s,
                        u"Read games for publisher"_s,
                        u"OK"_s,
                        {{u"id"_s, u"Publisher ID"_s, u"edtId"_s, {}}}},
                       parent)
{
}

TfrmCMSEdit::TfrmCMSEdit(const QString &programFolder, QWidget *parent)
    : TfrmPageCriteria(programFolder,
                       {u"cms"_s,
                        u"Read games for category / mechanism"_s,
                        u"OK"_s,
                        {{u"id"_s, u"ID"_s, u"edtId"_s, {}},
                         {u"year_start"_s, u"Year start"_s, u"edtYearStart"_s, {}},
                         {u"year_end"_s, u"Year end"_s, u"edtYearEnd"_s, {}}},
                        u"item"_s,
                        u"desc"_s,
                        true},
                       parent)
{
}

void InstallPageLoaderCommands(CommandHost &host)
{
    // Reads the program folder at each call, so a dialog opened later sees the session's current
    // folder.
    const auto program = [&host] { return host.session().programFolder; };
    // Builds a new SearchPageLoader for each load, on the downloader RunListLoad passes in.
    const auto pages = [&host](Downloader &downloader) {
        return SearchPageLoader(host.session(), host.runControl(), downloader);
    };
    QList<QAction *> actions;
    // Creates a command, places it among the Sources commands, guards it against running while
    // busy, and keeps it for the visibility switch at the end.
    const auto add = [&](const QString &name, const QString &caption, auto run) {
        QAction *a = host.addCommand(name, caption);
        host.placeCommand(a, CommandPlace::Sources);
        QObject::connect(a, &QAction::triggered, &host, [&host, run] {
            if (!host.isBusy())
                run();
        });
        actions.append(a);
        return a;
    };

    add(u"actRankLoad"_s, u"Load rankings"_s, [&host, program, pages] {
        TfrmRankEdit dialog(program(), host.dialogParent());
        if (dialog.exec() != QDialog::Accepted)
            return;
        const auto first = ParseInteger(dialog.value(u"start"_s).trimmed());
        const auto last = ParseInteger(dialog.value(u"end"_s).trimmed());
        // When either bound fails to parse, nothing loads and no message is shown.
        if (!first || !last)
            return;
        const PageSort sort = dialog.sort();
        RunListLoad(host,
                    [&](Downloader &d) { return pages(d).LoadRankPages(*first, *last, sort); });
    });
    add(u"actAdvancedLoad"_s, u"Advanced"_s, [&host, program, pages] {
        TfrmAdvancedEdit dialog(program(), host.dialogParent());
        if (dialog.exec() != QDialog::Accepted)
            return;
        const AdvancedCriteria criteria = dialog.criteria();
        RunListLoad(host, [&](Downloader &d) { return pages(d).LoadAdvancedSearch(criteria); });
    });
    // The designer's and the publisher's pages: an ID and the sort.
    const auto people = [&host, program, pages](auto *tag, auto load) {
        using Dialog = std::remove_pointer_t<decltype(tag)>;
        return [&host, program, pages, load] {
            Dialog dialog(program(), host.dialogParent());
            if (dialog.exec() != QDialog::Accepted)
                return;
            const auto id = ParseInteger(dialog.value(u"id"_s).trimmed());
            if (!id)
                return;
            const PageSort sort = dialog.sort();
            RunListLoad(host, [&](Downloader &d) {
                SearchPageLoader loader = pages(d);
                // Calls the chosen SearchPageLoader member with the parsed ID and the sort.
                return (loader.*load)(*id, sort);
            });
        };
    };
    add(u"actDesiLoad"_s, u"Designer"_s,
        people(static_cast<TfrmDesiEdit *>(nullptr), &SearchPageLoader::LoadDesignerPages));
    add(u"actPublLoad"_s, u"Publisher"_s,
        people(static_cast<TfrmPublEdit *>(nullptr), &SearchPageLoader::LoadPublisherPages));
    QAction *cms = add(u"actCMSLoad"_s, u"Category/Mechanic/Subdomain"_s, [&host, program, pages] {
        TfrmCMSEdit dialog(program(), host.dialogParent());
        if (dialog.exec() != QDialog::Accepted)
            return;
        const auto id = ParseInteger(dialog.value(u"id"_s).trimmed());
        if (!id)
            return;
        // Missing years give -1 and a missing max page gives 50.
        const int firstYear = IntegerOr(dialog.value(u"year_start"_s).trimmed(), -1);
        const int lastYear = IntegerOr(dialog.value(u"year_end"_s).trimmed(), -1);
        const int maxPage = IntegerOr(dialog.value(u"max_page"_s).trimmed(), 50);
        const PageSort sort = dialog.sort();
        RunListLoad(host, [&](Downloader &d) {
            return pages(d).LoadCategoryPages(*id, firstYear, lastYear, sort, maxPage);
        });
    });
    // The button shows this text while the menu keeps the caption given to add.
    cms->setIconText(u"Category / Mechanism"_s);

    // Each time settings are shown, every command here is shown or hidden by the hiddenfeature
    // setting.
    QObject::connect(&host, &CommandHost::settingsShown, &host, [&host, actions] {
        for (QAction *a : actions)
            controls::showCommand(a, host.session().settings.hiddenfeature);
    });
}

} // namespace tabulon::gui
