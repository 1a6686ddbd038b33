#pragma once

#include "common/runcontrol.h"

#include <QString>
#include <QUrl>

class QWidget;

namespace tabulon::gui {

// Everything the windows ask of the person in a modal way, and the web
// browser. One place, so that tests answer from a script instead of a
// dialog that would wait for a click that never comes.
class Prompter
{
public:
    virtual ~Prompter() = default;

    // The icon tells the kind: information, warning, or critical for a
    // failure.
    virtual void message(QWidget *parent, const QString &text,
                         MessageKind kind = MessageKind::Warning);
    virtual bool askYesNo(QWidget *parent, const QString &text);
    enum class Answer { Yes, No, Cancel };
    // A question that may also be set aside (Cancel ends the operation).
    virtual Answer askYesNoCancel(QWidget *parent, const QString &text);
    // True for Retry, false for Ignore.
    virtual bool askRetryIgnore(QWidget *parent, const QString &text);
    virtual QString askText(QWidget *parent, const QString &title, const QString &prompt,
                            const QString &defaultText, bool *ok);
    // Empty when cancelled.
    virtual QString chooseFolder(QWidget *parent, const QString &title, const QString &start);
    virtual QString chooseFile(QWidget *parent, const QString &title, const QString &start,
                               const QString &filter);
    // A file to write: asks before overwriting one, and gives a name typed
    // without an extension the default suffix. Empty when cancelled.
    virtual QString chooseSaveFile(QWidget *parent, const QString &title, const QString &start,
                                   const QString &filter, const QString &defaultSuffix);
    virtual void openUrl(const QUrl &url);
};

// A file-picker filter written as caption and masks in turn,
// "TXT file (*.txt)|*.txt|All files (*.*)|*.*", in the form Qt's pickers
// take: "TXT file (*.txt);;All files (*)". "*.*" becomes "*", since here a
// file name need not have an extension.
QString PickerFilter(const QString &pairs);

} // namespace tabulon::gui
