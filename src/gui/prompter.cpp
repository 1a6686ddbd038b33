#include "prompter.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace tabulon::gui {

namespace {
const QString kTitle = u"Tabulon"_s;
// Room for a title bar's icon and buttons.
constexpr int kTitleBarButtons = 160;
} // namespace

void Prompter::message(QWidget *parent, const QString &text, MessageKind kind)
{
    switch (kind) {
    case MessageKind::Information:
        QMessageBox::information(parent, kTitle, text);
        break;
    case MessageKind::Warning:
        QMessageBox::warning(parent, kTitle, text);
        break;
    case MessageKind::Error:
        QMessageBox::critical(parent, kTitle, text);
        break;
    }
}

bool Prompter::askYesNo(QWidget *parent, const QString &text)
{
    return QMessageBox::question(parent, kTitle, text, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::Yes) == QMessageBox::Yes;
}

Prompter::Answer Prompter::askYesNoCancel(QWidget *parent, const QString &text)
{
    switch (QMessageBox::question(parent, kTitle, text,
                                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                  QMessageBox::Yes)) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    default:
        return Answer::Cancel;
    }
}

bool Prompter::askRetryIgnore(QWidget *parent, const QString &text)
{
    return QMessageBox::warning(parent, kTitle, text, QMessageBox::Retry | QMessageBox::Ignore,
                                QMessageBox::Retry) == QMessageBox::Retry;
}

QString Prompter::askText(QWidget *parent, const QString &title, const QString &prompt,
                          const QString &defaultText, bool *ok)
{
    QInputDialog dialog(parent);
    dialog.setWindowTitle(title);
    dialog.setLabelText(prompt);
    dialog.setTextValue(defaultText);
    // Wide enough that the window manager shows the whole title beside its
    // buttons; the prompt alone would make the dialog narrower than that.
    // The dialog sizes itself to its contents, so the text box is widened.
    if (auto *edit = dialog.findChild<QLineEdit *>())
        edit->setMinimumWidth(dialog.fontMetrics().horizontalAdvance(title) + kTitleBarButtons);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    if (ok)
        *ok = accepted;
    return accepted ? dialog.textValue() : QString();
}

QString Prompter::chooseFolder(QWidget *parent, const QString &title, const QString &start)
{
    return QFileDialog::getExistingDirectory(parent, title, start);
}

QString Prompter::chooseFile(QWidget *parent, const QString &title, const QString &start,
                             const QString &filter)
{
    return QFileDialog::getOpenFileName(parent, title, start, filter);
}

QString Prompter::chooseSaveFile(QWidget *parent, const QString &title, const QString &start,
                                 const QString &filter, const QString &defaultSuffix)
{
    // An instance rather than the static call: only it takes a default
    // suffix. Overwriting is confirmed by the dialog itself.
    QFileDialog dialog(parent, title, start, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(defaultSuffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

void Prompter::openUrl(const QUrl &url)
{
    QDesktopServices::openUrl(url);
}

QString PickerFilter(const QString &pairs)
{
    const QStringList parts = pairs.split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        // Qt reads the masks from the caption's parentheses. "*.*" means
        // every file where names always carry an extension; here a program
        // may have none, so it becomes "*".
        QStringList masks = parts.at(i + 1).split(u';', Qt::SkipEmptyParts);
        for (QString &mask : masks)
            if (mask.trimmed() == u"*.*"_s)
                mask = u"*"_s;
        QString caption = parts.at(i);
        const qsizetype open = caption.lastIndexOf(u'(');
        if (open >= 0)
            caption.truncate(open);
        filters.append(caption.trimmed() + u" ("_s + masks.join(u' ') + u')');
    }
    return filters.join(u";;"_s);
}

} // namespace tabulon::gui
