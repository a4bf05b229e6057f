/*
 * Submits one blocking job per worker and returns from the constructor only once all of them have
 * started, so no worker is left for later work. The destructor lets them go and waits for each.
 */
#include "tests/support/pool_held.h"

namespace test_support {

using kit::detail::WorkPool;

PoolHeld::PoolHeld() {
  WorkPool& pool = WorkPool::Shared();
  const int workers = pool.Workers();
  for (int i = 0; i < workers; ++i) {
    tickets_.push_back(pool.Submit([this] {
      std::unique_lock lock(mutex_);
      ++started_;
      changed_.notify_all();
      changed_.wait(lock, [this] { return released_; });
    }));
  }
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this, workers] { return started_ == workers; });
}

PoolHeld::~PoolHeld() {
  {
    const std::lock_guard lock(mutex_);
    released_ = true;
  }
  changed_.notify_all();
  // The jobs use this object's mutex and condition variable, so they must end before those members
  // are destroyed.
  for (const auto& ticket : tickets_) WorkPool::Shared().Wait(ticket);
}

}  // namespace test_support
