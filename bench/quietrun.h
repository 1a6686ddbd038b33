#pragma once

#include "common/runcontrol.h"

#include <cstdio>

namespace tabulon::bench {

// The run control of a benchmark: nobody is there to answer, nothing shows
// progress; messages go to the error stream when asked, so a failing run
// says why.
class QuietRun : public RunControl
{
public:
    explicit QuietRun(bool tellMessages = false) : m_tell(tellMessages) {}
    bool inProgress() const override { return m_on; }
    void setInProgress(bool on) override { m_on = on; }
    void processEvents() override {}
    void waitMs(int) override {}
    void setBusy(bool) override {}
    void setStatus(StatusField, const QString &) override {}
    void setProgress(int, int) override {}
    void message(const QString &text, MessageKind) override
    {
        if (m_tell)
            std::fprintf(stderr, "%s\n", qPrintable(text));
    }
    bool askYesNo(const QString &) override { return false; }
    bool askRetryIgnore(const QString &) override { return false; }
    QString askText(const QString &, const QString &, const QString &, bool *ok) override
    {
        if (ok)
            *ok = false;
        return QString();
    }

private:
    bool m_on = true;
    bool m_tell;
};

} // namespace tabulon::bench
