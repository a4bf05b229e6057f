// Decrypting a data archive's entries ahead of the game. Every entry is keyed
// and salted on its own, so opening one costs a key derivation; start-up reads
// nearly every entry once, and doing all of that on the game's thread would
// make start-up from file.dat much slower than from loose files.
//
// When an archive opens, worker threads (one per spare core, at least one)
// decrypt its entries in the archive's order, each on a zip handle of its own
// (a zip handle must not be shared between threads). A read takes its entry
// from here: at once when it is done, after a wait when a worker has it in
// hand, and not at all when no worker has started it (the reader then
// decrypts it itself, and no worker will). An entry is handed out once and
// then freed, and the workers pause while the entries waiting to be read hold
// more bytes than the archive itself, so memory stays bounded.
//
// Owned by its DataArchive; destroying it stops and joins the workers. Only
// the owner's thread calls Take. Workers never report anything: a refusal is
// carried in the entry's outcome and reported by the reader.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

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
  };
  // A fresh handle on the same archive, or nullptr when none can be opened;
  // called on a worker thread.
  using HandleOpener = std::function<::zip*()>;
  // Decrypts one entry with a handle; called on a worker thread.
  using Decrypter = std::function<EntryOutcome(::zip* handle, std::uint64_t index)>;

  // Starts `workerCount` workers (at least one) on `entries`, taken in the
  // given order. `budgetBytes` bounds the bytes decrypted but not yet taken
  // (one entry is always allowed past it).
  ArchivePrefetch(std::vector<Entry> entries, HandleOpener openHandle, Decrypter decrypt, int workerCount,
                  std::uint64_t budgetBytes);
  ~ArchivePrefetch();
  ArchivePrefetch(const ArchivePrefetch&) = delete;
  ArchivePrefetch& operator=(const ArchivePrefetch&) = delete;

  // The entry at `index` as a worker decrypted it, waiting for a worker
  // that has it in hand. Nothing when no worker did or will: the caller then
  // reads it itself. Each entry is given out at most once.
  std::optional<EntryOutcome> Take(std::uint64_t index);

  // One per spare core, at least one.
  static int SpareCores();

 private:
  enum class State { kWaiting, kInHand, kDone, kGone };
  struct Slot {
    Entry entry;
    State state = State::kWaiting;
    std::optional<EntryOutcome> outcome;  // nothing: the worker could not serve it
    std::uint64_t heldBytes = 0;
  };

  void Work();
  // The next waiting slot for a worker, marked in hand; nothing when the
  // workers are to stop or no slot waits.
  Slot* NextSlot();

  HandleOpener openHandle_;
  Decrypter decrypt_;
  std::uint64_t budgetBytes_;
  std::vector<Slot> slots_;
  std::unordered_map<std::uint64_t, std::size_t> slotOfIndex_;
  std::mutex mutex_;
  std::condition_variable entryDone_;  // a worker finished an entry
  std::condition_variable roomMade_;   // the reader took an entry, or stop
  std::size_t nextSlot_ = 0;
  std::uint64_t heldBytes_ = 0;
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace kit::detail
