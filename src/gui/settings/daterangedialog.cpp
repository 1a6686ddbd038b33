/*
 * Builds a fixed-size dialog that shows a Settings object's date-range choice, its two bounding
 * dates and its plays cap, and writes them back only through applyTo. The constructor copies the
 * four values into widgets; until applyTo runs, the Settings passed in is never touched. The
 * Yes/No radios drive whether the date pickers may be edited, through rangeToggled, while the cap
 * spin box and its label follow capEnabled alone.
 */
#include "settings/daterangedialog.h"

#include <QButtonGroup>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <limits>

using namespace Qt::StringLiterals;

namespace tabulon::gui {

DateRangeDialog::DateRangeDialog(const Settings &current, bool capEnabled, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"frmDateRange"_s);
    setWindowTitle(u"Date range (plays)"_s);

    auto *range = new QGroupBox(u"Use date range"_s);
    range->setObjectName(u"rgDateRange"_s);
    rbRangeNo = new QRadioButton(u"No"_s);
    rbRangeNo->setObjectName(u"rbRangeNo"_s);
    rbRangeYes = new QRadioButton(u"Yes"_s);
    rbRangeYes->setObjectName(u"rbRangeYes"_s);
    // Parented to the group box, which owns it; once one radio is checked, the group keeps exactly
    // one of the two checked.
    auto *group = new QButtonGroup(range);
    group->addButton(rbRangeNo);
    group->addButton(rbRangeYes);
    auto *radios = new QHBoxLayout(range);
    radios->addWidget(rbRangeNo);
    radios->addWidget(rbRangeYes);
    radios->addStretch(1);

    dtpDateStart = new QDateEdit(current.date_start);
    dtpDateStart->setObjectName(u"dtpDateStart"_s);
    dtpDateEnd = new QDateEdit(current.date_end);
    dtpDateEnd->setObjectName(u"dtpDateEnd"_s);
    for (QDateEdit *d : {dtpDateStart, dtpDateEnd})
        d->setCalendarPopup(true);
    spePlaysCap = new QSpinBox;
    spePlaysCap->setObjectName(u"spePlaysCap"_s);
    // Set before the value: a spin box's default range is 0 to 99, so a stored cap of 150000 set
    // first would be clamped to 99. A negative stored cap still becomes 0 here, and applyTo would
    // then write 0.
    spePlaysCap->setRange(0, std::numeric_limits<int>::max());
    spePlaysCap->setSingleStep(10000);
    spePlaysCap->setValue(current.plays_cap);
    spePlaysCap->setEnabled(capEnabled);

    auto *form = new QFormLayout;
    form->addRow(u"From"_s, dtpDateStart);
    form->addRow(u"To"_s, dtpDateEnd);
    auto *capLabel = new QLabel(u"Set number of plays equal to one if greater than:"_s);
    capLabel->setEnabled(capEnabled);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(u"btnOK"_s);
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(u"btnCancel"_s);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(range);
    layout->addLayout(form);
    layout->addWidget(capLabel);
    layout->addWidget(spePlaysCap);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    (current.date_range ? rbRangeYes : rbRangeNo)->setChecked(true);
    // Only Yes is watched: checking No unchecks Yes, which fires toggled too.
    connect(rbRangeYes, &QRadioButton::toggled, this, &DateRangeDialog::rangeToggled);
    // The connection was made after the initial check, so the pickers' first enabled state is set
    // by hand.
    rangeToggled();
}

void DateRangeDialog::rangeToggled()
{
    dtpDateStart->setEnabled(rbRangeYes->isChecked());
    dtpDateEnd->setEnabled(rbRangeYes->isChecked());
}

// The dates are written even when No is chosen, so they are kept for a later Yes.
void DateRangeDialog::applyTo(Settings &settings) const
{
    settings.date_range = rbRangeYes->isChecked();
    settings.date_start = dtpDateStart->date();
    settings.date_end = dtpDateEnd->date();
    settings.plays_cap = spePlaysCap->value();
}

} // namespace tabulon::gui
