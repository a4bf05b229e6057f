// The kit's one pool of worker threads, for the work that loading can do
// beside the game's thread: decrypting archive entries ahead, decoding
// pictures and sounds. Sized by the core count (one worker per spare core,
// at least one; kit::testing::SetReportedCores fakes the count).
//
// Work is handed in as a task and taken by the first free worker, oldest
// first. Whoever needs a task done waits for it: a task no worker has
// started is then run on the waiting thread itself, so a wait never waits
// on a queue, and a pool whose workers are all busy (or a pool of none)
// still finishes everything that is waited for. A task never blocks on
// another task.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace kit::detail {

class WorkPool {
 public:
  class Task;
  using Ticket = std::shared_ptr<Task>;

  explicit WorkPool(int workers);
  ~WorkPool();  // tasks still queued are dropped; running ones finish first
  WorkPool(const WorkPool&) = delete;
  WorkPool& operator=(const WorkPool&) = delete;

  // The process's pool, made on first use.
  static WorkPool& Shared();
  // The workers for the cores the machine reports (or a test set): one per
  // spare core, at least one; none in a web page built without threads.
  static int WorkersForCores();

  Ticket Submit(std::function<void()> work);
  // Returns once the task has run: at once when it has, after a wait when
  // a worker has it in hand, else after running it on this thread.
  void Wait(const Ticket& task);
  // A task no worker has started is dropped and never runs (true); one in
  // hand is waited for (false).
  bool Cancel(const Ticket& task);
  // The task has run or was dropped, and the pool is through with it.
  bool Finished(const Ticket& task);

  // Finishes the tasks in hand and starts `workers` workers (0: none, the
  // waiters run everything) on what is still queued.
  void Resize(int workers);
  int Workers();
  // Tasks queued or in hand, for tests.
  int Unfinished();

 private:
  void Work();
  // Runs a task just taken off the queue, with `lock` held on entry and on
  // return; the lock is let go while the task's work runs.
  void RunTaken(std::unique_lock<std::mutex>& lock, Task& task);
  void StartWorkers(int count);
  void StopWorkers();

  std::mutex mutex_;
  std::condition_variable queued_;    // a task came, or stop
  std::condition_variable finished_;  // a task ran to its end
  std::deque<Ticket> queue_;
  int running_ = 0;
  std::vector<std::thread> workers_;
  bool stopping_ = false;
};

}  // namespace kit::detail
