/*
 * Hands one job at a time to sleeping threads and has the caller work beside them. run publishes
 * the job under the mutex and raises the generation; the workers then take indices from a shared
 * atomic counter and check out through working. run returns or rethrows once all have checked out,
 * which keeps the task pointer valid for as long as a worker may use it.
 */
#include "editing/work_pool.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace pelvanox {

struct WorkPool::State {
    std::mutex mutex;
    std::condition_variable wake, finished;
    uint64_t generation = 0;  // one more for every job handed out
    bool quitting = false;
    size_t working = 0;       // threads still on the current job
    const std::function<void(size_t)>* task = nullptr;
    size_t count = 0;
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    std::exception_ptr error;
    std::vector<std::thread> threads;

    // Takes parts of the current job until none is left.
    void drain()
    {
        // fetch_add hands each index to one thread; with a count of 3 the values 0, 1 and 2 run
        // and later ones end the loop.
        for (size_t i = next.fetch_add(1); i < count && !failed.load(); i = next.fetch_add(1)) {
            try {
                (*task)(i);
            } catch (...) {
                const std::lock_guard lock(mutex);
                if (!error) error = std::current_exception();
                failed = true;
            }
        }
    }

    void work()
    {
        uint64_t seen = 0;
        std::unique_lock lock(mutex);
        for (;;) {
            // Comparing generations ignores spurious wakes and catches a job published before this
            // thread began to wait.
            wake.wait(lock, [&] { return quitting || generation != seen; });
            if (quitting) return;
            seen = generation;
            // drain locks the same mutex to store an error, so it must be free here.
            lock.unlock();
            drain();
            lock.lock();
            if (--working == 0) finished.notify_all();
        }
    }
};

unsigned jobCount(unsigned jobs)
{
    if (jobs != 0) return jobs;
    return std::max(1u, std::thread::hardware_concurrency());
}

WorkPool::WorkPool(unsigned jobs) : state_(std::make_unique<State>())
{
    const unsigned n = jobCount(jobs);
    for (unsigned i = 1; i < n; ++i) state_->threads.emplace_back([s = state_.get()] { s->work(); });
}

WorkPool::~WorkPool()
{
    {
        // Set under the mutex, so the flag can't slip in between a worker's check and its sleep,
        // which would lose the wake and hang join.
        const std::lock_guard lock(state_->mutex);
        state_->quitting = true;
    }
    state_->wake.notify_all();
    for (std::thread& t : state_->threads) t.join();
}

unsigned WorkPool::jobs() const { return static_cast<unsigned>(state_->threads.size()) + 1; }

void WorkPool::run(size_t count, const std::function<void(size_t)>& task)
{
    State& s = *state_;
    if (s.threads.empty() || count <= 1) {
        for (size_t i = 0; i < count; ++i) task(i);
        return;
    }
    {
        const std::lock_guard lock(s.mutex);
        s.task = &task;
        s.count = count;
        s.next = 0;
        s.failed = false;
        s.error = nullptr;
        s.working = s.threads.size();
        ++s.generation;
    }
    s.wake.notify_all();
    s.drain();
    std::unique_lock lock(s.mutex);
    s.finished.wait(lock, [&] { return s.working == 0; });
    s.task = nullptr;
    if (s.error) std::rethrow_exception(std::exchange(s.error, nullptr));
}

}  // namespace pelvanox
