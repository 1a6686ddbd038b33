/*
 * processEvents counts its calls, turns inProgress off on the chosen call and only then runs the
 * hook. waitMs adds the time without sleeping and runs processEvents once. Each ask records its
 * text and takes the next queued answer, or the default when the queue is empty.
 */
#include "fakerun.h"

namespace tabulon::test {

void FakeRunControl::processEvents()
{
    ++processEventsCalls;
    if (stopAtProcessEvents > 0 && processEventsCalls == stopAtProcessEvents)
        m_inProgress = false;
    if (onProcessEvents)
        onProcessEvents(processEventsCalls);
}

void FakeRunControl::waitMs(int ms)
{
    // No real waiting in tests: the time is only counted.
    waitedMs += ms;
    processEvents();
}

bool FakeRunControl::askYesNo(const QString &text)
{
    questions.append(text);
    return yesNoAnswers.isEmpty() ? defaultYesNo : yesNoAnswers.dequeue();
}

bool FakeRunControl::askRetryIgnore(const QString &text)
{
    questions.append(text);
    return retryAnswers.isEmpty() ? defaultRetry : retryAnswers.dequeue();
}

QString FakeRunControl::askText(const QString &, const QString &prompt, const QString &, bool *ok)
{
    questions.append(prompt);
    const bool answered = !textAnswers.isEmpty();
    if (ok)
        *ok = answered;
    // An empty text queue also sets ok to false, as a cancelled dialog would.
    return answered ? textAnswers.dequeue() : QString();
}

} // namespace tabulon::test
