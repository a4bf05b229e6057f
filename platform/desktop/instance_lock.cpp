#include "platform/desktop/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <utility>

namespace kit::detail {

namespace {

std::string RuntimeFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  return runtime != nullptr && *runtime != '\0' ? runtime : "/tmp";
}

// The socket's address, or false when the path is too long for one.
bool SocketAddress(const std::string& path, sockaddr_un& address) {
  address = {};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return true;
}

// Asks the copy listening at path to show its window: the connection is the
// request. False when nobody listens there.
bool AskOther(const std::string& path) {
  sockaddr_un address;
  if (!SocketAddress(path, address)) return false;
  const int client = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (client < 0) return false;
  const bool asked = connect(client, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
                     write(client, "show\n", 5) == 5;
  close(client);
  return asked;
}

}  // namespace

InstanceLock::InstanceLock(InstanceLock&& other) noexcept { *this = std::move(other); }

InstanceLock& InstanceLock::operator=(InstanceLock&& other) noexcept {
  if (this == &other) return *this;
  Release();
  lockFile_ = std::exchange(other.lockFile_, -1);
  listener_ = std::exchange(other.listener_, -1);
  socketPath_ = std::move(other.socketPath_);
  other.socketPath_.clear();
  return *this;
}

InstanceLock::Outcome InstanceLock::Take(const std::string& name) {
  Release();
  const std::string base = RuntimeFolder() + "/" + name + "-" + std::to_string(getuid());
  const std::string lockPath = base + ".lock";
  const std::string socketPath = base + ".socket";
  const int file = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (file < 0) return Outcome::kFirst;  // no lock to be had: do not stop the game for it
  if (flock(file, LOCK_EX | LOCK_NB) != 0) {
    close(file);
    return AskOther(socketPath) ? Outcome::kOtherAsked : Outcome::kOtherUnreachable;
  }
  lockFile_ = file;

  // A socket left by a copy that did not end cleanly is ours to replace,
  // since we hold the lock. Without a socket the game still runs; a second
  // copy then only quits.
  sockaddr_un address;
  if (!SocketAddress(socketPath, address)) return Outcome::kFirst;
  unlink(socketPath.c_str());
  const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (listener < 0) return Outcome::kFirst;
  if (bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      listen(listener, 4) != 0) {
    close(listener);
    return Outcome::kFirst;
  }
  listener_ = listener;
  socketPath_ = socketPath;
  return Outcome::kFirst;
}

bool InstanceLock::ShowRequested() {
  if (listener_ < 0) return false;
  bool requested = false;
  for (;;) {
    const int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) break;
    close(connection);
    requested = true;
  }
  return requested;
}

void InstanceLock::Release() {
  if (listener_ >= 0) {
    close(listener_);
    unlink(socketPath_.c_str());
  }
  listener_ = -1;
  socketPath_.clear();
  if (lockFile_ >= 0) close(lockFile_);
  lockFile_ = -1;
}

}  // namespace kit::detail
