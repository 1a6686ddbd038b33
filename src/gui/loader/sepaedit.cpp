#include "loader/sepaedit.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tabulon::gui {

namespace {

QLineEdit *edit(const QString &name)
{
    auto *e = new QLineEdit;
    e->setObjectName(name);
    return e;
}

} // namespace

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

    auto *form = new QFormLayout;
    form->addRow(u"Separator for designers"_s, edtSepDe);
    form->addRow(u"Separator for publishers"_s, edtSepPu);
    form->addRow(u"Separator for artists"_s, edtSepAr);
    form->addRow(u"Separator for mechanics"_s, edtSepMe);
    form->addRow(u"Separator for categories"_s, edtSepCa);
    form->addRow(u"Separator for domains"_s, edtSepDo);
    form->addRow(u"Separator for families"_s, edtSepFa);
    form->addRow(u"Separator for expansions"_s, edtSepEx);
    form->addRow(u"Separator for other names"_s, edtSepOt);
    auto *tags = new QHBoxLayout;
    for (QLineEdit *e : {edtPreTa, edtSepTa, edtPosTa})
        tags->addWidget(e);
    form->addRow(u"Pre/Separator/Post for tags"_s, tags);
    form->addRow(u"Quote character"_s, edtQuo);
    form->addRow(u"New lines"_s, edtNew);
    form->addRow(QString(), chbFieldCharReplace);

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
    layout->setSizeConstraint(QLayout::SetFixedSize);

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
    const Settings defaults;
    for (const Field &f : kFields)
        (this->*f.edit)->setText(defaults.*f.value);
}

void TfrmSepaEdit::applyTo(Settings &settings) const
{
    for (const Field &f : kFields)
        settings.*f.value = (this->*f.edit)->text();
    settings.field_char_replace = chbFieldCharReplace->isChecked();
}

} // namespace tabulon::gui
