#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace tabulon::gui {

// "View": a text to read, edit and copy: an export, the ID list or the game
// list. When the text was written to a file, the line above it says where.
class TfrmView : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmView(const QString &text, const QString &savedTo = QString(),
                      QWidget *parent = nullptr);

    QString text() const;

private:
    QPlainTextEdit *meView = nullptr;
    QLabel *labFile = nullptr;
    QPushButton *btnCopy = nullptr;
    QPushButton *btnClose = nullptr;
};

// Opens the "View" window maximised on the text and waits until it closes.
void ShowView(const QString &text, const QString &savedTo, QWidget *parent);

} // namespace tabulon::gui
