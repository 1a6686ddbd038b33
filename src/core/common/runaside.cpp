/*
 * Runs each piece on its own thread while the calling thread alternates short waits with front-end
 * turns, until a mutex-guarded count of running pieces reaches zero. It then joins every thread
 * and rethrows the first failure in list order.
 */
#include "common/runaside.h"

#include "common/runcontrol.h"

#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace tabulon {

void RunAside(RunControl &run, std::initializer_list<std::function<void()>> works)
{
    // As long as a slice of the window's event handling: a shorter wait
    // would only find it not yet due.
    constexpr std::chrono::milliseconds kTurn(15);
    std::mutex mutex;
    std::condition_variable ended;
    size_t running = works.size();
    std::vector<std::exception_ptr> failures(works.size());
    std::vector<std::thread> threads;
    threads.reserve(works.size());
    size_t index = 0;
    for (const std::function<void()> &work : works) {
        // The index is captured by value, so each thread writes only its own slot of failures.
        // That vector is sized before any thread starts.
        threads.emplace_back([&, piece = &work, index] {
            try {
                (*piece)();
            } catch (...) {
                failures[index] = std::current_exception();
            }
            const std::lock_guard lock(mutex);
            --running;
            ended.notify_one();
        });
        ++index;
    }
    std::unique_lock lock(mutex);
    while (!ended.wait_for(lock, kTurn, [&] { return running == 0; })) {
        // The mutex is released here so that finishing threads can take it and lower the count.
        lock.unlock();
        run.processEvents();
        lock.lock();
    }
    lock.unlock();
    for (std::thread &thread : threads)
        thread.join();
    for (const std::exception_ptr &failure : failures)
        if (failure)
            std::rethrow_exception(failure);
}

} // namespace tabulon
