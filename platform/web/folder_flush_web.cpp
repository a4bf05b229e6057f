// In the browser the save folder lives in the page's persistent storage
// (IndexedDB, through Emscripten's IDBFS): a folder's entries are "on disk"
// once that storage holds them. The game waits here, the page running on,
// until the write is done (pre.js queues the writes).
#include <emscripten.h>

#include "platform/files/folder_flush.h"

namespace kit::detail {
namespace {

EM_JS(int, BeginStorageWrite, (), { return Module['velmariaSaves'].begin(); });
EM_JS(int, StorageWriteOutcome, (int ticket), { return Module['velmariaSaves'].outcome(ticket); });

constexpr unsigned kPollMilliseconds = 5;

}  // namespace

bool FlushFolder(const std::string& /*folder: the storage is written whole*/) {
  const int ticket = BeginStorageWrite();
  for (;;) {
    const int outcome = StorageWriteOutcome(ticket);
    if (outcome != 0) return outcome > 0;
    emscripten_sleep(kPollMilliseconds);
  }
}

}  // namespace kit::detail
