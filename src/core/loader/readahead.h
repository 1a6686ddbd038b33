#pragma once

#include "site/cacheddocument.h"

#include <QStringList>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace tabulon {

// Reads and parses the cached documents of a run ahead of the loader, on
// worker threads. The loader still takes them one by one in list order and
// decides on its own thread whether a document can be used; the workers
// only read files and parse them, they touch nothing else.
//
// With no worker threads the documents are read when they are taken, so a
// run on one thread goes through the same steps.
class DocumentReadAhead
{
public:
    // files[i] is the cached file of line i, empty where the line needs no
    // document read; rootName is the element a game document starts with.
    //
    // afterRead, when given, runs on the thread that read a document, right
    // after it: work on the document alone that the loader picks up from
    // the slot (slotOf) when it takes the document.
    using AfterRead = std::function<void(int index, const CachedDocument &document, int slot)>;
    DocumentReadAhead(QStringList files, const char *rootName, int workerThreads,
                      AfterRead afterRead = {});
    ~DocumentReadAhead();
    DocumentReadAhead(const DocumentReadAhead &) = delete;
    DocumentReadAhead &operator=(const DocumentReadAhead &) = delete;

    // Line index's document, read and parsed; null for a line without a file
    // or when keepWaiting (asked every few milliseconds while a worker is
    // still at it) says no more. The document stays valid until release.
    const CachedDocument *take(int index, const std::function<bool()> &keepWaiting);
    // The loader is done with every line up to index: their slots may take
    // the next documents.
    void release(int index);

    // The slots documents are read into, and the one of a line.
    int slotCount() const { return int(m_slots.size()); }
    int slotOf(int index) const { return index % slotCount(); }

    // Threads that read ahead for a run of the given setting: N threads in
    // all, the loader's own counted as one; 0: one reader for each core the
    // machine has, besides the loader's own thread.
    static int WorkerThreadsFor(int threadSetting);
    // The slots a reader with that many worker threads has.
    static int SlotsFor(int workerThreads);

private:
    struct Slot
    {
        int index = -1;
        bool ready = false;
        CachedDocument document;
    };
    void work();

    const QStringList m_files;
    const char *const m_rootName;
    const AfterRead m_afterRead;
    std::vector<Slot> m_slots;
    std::mutex m_mutex;
    std::condition_variable m_workCv;  // a slot was freed, or the end
    std::condition_variable m_readyCv; // a document is ready
    int m_next = 0;                    // the next line a worker reads
    int m_released = 0;                // lines below this are done with
    bool m_quit = false;
    std::vector<std::thread> m_threads;
};

} // namespace tabulon
