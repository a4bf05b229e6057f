#include "platform/files/work_pool.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <system_error>
#include <utility>

#include "platform/kit_testing.h"

namespace kit::detail {

class WorkPool::Task {
 public:
  enum class State { kQueued, kRunning, kDone };
  explicit Task(std::function<void()> work) : work(std::move(work)) {}
  std::function<void()> work;
  State state = State::kQueued;  // guarded by the pool's mutex
};

namespace {
int reportedCores = 0;  // 0: as the machine says
std::atomic<void (*)()> afterTaskWork = nullptr;
}  // namespace

WorkPool::WorkPool(int workers) { StartWorkers(workers); }

WorkPool::~WorkPool() {
  StopWorkers();
  // A task's work may hold what holds its ticket (a load keeps the ticket
  // of the decode that fills it): letting go of the work ends that circle.
  for (const Ticket& task : queue_) {
    task->work = nullptr;
    task->state = Task::State::kDone;
  }
  queue_.clear();
}

WorkPool& WorkPool::Shared() {
  static WorkPool pool(WorkersForCores());
  return pool;
}

int WorkPool::WorkersForCores() {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  return 0;  // a page without threads: whoever waits runs the work
#endif
  const unsigned cores =
      reportedCores > 0 ? static_cast<unsigned>(reportedCores) : std::thread::hardware_concurrency();
  return cores > 1 ? static_cast<int>(cores - 1) : 1;
}

void WorkPool::StartWorkers(int count) {
  const std::lock_guard lock(mutex_);
  stopping_ = false;
  try {
    for (int i = 0; i < count; ++i) workers_.emplace_back([this] { Work(); });
  } catch (const std::system_error&) {
    // No more threads to be had: the workers that started do it all, or
    // with none the waiters run every task themselves.
  }
}

void WorkPool::StopWorkers() {
  std::vector<std::thread> workers;
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
    workers.swap(workers_);
  }
  queued_.notify_all();
  for (std::thread& worker : workers) worker.join();
}

void WorkPool::Resize(int workers) {
  StopWorkers();
  StartWorkers(std::max(workers, 0));
}

int WorkPool::Unfinished() {
  const std::lock_guard lock(mutex_);
  return static_cast<int>(queue_.size()) + running_;
}

bool WorkPool::Finished(const Ticket& task) {
  const std::lock_guard lock(mutex_);
  return task == nullptr || task->state == Task::State::kDone;
}

int WorkPool::Workers() {
  const std::lock_guard lock(mutex_);
  return static_cast<int>(workers_.size());
}

WorkPool::Ticket WorkPool::Submit(std::function<void()> work) {
  auto task = std::make_shared<Task>(std::move(work));
  {
    const std::lock_guard lock(mutex_);
    queue_.push_back(task);
  }
  queued_.notify_one();
  return task;
}

void WorkPool::Work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    queued_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    if (stopping_) {
      lock.unlock();
      // What SDL keeps for this thread (the decoders' error messages) goes
      // with it.
      SDL_TLSCleanup();
      return;
    }
    Ticket task = std::move(queue_.front());
    queue_.pop_front();
    RunTaken(lock, *task);
  }
}

void WorkPool::RunTaken(std::unique_lock<std::mutex>& lock, Task& task) {
  task.state = Task::State::kRunning;
  ++running_;
  lock.unlock();
  task.work();
  task.work = nullptr;
  if (void (*hook)() = afterTaskWork.load()) hook();
  lock.lock();
  --running_;
  task.state = Task::State::kDone;
  finished_.notify_all();
}

void WorkPool::Wait(const Ticket& task) {
  if (task == nullptr) return;
  std::unique_lock lock(mutex_);
  if (task->state == Task::State::kQueued) {
    queue_.erase(std::find(queue_.begin(), queue_.end(), task));
    RunTaken(lock, *task);
    return;
  }
  finished_.wait(lock, [&task] { return task->state == Task::State::kDone; });
}

bool WorkPool::Cancel(const Ticket& task) {
  if (task == nullptr) return false;
  std::unique_lock lock(mutex_);
  if (task->state == Task::State::kQueued) {
    queue_.erase(std::find(queue_.begin(), queue_.end(), task));
    task->state = Task::State::kDone;
    task->work = nullptr;
    return true;
  }
  finished_.wait(lock, [&task] { return task->state == Task::State::kDone; });
  return false;
}

}  // namespace kit::detail

namespace kit::testing {

void SetReportedCores(int cores) {
  detail::reportedCores = cores;
  detail::WorkPool::Shared().Resize(detail::WorkPool::WorkersForCores());
}

void SetAfterTaskWork(void (*hook)()) { detail::afterTaskWork = hook; }

}  // namespace kit::testing
