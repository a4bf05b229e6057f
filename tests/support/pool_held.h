// Every worker of the kit's pool kept busy for as long as the object lives:
// work queued meanwhile runs only when someone waits for it, so a test can
// draw or play what has surely not been decoded yet.
#pragma once

#include <condition_variable>
#include <mutex>
#include <vector>

#include "platform/files/work_pool.h"

namespace test_support {

class PoolHeld {
 public:
  PoolHeld();
  ~PoolHeld();
  PoolHeld(const PoolHeld&) = delete;
  PoolHeld& operator=(const PoolHeld&) = delete;

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int started_ = 0;
  bool released_ = false;
  std::vector<kit::detail::WorkPool::Ticket> tickets_;
};

}  // namespace test_support
