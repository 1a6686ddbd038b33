/*
 * Edits fourteen string settings and one flag in a dialog. kFields pairs each line-edit member
 * with the Settings member it edits, so showValues, restoreDefaults and applyTo are each one loop
 * over the same table. A box that has no row in the table is neither filled nor written back. Each
 * row has a preview label that is rebuilt on textChanged. The dialog starts from the Settings it
 * is given and writes back only when the caller calls applyTo.
 */
#include "loader/sepaedit.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>

using namespace Qt::StringLiterals;

namespace tabulon::gui {

namespace {

QLineEdit *edit(const QString &name)
{
    auto *e = new QLineEdit;
    e->setObjectName(name);
    return e;
}

// "labPreviewSepDe" for "edtSepDe".
QString previewName(const QLineEdit *e)
{
    // mid(3) drops the first three characters, so "edtQuo" gives "labPreviewQuo".
    return u"labPreview"_s + e->objectName().mid(3);
}

} // namespace

QString VisibleBlanks(const QString &text)
{
    QString shown = text;
    // Only U+0020 is replaced; tabs and other whitespace appear as they are.
    shown.replace(u' ', u'\u00B7');
    return shown;
}

// The loops go through these member pointers for each object with this->*, so the order of the
// rows here does not matter.
const TfrmSepaEdit::Field TfrmSepaEdit::kFields[] = {
    {&TfrmSepaEdit::edtSepDe, &Settings::sepa_designer},
    {&TfrmSepaEdit::edtSepPu, &Settings::sepa_publisher},
    {&TfrmSepaEdit::edtSepAr, &Settings::sepa_artist},
    {&TfrmSepaEdit::edtSepMe, &Settings::sepa_mechanic},
    {&TfrmSepaEdit::edtSepCa, &Settings::sepa_category},
    {&TfrmSepaEdit::edtSepDo, &Settings::sepa_domain},
    {&TfrmSepaEdit::edtSepFa, &Settings::sepa_family},
    {&TfrmSepaEdit::edtSepEx, &Settings::sepa_expansion},
    {&TfrmSepaEdit::edtSepOt, &Settings::sepa_other_names},
    {&TfrmSepaEdit::edtPreTa, &Settings::prefix_tags},
    {&TfrmSepaEdit::edtSepTa, &Settings::sepa_tags},
    {&TfrmSepaEdit::edtPosTa, &Settings::postfix_tags},
    {&TfrmSepaEdit::edtQuo, &Settings::qu_separator},
    {&TfrmSepaEdit::edtNew, &Settings::nl_separator},
};

TfrmSepaEdit::TfrmSepaEdit(const Settings &current, QWidget *parent) : QDialog(parent)
{
    setObjectName(u"frmSepaEdit"_s);
    setWindowTitle(u"Replace special characters"_s);

    edtSepDe = edit(u"edtSepDe"_s);
    edtSepPu = edit(u"edtSepPu"_s);
    edtSepAr = edit(u"edtSepAr"_s);
    edtSepMe = edit(u"edtSepMe"_s);
    edtSepCa = edit(u"edtSepCa"_s);
    edtSepDo = edit(u"edtSepDo"_s);
    edtSepFa = edit(u"edtSepFa"_s);
    edtSepEx = edit(u"edtSepEx"_s);
    edtSepOt = edit(u"edtSepOt"_s);
    edtPreTa = edit(u"edtPreTa"_s);
    edtSepTa = edit(u"edtSepTa"_s);
    edtPosTa = edit(u"edtPosTa"_s);
    edtQuo = edit(u"edtQuo"_s);
    edtNew = edit(u"edtNew"_s);
    chbFieldCharReplace = new QCheckBox(u"Replace [ ] with codes"_s);
    chbFieldCharReplace->setObjectName(u"chbFieldCharReplace"_s);

    // Blanks at either end of a separator matter but cannot be seen in its
    // box: a preview beside it shows the joined text with blanks as "·".
    auto *form = new QFormLayout;
    // Connects every QLineEdit placed directly in fields to one preview, so each of the three tag
    // boxes refreshes the shared tags preview.
    const auto addRow = [&](const QString &label, QLayout *fields, const QString &previewName,
                            std::function<QString()> joined) {
        auto *preview = new QLabel;
        preview->setObjectName(previewName);
        preview->setMinimumWidth(fontMetrics().horizontalAdvance(u"Name·/·Name"_s) * 2);
        auto *row = new QHBoxLayout;
        row->addLayout(fields, 1);
        row->addWidget(preview);
        form->addRow(label, row);
        // joined is copied into the slot because addRow's parameter ends when the call returns.
        const auto update = [preview, joined] { preview->setText(joined()); };
        for (int i = 0; i < fields->count(); ++i)
            if (auto *e = qobject_cast<QLineEdit *>(fields->itemAt(i)->widget()))
                connect(e, &QLineEdit::textChanged, preview, update);
    };
    // Wraps one box in its own layout so that single-box rows and the three-box tags row have the
    // same shape for addRow.
    const auto single = [](QLineEdit *e) {
        auto *l = new QHBoxLayout;
        l->addWidget(e);
        return l;
    };
    const struct
    {
        const char16_t *label;
        QLineEdit *edit;
    } separators[] = {
        {u"Separator for designers", edtSepDe},  {u"Separator for publishers", edtSepPu},
        {u"Separator for artists", edtSepAr},    {u"Separator for mechanics", edtSepMe},
        {u"Separator for categories", edtSepCa}, {u"Separator for domains", edtSepDo},
        {u"Separator for families", edtSepFa},   {u"Separator for expansions", edtSepEx},
        {u"Separator for other names", edtSepOt}};
    for (const auto &row : separators) {
        QLineEdit *e = row.edit;
        addRow(QString::fromUtf16(row.label), single(e), previewName(e),
               [e]() -> QString { return u"Name"_s + VisibleBlanks(e->text()) + u"Name"_s; });
    }
    auto *tags = new QHBoxLayout;
    for (QLineEdit *e : {edtPreTa, edtSepTa, edtPosTa})
        tags->addWidget(e);
    addRow(u"Pre/Separator/Post for tags"_s, tags, u"labPreviewTags"_s, [this]() -> QString {
        return VisibleBlanks(edtPreTa->text()) + u"tag"_s + VisibleBlanks(edtSepTa->text()) +
               u"tag"_s + VisibleBlanks(edtPosTa->text());
    });
    for (QLineEdit *e : {edtQuo, edtNew})
        addRow(e == edtQuo ? u"Quote character"_s : u"New lines"_s, single(e), previewName(e),
               [e]() -> QString { return VisibleBlanks(e->text()); });
    form->addRow(QString(), chbFieldCharReplace);

    // The Reset-role button does not emit accepted or rejected, so Restore defaults leaves the
    // dialog open.
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(u"btnOK"_s);
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(u"btnCancel"_s);
    btnDefaults = buttons->addButton(u"Restore defaults"_s, QDialogButtonBox::ResetRole);
    btnDefaults->setObjectName(u"btnDefaults"_s);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(btnDefaults, &QPushButton::clicked, this, &TfrmSepaEdit::restoreDefaults);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    // The dialog is fixed at its size hint and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Runs after the connections, so setText's textChanged fills the previews; a value equal to
    // the box's empty start does not emit, and that preview stays blank.
    showValues(current);
}

void TfrmSepaEdit::showValues(const Settings &settings)
{
    for (const Field &f : kFields)
        (this->*f.edit)->setText(settings.*f.value);
    chbFieldCharReplace->setChecked(settings.field_char_replace);
}

void TfrmSepaEdit::restoreDefaults()
{
    // A default-constructed Settings supplies the default values; the bracket check box is not
    // touched.
    const Settings defaults;
    for (const Field &f : kFields)
        (this->*f.edit)->setText(defaults.*f.value);
}

void TfrmSepaEdit::applyTo(Settings &settings) const
{
    // Texts are copied exactly as typed, with leading and trailing blanks kept.
    for (const Field &f : kFields)
        settings.*f.value = (this->*f.edit)->text();
    settings.field_char_replace = chbFieldCharReplace->isChecked();
}

} // namespace tabulon::gui
