// The thread pool: every part of a job runs once whatever the thread count, a job runs after
// another on the same threads, and a part that throws stops the parts not yet begun and is
// thrown again to the caller.
#include "editing/work_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

using namespace pelvanox;

TEST(WorkPool, EveryPartRunsOnce)
{
    for (const unsigned jobs : {1u, 2u, 5u}) {
        WorkPool pool(jobs);
        EXPECT_EQ(pool.jobs(), jobs);
        for (const size_t count : {size_t{0}, size_t{1}, size_t{7}, size_t{300}}) {
            SCOPED_TRACE(std::to_string(jobs) + " jobs, " + std::to_string(count) + " parts");
            std::vector<std::atomic<int>> runs(count);
            pool.run(count, [&](size_t i) { runs[i].fetch_add(1); });
            for (size_t i = 0; i < count; ++i) ASSERT_EQ(runs[i].load(), 1) << i;
        }
    }
}

TEST(WorkPool, AFailingPartIsThrownToTheCallerAndStopsTheRest)
{
    for (const unsigned jobs : {1u, 4u}) {
        SCOPED_TRACE(jobs);
        WorkPool pool(jobs);
        std::atomic<size_t> begun{0};
        EXPECT_THROW(pool.run(10000, [&](size_t i) {
            begun.fetch_add(1);
            if (i == 3) throw std::runtime_error("part 3");
        }), std::runtime_error);
        EXPECT_LT(begun.load(), 10000u);
        // The pool takes the next job as if nothing had happened.
        std::atomic<size_t> done{0};
        pool.run(50, [&](size_t) { done.fetch_add(1); });
        EXPECT_EQ(done.load(), 50u);
    }
}

TEST(WorkPool, NoJobCountTakesTheMachinesCores)
{
    EXPECT_GE(jobCount(0), 1u);
    EXPECT_EQ(jobCount(3), 3u);
    EXPECT_EQ(WorkPool(0).jobs(), jobCount(0));
}
