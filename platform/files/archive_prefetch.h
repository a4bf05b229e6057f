// Decrypting a data archive's entries ahead of the game. Every entry is keyed
// and salted on its own, so opening one costs a key derivation; start-up reads
// nearly every entry once, and doing all of that on the game's thread would
// make start-up from file.dat much slower than from loose files.
//
// When an archive opens, pumps (one per spare core, at least one) decrypt its
// entries in the archive's order on the kit's worker pool, each pump on a zip
// handle of its own (a zip handle must not be shared between threads). A pump
// is a task that decrypts one entry and then queues itself again behind the
// pool's other work, so pictures decoding meanwhile are not held up. A read
// takes its entry from here: at once when it is done, after a wait when a
// pump has it in hand, and not at all when no pump has started it (the
// reader then decrypts it itself, and no pump will). An entry is handed out
// once and then freed. A pump charges an entry's stated size to the budget
// (the archive's own size) before it inflates it; when the entries in hand
// and waiting to be read would pass the budget, the pump rests until a read
// makes room. So the bytes the pumps hold stay within the budget however
// many cores there are, even for an archive of small entries that inflate
// to 64 MB each; an entry larger than the whole budget is left to the reader.
//
// Owned by its DataArchive; destroying it drops the pumps' queued tasks and
// waits for those in hand. Only the owner's thread calls Take. Pumps never
// report anything: a refusal is carried in the entry's outcome and reported
// by the reader.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/files/work_pool.h"

struct zip;

namespace kit::detail {

// What decrypting one entry gave: its bytes, or why it is refused.
struct EntryOutcome {
  std::optional<std::vector<std::uint8_t>> bytes;
  std::string refusal;
};

class ArchivePrefetch {
 public:
  struct Entry {
    std::uint64_t index;  // in the zip
    std::string name;     // the raw name the zip gives that index
    // The size the entry says it inflates to: what decrypting it may cost
    // (the decrypter never gives more).
    std::uint64_t statedBytes = 0;
  };
  // A fresh handle on the same archive, or nullptr when none can be opened;
  // called on a worker thread (once a pump).
  using HandleOpener = std::function<::zip*()>;
  // Decrypts one entry with a handle; called on a worker thread.
  using Decrypter = std::function<EntryOutcome(::zip* handle, std::uint64_t index)>;

  // Starts `workerCount` pumps (at least one) on `entries`, taken in the
  // given order, on `pool` (the kit's shared pool when none is given). `budgetBytes` bounds the stated bytes of the entries in
  // hand plus the bytes decrypted but not yet taken.
  ArchivePrefetch(std::vector<Entry> entries, HandleOpener openHandle, Decrypter decrypt, int workerCount,
                  std::uint64_t budgetBytes, WorkPool* pool = nullptr);
  ~ArchivePrefetch();
  ArchivePrefetch(const ArchivePrefetch&) = delete;
  ArchivePrefetch& operator=(const ArchivePrefetch&) = delete;

  // The entry at `index` as a worker decrypted it, waiting for a worker
  // that has it in hand. Nothing when no worker did or will: the caller then
  // reads it itself. Each entry is given out at most once.
  std::optional<EntryOutcome> Take(std::uint64_t index);

  // One pump per worker of the kit's pool.
  static int SpareCores();
  // The most bytes the workers held at once (stated sizes in hand plus
  // decrypted bytes not yet taken), for tests and benchmarks.
  std::uint64_t PeakHeldBytes();

 private:
  enum class State { kWaiting, kInHand, kDone, kGone };
  struct Slot {
    Entry entry;
    State state = State::kWaiting;
    std::optional<EntryOutcome> outcome;  // nothing: the worker could not serve it
    std::uint64_t heldBytes = 0;
  };

  struct Pump {
    ::zip* handle = nullptr;
    bool opened = false;          // a handle was asked for (it may have failed)
    bool queued = false;          // its task is queued or in hand
  };

  // One entry on one pump's handle, then the pump queues itself again.
  void RunPump(Pump& pump);
  // Queues every resting pump again (the lock held).
  void WakePumpsLocked();
  // The next waiting slot for a pump, marked in hand; nothing when the
  // pumps are to stop, no slot waits or the budget is full (the lock held).
  Slot* NextSlotLocked();

  HandleOpener openHandle_;
  Decrypter decrypt_;
  // The pumps' tasks the pool may not have finished with: a task that has
  // queued its pump again is still the pool's for a moment after.
  std::vector<WorkPool::Ticket> tickets_;
  std::uint64_t budgetBytes_;
  std::vector<Slot> slots_;
  std::unordered_map<std::uint64_t, std::size_t> slotOfIndex_;
  std::mutex mutex_;
  std::condition_variable entryDone_;  // a pump finished an entry
  std::size_t nextSlot_ = 0;
  std::uint64_t heldBytes_ = 0;
  std::uint64_t peakHeldBytes_ = 0;
  bool stopping_ = false;
  WorkPool& pool_;
  std::vector<Pump> pumps_;
};

}  // namespace kit::detail
