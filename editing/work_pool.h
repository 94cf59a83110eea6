// A fixed set of std::threads that share out the parts of a job: a batch's textures, or the block
// rows of one large texture. The calling thread works on the job too, so a pool of one job runs
// everything on the caller.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>

namespace pelvanox {

class WorkPool {
public:
    // `jobs` threads in all, the caller's included; 0 takes the machine's cores.
    explicit WorkPool(unsigned jobs = 0);
    ~WorkPool();
    WorkPool(const WorkPool&) = delete;
    WorkPool& operator=(const WorkPool&) = delete;

    unsigned jobs() const;

    // Runs task(0) .. task(count - 1), each once, spread over the threads, and returns when every
    // one has ended. When a task throws, no task that has not started yet starts, and the first
    // exception is thrown again here. Not to be called from within a task.
    void run(size_t count, const std::function<void(size_t)>& task);

private:
    struct State;
    std::unique_ptr<State> state_;
};

// The number of threads `jobs` names: itself, or the machine's cores for 0 (at least one).
unsigned jobCount(unsigned jobs);

}  // namespace pelvanox
