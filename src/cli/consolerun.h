#pragma once

#include "common/runcontrol.h"

#include <QElapsedTimer>
#include <QTextStream>

namespace tabulon::cli {

// RunControl on the console: progress and messages on the error stream,
// questions answered from flags (no one is there to ask), Ctrl+C as Stop.
class ConsoleRunControl : public RunControl
{
public:
    explicit ConsoleRunControl(QTextStream &err, bool answerYes = false);
    ~ConsoleRunControl() override;

    bool inProgress() const override;
    void setInProgress(bool on) override { m_inProgress = on; }
    void processEvents() override;
    void waitMs(int ms) override;
    void setBusy(bool) override {}
    void setStatus(StatusField which, const QString &text) override;
    void setProgress(int value, int maximum) override;
    void setWaitStatus(const QString &text) override;
    void message(const QString &text, MessageKind kind = MessageKind::Warning) override;
    bool askYesNo(const QString &text) override;
    bool askRetryIgnore(const QString &text) override;
    QString askText(const QString &title, const QString &prompt, const QString &defaultText,
                    bool *ok = nullptr) override;

    // True once Ctrl+C was pressed.
    static bool interrupted();

private:
    void printProgress(bool force);

    QTextStream &m_err;
    bool m_answerYes;
    bool m_inProgress = false;
    QString m_current;
    QString m_perc; // the percentage label: a side download's progress
    int m_value = 0;
    int m_maximum = 0;
    QElapsedTimer m_sincePrint;
    QElapsedTimer m_sinceEvents;
    QElapsedTimer m_sinceWaitPrint; // invalid while the site asks no wait
};

} // namespace tabulon::cli
