#pragma once

#include "common/runcontrol.h"

#include <QList>
#include <QMap>
#include <QQueue>
#include <QStringList>

#include <functional>

namespace tabulon::test {

// A RunControl for tests: records every message and question, answers
// questions from queues (default answers when a queue is empty), and can
// press Stop after a given number of processEvents calls.
class FakeRunControl : public RunControl
{
public:
    bool inProgress() const override { return m_inProgress; }
    void setInProgress(bool on) override { m_inProgress = on; }
    void processEvents() override;
    void waitMs(int ms) override;
    void setBusy(bool busy) override { busyChanges.append(busy); }
    void setStatus(StatusField which, const QString &text) override { status[which] = text; }
    void setWaitStatus(const QString &text) override { waitStatuses.append(text); }
    void setProgress(int value, int maximum) override
    {
        progressValue = value;
        progressMaximum = maximum;
    }
    void message(const QString &text, MessageKind kind = MessageKind::Warning) override
    {
        messages.append(text);
        messageKinds.append(kind);
    }
    bool askYesNo(const QString &text) override;
    bool askRetryIgnore(const QString &text) override;
    QString askText(const QString &title, const QString &prompt, const QString &defaultText,
                    bool *ok = nullptr) override;

    QStringList messages;
    QList<MessageKind> messageKinds; // beside messages
    QStringList questions;           // every question asked, in order
    QQueue<bool> yesNoAnswers;
    QQueue<bool> retryAnswers;
    QQueue<QString> textAnswers; // an empty queue cancels
    bool defaultYesNo = false;
    bool defaultRetry = false;
    QList<bool> busyChanges;
    QMap<StatusField, QString> status;
    QStringList waitStatuses; // every text of the site's waits, the empty ends too
    int progressValue = 0;
    int progressMaximum = 0;
    int processEventsCalls = 0;
    qint64 waitedMs = 0;
    // When > 0, Stop is pressed on that call of processEvents.
    int stopAtProcessEvents = 0;
    // Called on every processEvents, after the stop check.
    std::function<void(int call)> onProcessEvents;

private:
    bool m_inProgress = false;
};

} // namespace tabulon::test
