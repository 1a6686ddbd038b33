#pragma once

#include <QString>

namespace tabulon {

// The status-line places a long operation may write to.
enum class StatusField { Current, Count1, Count2, Perc, Price };

// What a message tells: a fact, something the person must see to (an empty
// field, a file not had), or a failure that ended the command.
enum class MessageKind { Information, Warning, Error };

// What a long operation may ask of whoever runs it: the window, the console
// or a test. Engine code reaches the person only through this.
class RunControl
{
public:
    virtual ~RunControl() = default;

    // The in-progress flag. Stop clears it; loops poll it once per item.
    virtual bool inProgress() const = 0;
    virtual void setInProgress(bool on) = 0;

    // Lets the front end breathe; called once per item of every loop.
    virtual void processEvents() = 0;
    // Waits in slices while processing events; returns early once stopped.
    virtual void waitMs(int ms) = 0;

    virtual void setBusy(bool busy) = 0;
    virtual void setStatus(StatusField which, const QString &text) = 0;
    virtual void setProgress(int value, int maximum) = 0;
    // A pause the operation did not choose (the site asked to wait), told
    // as it counts down; an empty text ends it, and the status line shows
    // what it showed before. By default the text goes to the status line.
    virtual void setWaitStatus(const QString &text) { setStatus(StatusField::Current, text); }

    virtual void message(const QString &text, MessageKind kind = MessageKind::Warning) = 0;
    virtual bool askYesNo(const QString &text) = 0;
    // True for Retry, false for Ignore.
    virtual bool askRetryIgnore(const QString &text) = 0;
    // Empty optional-like result: ok is false when the person cancelled.
    virtual QString askText(const QString &title, const QString &prompt, const QString &defaultText,
                            bool *ok = nullptr) = 0;
};

} // namespace tabulon
