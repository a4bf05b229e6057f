// The page has no other copy of the game to find: each tab runs its own, and
// a tab cannot bring another to the front. The lock is always the page's.
#include <utility>

#include "platform/desktop/instance_lock.h"

namespace kit::detail {

InstanceLock::InstanceLock(InstanceLock&& other) noexcept { *this = std::move(other); }

InstanceLock& InstanceLock::operator=(InstanceLock&& /*other*/) noexcept { return *this; }

InstanceLock::Outcome InstanceLock::Take(const std::string& /*name*/) { return Outcome::kFirst; }

bool InstanceLock::ShowRequested() { return false; }

// No lock file and no socket are ever held.
void InstanceLock::Release() {
  lockFile_ = -1;
  listener_ = -1;
  socketPath_.clear();
}

}  // namespace kit::detail
