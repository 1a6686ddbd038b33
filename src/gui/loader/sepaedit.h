#pragma once

#include "settings/settings.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace tabulon::gui {

// The text with every blank shown as "·", so blanks at its ends can be seen.
QString VisibleBlanks(const QString &text);

// "Replace special characters": the separators of list fields, the tag
// wrapping and the escapes the sanitiser writes. Works on a copy; the
// caller applies it on OK.
class TfrmSepaEdit : public QDialog
{
    Q_OBJECT
public:
    TfrmSepaEdit(const Settings &current, QWidget *parent = nullptr);

    // Puts the edited values into the settings.
    void applyTo(Settings &settings) const;
    // The defaults into the edit boxes; the bracket box stays as it is.
    void restoreDefaults();

private:
    void showValues(const Settings &settings);

    // Each box with the settings field it edits.
    struct Field
    {
        QLineEdit *TfrmSepaEdit::*edit;
        QString Settings::*value;
    };
    static const Field kFields[14];

    QLineEdit *edtSepDe = nullptr;
    QLineEdit *edtSepPu = nullptr;
    QLineEdit *edtSepAr = nullptr;
    QLineEdit *edtSepMe = nullptr;
    QLineEdit *edtSepCa = nullptr;
    QLineEdit *edtSepDo = nullptr;
    QLineEdit *edtSepFa = nullptr;
    QLineEdit *edtSepEx = nullptr;
    QLineEdit *edtSepOt = nullptr;
    QLineEdit *edtPreTa = nullptr;
    QLineEdit *edtSepTa = nullptr;
    QLineEdit *edtPosTa = nullptr;
    QLineEdit *edtQuo = nullptr;
    QLineEdit *edtNew = nullptr;
    QCheckBox *chbFieldCharReplace = nullptr;
    QPushButton *btnDefaults = nullptr;
};

} // namespace tabulon::gui
