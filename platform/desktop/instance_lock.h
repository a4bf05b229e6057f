// One running copy of the game per user. The first copy holds a lock file in
// the user's runtime folder ($XDG_RUNTIME_DIR, else /tmp) and listens on a
// socket beside it; a second copy finds the lock held, asks the first through
// the socket to bring its window to the front, and quits.
#pragma once

#include <string>

namespace kit::detail {

class InstanceLock {
 public:
  enum class Outcome {
    kFirst,             // the lock is ours (or no lock could be had at all)
    kOtherAsked,        // another copy holds it and was asked to show itself
    kOtherUnreachable,  // another copy holds it and takes no requests
  };

  InstanceLock() = default;
  ~InstanceLock() { Release(); }
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;
  // Moving hands the lock and the socket over (the kit's reset for tests
  // assigns a fresh session).
  InstanceLock(InstanceLock&& other) noexcept;
  InstanceLock& operator=(InstanceLock&& other) noexcept;

  // name: the file names' start (velmaria-<uid>.lock, .socket).
  Outcome Take(const std::string& name);
  // True when another copy asked since the last call; never waits.
  bool ShowRequested();
  // Lets the lock go and removes the socket; Take may be called again.
  void Release();

 private:
  int lockFile_ = -1;
  int listener_ = -1;
  std::string socketPath_;
};

}  // namespace kit::detail
