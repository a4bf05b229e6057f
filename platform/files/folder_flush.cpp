/*
 * Flushes a folder by opening it as a descriptor and calling fsync.
 */
#include "platform/files/folder_flush.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace kit::detail {

bool FlushFolder(const std::string& folder) {
  const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return false;
  // errno is read here, before close can change it.
  const bool flushed = ::fsync(descriptor) == 0 || errno == EINVAL;
  ::close(descriptor);
  return flushed;
}

}  // namespace kit::detail
