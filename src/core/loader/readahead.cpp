#include "loader/readahead.h"

#include <QThread>

#include <chrono>

namespace tabulon {

namespace {

// How often a wait for a worker looks up: short enough for a window to
// stay responsive and Stop to be felt at once.
constexpr auto kWaitSlice = std::chrono::milliseconds(15);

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
    const int threads = threadSetting > 0 ? threadSetting : QThread::idealThreadCount();
    return qMax(0, threads - 1);
}

void DocumentReadAhead::work()
{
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
