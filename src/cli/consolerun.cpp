#include "consolerun.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <csignal>

using namespace Qt::StringLiterals;

namespace tabulon::cli {

namespace {
std::atomic<bool> g_interrupted{false};

extern "C" void onInterrupt(int)
{
    g_interrupted = true;
}

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kPrintEveryMs = 500;
constexpr int kEventsEveryMs = 20;
// A wait of the site may last an hour: a line when it starts, then one now
// and then, rather than one a second.
constexpr int kWaitPrintEveryMs = 10000;
} // namespace

ConsoleRunControl::ConsoleRunControl(QTextStream &err, bool answerYes)
    : m_err(err), m_answerYes(answerYes)
{
    g_interrupted = false;
    // A terminal closed or a service manager ending the run asks as Ctrl+C
    // does: the run stops between steps, and a stopped run writes nothing.
    for (const int signal : kStopSignals)
        std::signal(signal, onInterrupt);
    m_sincePrint.start();
}

ConsoleRunControl::~ConsoleRunControl()
{
    for (const int signal : kStopSignals)
        std::signal(signal, SIG_DFL);
}

bool ConsoleRunControl::interrupted()
{
    return g_interrupted;
}

bool ConsoleRunControl::inProgress() const
{
    return m_inProgress && !g_interrupted;
}

void ConsoleRunControl::processEvents()
{
    // The loaders ask for this several times per game, thousands of times a
    // run. A console has few events (Ctrl+C arrives as a signal) and each
    // round of the event loop costs system calls, so one round per interval
    // is enough.
    if (m_sinceEvents.isValid() && m_sinceEvents.elapsed() < kEventsEveryMs)
        return;
    m_sinceEvents.start();
    QCoreApplication::processEvents();
}

void ConsoleRunControl::waitMs(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms && !g_interrupted) {
        QCoreApplication::processEvents();
        QThread::msleep(qMin<qint64>(50, ms - timer.elapsed()));
    }
}

void ConsoleRunControl::setStatus(StatusField which, const QString &text)
{
    if (which == StatusField::Current)
        m_current = text;
    else if (which == StatusField::Perc)
        m_perc = text;
    else
        return;
    // Clearing a label is no news worth a line.
    if (!text.isEmpty())
        printProgress(false);
}

void ConsoleRunControl::setProgress(int value, int maximum)
{
    m_value = value;
    m_maximum = maximum;
    if (maximum > 0 && value == maximum)
        printProgress(true);
}

void ConsoleRunControl::setWaitStatus(const QString &text)
{
    if (text.isEmpty()) {
        m_sinceWaitPrint.invalidate();
        return;
    }
    if (m_sinceWaitPrint.isValid() && m_sinceWaitPrint.elapsed() < kWaitPrintEveryMs)
        return;
    m_sinceWaitPrint.start();
    m_err << text << Qt::endl;
}

void ConsoleRunControl::printProgress(bool force)
{
    if (m_current.isEmpty())
        return;
    if (!force && m_sincePrint.elapsed() < kPrintEveryMs)
        return;
    m_sincePrint.restart();
    QString line = m_current;
    line.replace(u"&&"_s, u"&"_s);
    if (!m_perc.isEmpty())
        line += u" - "_s + m_perc;
    m_err << line << Qt::endl;
}

void ConsoleRunControl::message(const QString &text, MessageKind)
{
    m_err << text << Qt::endl;
}

bool ConsoleRunControl::askYesNo(const QString &text)
{
    m_err << text << (m_answerYes ? " [answered yes]" : " [answered no]") << Qt::endl;
    return m_answerYes;
}

bool ConsoleRunControl::askRetryIgnore(const QString &text)
{
    m_err << text << " [ignored]" << Qt::endl;
    return false;
}

QString ConsoleRunControl::askText(const QString &, const QString &prompt, const QString &,
                                   bool *ok)
{
    m_err << prompt << " [no answer on the command line]" << Qt::endl;
    if (ok)
        *ok = false;
    return QString();
}

} // namespace tabulon::cli
