// The save folder written to the page's persistent storage (IndexedDB,
// through Emscripten's IDBFS). The game waits here, the page running on,
// until the write is done; pre.js queues the writes one after another.
// Emscripten's own fsync of a file there writes the whole folder to the
// storage as well (and waits, under Asyncify), so a save reaches the storage
// even without this step; this write is the one the kit counts on, and the
// browser test's slow storage shows the game holding for it.
#include <emscripten.h>

#include "platform/files/page_storage.h"

namespace kit::detail {
namespace {

EM_JS(int, BeginStorageWrite, (), { return Module['velmariaSaves'].begin(); });
EM_JS(int, StorageWriteOutcome, (int ticket), { return Module['velmariaSaves'].outcome(ticket); });

constexpr unsigned kPollMilliseconds = 5;

}  // namespace

bool WriteSavesToPageStorage() {
  const int ticket = BeginStorageWrite();
  for (;;) {
    const int outcome = StorageWriteOutcome(ticket);
    if (outcome != 0) return outcome > 0;
    emscripten_sleep(kPollMilliseconds);
  }
}

}  // namespace kit::detail
