#include "loader/readahead.h"

#include <QThread>

#include <cerrno>
#include <chrono>

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace tabulon {

namespace {

// How often a wait for a worker looks up: short enough for a window to
// stay responsive and Stop to be felt at once.
constexpr auto kWaitSlice = std::chrono::milliseconds(15);

// A reader yields to the loader's own thread: that thread takes the
// documents in order and, in the window, answers events and paints as well;
// a reader that held its core would only have it wait. The readers fill the
// time the loader leaves. In steps of the system's niceness (5 took the
// window's load of 10,000 games from 0.69 to 0.55 s on two cores).
constexpr int kReaderNiceness = 5;

void YieldToLoader()
{
#ifdef Q_OS_LINUX
    const int tid = int(gettid());
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, id_t(tid));
    if (errno == 0)
        setpriority(PRIO_PROCESS, id_t(tid), qMin(19, nice + kReaderNiceness));
#endif
}

} // namespace

DocumentReadAhead::DocumentReadAhead(QStringList files, const char *rootName, int workerThreads,
                                     AfterRead afterRead)
    : m_files(std::move(files)), m_rootName(rootName), m_afterRead(std::move(afterRead))
{
    const int workers = qMax(0, workerThreads);
    m_slots.resize(size_t(SlotsFor(workers)));
    for (int i = 0; i < workers; ++i)
        m_threads.emplace_back([this] { work(); });
}

DocumentReadAhead::~DocumentReadAhead()
{
    {
        const std::lock_guard lock(m_mutex);
        m_quit = true;
    }
    m_workCv.notify_all();
    for (std::thread &t : m_threads)
        t.join();
}

int DocumentReadAhead::SlotsFor(int workerThreads)
{
    // Enough documents in hand that a worker seldom waits for the loader,
    // few enough that memory stays small.
    return workerThreads <= 0 ? 1 : qMin(256, 32 * workerThreads);
}

int DocumentReadAhead::WorkerThreadsFor(int threadSetting)
{
    // A setting counts the loader's own thread as one. By default every core
    // gets a reader: the loader's thread spends most of a run waiting for
    // them, and on a machine of two cores one reader alone is what the
    // whole run waits for.
    if (threadSetting > 0)
        return threadSetting - 1;
    return qMax(1, QThread::idealThreadCount());
}

void DocumentReadAhead::work()
{
    YieldToLoader();
    const int count = int(m_files.size());
    const int slotCount = int(m_slots.size());
    std::unique_lock lock(m_mutex);
    for (;;) {
        while (m_next < count && m_files.at(m_next).isEmpty())
            ++m_next;
        if (m_quit || m_next >= count)
            return;
        if (m_next >= m_released + slotCount) {
            m_workCv.wait(lock);
            continue;
        }
        const int index = m_next++;
        Slot &slot = m_slots[size_t(index % slotCount)];
        slot.index = index;
        slot.ready = false;
        lock.unlock();
        ReadCachedDocument(slot.document, m_files.at(index), m_rootName);
        if (m_afterRead)
            m_afterRead(index, slot.document, index % slotCount);
        lock.lock();
        slot.ready = true;
        m_readyCv.notify_all();
    }
}

const CachedDocument *DocumentReadAhead::take(int index, const std::function<bool()> &keepWaiting)
{
    if (index < 0 || index >= m_files.size() || m_files.at(index).isEmpty())
        return nullptr;
    if (m_threads.empty()) {
        Slot &slot = m_slots.front();
        slot.index = index;
        ReadCachedDocument(slot.document, m_files.at(index), m_rootName);
        if (m_afterRead)
            m_afterRead(index, slot.document, 0);
        return &slot.document;
    }
    Slot &slot = m_slots[size_t(index % int(m_slots.size()))];
    std::unique_lock lock(m_mutex);
    auto lookUp = std::chrono::steady_clock::now() + kWaitSlice;
    while (!(slot.index == index && slot.ready)) {
        m_readyCv.wait_until(lock, lookUp);
        if (std::chrono::steady_clock::now() >= lookUp) {
            lock.unlock();
            const bool wait = keepWaiting();
            lock.lock();
            if (!wait)
                return nullptr;
            lookUp = std::chrono::steady_clock::now() + kWaitSlice;
        }
    }
    return &slot.document;
}

void DocumentReadAhead::release(int index)
{
    {
        const std::lock_guard lock(m_mutex);
        m_released = qMax(m_released, index + 1);
    }
    m_workCv.notify_all();
}

} // namespace tabulon
