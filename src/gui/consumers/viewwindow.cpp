/*
 * Builds the modal "View" window: an unwrapped, fixed-pitch, editable text box over the given
 * text, a line naming the file it was saved to, and Copy and Close buttons. ShowView makes one on
 * the stack, maximises it and blocks in exec until it closes; text() returns the box's content,
 * edits included.
 */
#include "consumers/viewwindow.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tabulon::gui {

TfrmView::TfrmView(const QString &text, const QString &savedTo, QWidget *parent) : QDialog(parent)
{
    setObjectName(u"frmView"_s);
    setWindowTitle(u"View"_s);
    setWindowFlag(Qt::WindowMaximizeButtonHint);

    labFile = new QLabel(this);
    labFile->setObjectName(u"labFile"_s);
    labFile->setTextInteractionFlags(Qt::TextSelectableByMouse);
    labFile->setText(savedTo.isEmpty() ? QString()
                                       : u"Saved as "_s + QDir::toNativeSeparators(savedTo));
    // An empty savedTo hides the line altogether, so no blank row sits above the text.
    labFile->setVisible(!savedTo.isEmpty());

    meView = new QPlainTextEdit(this);
    meView->setObjectName(u"meView"_s);
    meView->setLineWrapMode(QPlainTextEdit::NoWrap);
    meView->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    meView->setPlainText(text);

    btnCopy = new QPushButton(u"Copy"_s, this);
    btnCopy->setObjectName(u"btnCopy"_s);
    btnClose = new QPushButton(u"Close"_s, this);
    btnClose->setObjectName(u"btnClose"_s);
    btnClose->setDefault(true);
    // Copy reads the box at the moment of the click, so edits made in the window are copied too.
    connect(btnCopy, &QPushButton::clicked, this,
            [this] { QApplication::clipboard()->setText(meView->toPlainText()); });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnCopy);
    buttons->addWidget(btnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(labFile);
    // Stretch 1: the text box takes all the spare height when the window grows.
    layout->addWidget(meView, 1);
    layout->addLayout(buttons);
    resize(900, 640);
}

QString TfrmView::text() const
{
    return meView->toPlainText();
}

void ShowView(const QString &text, const QString &savedTo, QWidget *parent)
{
    TfrmView view(text, savedTo, parent);
    view.setWindowState(view.windowState() | Qt::WindowMaximized);
    view.exec();
}

} // namespace tabulon::gui
