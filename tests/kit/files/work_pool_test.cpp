// The kit's worker pool: a wait never waits on the queue (a task no worker
// has started runs on the waiting thread), a dropped task never runs, and a
// pool of no workers still finishes all that is waited for.
#include "platform/files/work_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace {

using kit::detail::WorkPool;

TEST(WorkPoolTest, APoolOfNoWorkersRunsAWaitedTaskOnTheWaitingThreadAndDropsACancelledOne) {
  WorkPool pool(0);
  std::thread::id ranOn;
  bool cancelledRan = false;
  const WorkPool::Ticket waited = pool.Submit([&ranOn] { ranOn = std::this_thread::get_id(); });
  const WorkPool::Ticket cancelled = pool.Submit([&cancelledRan] { cancelledRan = true; });
  EXPECT_TRUE(pool.Cancel(cancelled));
  pool.Wait(waited);
  EXPECT_EQ(ranOn, std::this_thread::get_id());
  pool.Wait(waited);  // done: returns at once, runs nothing again
  pool.Wait(cancelled);
  EXPECT_FALSE(cancelledRan);
  EXPECT_FALSE(pool.Cancel(waited));
}

TEST(WorkPoolTest, AWaitForAQueuedTaskDoesNotWaitBehindABusyWorker) {
  // The one worker runs a task that ends only once the second task has run;
  // the second is queued behind it. Waiting for the second runs it here, or
  // this test never ends.
  WorkPool pool(1);
  std::mutex mutex;
  std::condition_variable changed;
  bool firstStarted = false;
  bool secondRan = false;
  const WorkPool::Ticket first = pool.Submit([&] {
    std::unique_lock lock(mutex);
    firstStarted = true;
    changed.notify_all();
    changed.wait(lock, [&] { return secondRan; });
  });
  {
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return firstStarted; });
  }
  const WorkPool::Ticket second = pool.Submit([&] {
    const std::lock_guard lock(mutex);
    secondRan = true;
    changed.notify_all();
  });
  pool.Wait(second);
  pool.Wait(first);
  EXPECT_TRUE(secondRan);
}

TEST(WorkPoolTest, EveryTaskRunsOnceWhateverTheWorkers) {
  for (int workers : {0, 1, 3}) {
    SCOPED_TRACE(workers);
    WorkPool pool(workers);
    std::atomic<int> runs[64] = {};
    std::vector<WorkPool::Ticket> tickets;
    for (auto& run : runs) tickets.push_back(pool.Submit([&run] { ++run; }));
    for (const auto& ticket : tickets) pool.Wait(ticket);
    for (const auto& run : runs) EXPECT_EQ(run.load(), 1);
  }
}

// A load keeps the ticket of the decode that fills it, and the decode's work
// keeps the load: a pool that ends with the decode still queued must let go
// of it, or neither is ever freed.
TEST(WorkPoolTest, APoolThatEndsWithTasksQueuedLetsGoOfWhatTheirWorkHolds) {
  struct Load {
    WorkPool::Ticket ticket;
  };
  auto load = std::make_shared<Load>();
  const std::weak_ptr<Load> watch = load;
  {
    WorkPool pool(0);
    load->ticket = pool.Submit([load] {});
    load.reset();
    EXPECT_FALSE(watch.expired());
  }
  EXPECT_TRUE(watch.expired());
}

}  // namespace
