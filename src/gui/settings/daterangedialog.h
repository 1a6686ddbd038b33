#pragma once

#include "settings/settings.h"

#include <QDialog>

class QDateEdit;
class QRadioButton;
class QSpinBox;

namespace tabulon::gui {

// "Date range (plays)": which plays the plays downloads count.
class DateRangeDialog : public QDialog
{
    Q_OBJECT
public:
    // capEnabled: whether the plays cap may be edited ("Down. plays (all)"
    // enabled and checked).
    DateRangeDialog(const Settings &current, bool capEnabled, QWidget *parent = nullptr);

    void applyTo(Settings &settings) const;

private:
    void rangeToggled();

    QRadioButton *rbRangeNo = nullptr;
    QRadioButton *rbRangeYes = nullptr;
    QDateEdit *dtpDateStart = nullptr;
    QDateEdit *dtpDateEnd = nullptr;
    QSpinBox *spePlaysCap = nullptr;
};

} // namespace tabulon::gui
