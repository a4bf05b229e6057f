#include "platform/files/archive_prefetch.h"

#include <zip.h>

#include <algorithm>
#include <new>
#include <system_error>
#include <utility>

namespace kit::detail {

ArchivePrefetch::ArchivePrefetch(std::vector<Entry> entries, HandleOpener openHandle, Decrypter decrypt,
                                 int workerCount, std::uint64_t budgetBytes)
    : openHandle_(std::move(openHandle)), decrypt_(std::move(decrypt)), budgetBytes_(budgetBytes) {
  slots_.reserve(entries.size());
  for (Entry& entry : entries) {
    // The first of two equal indexes is the one that is served.
    if (!slotOfIndex_.emplace(entry.index, slots_.size()).second) continue;
    slots_.push_back(Slot{std::move(entry), State::kWaiting, std::nullopt, 0});
  }
  if (slots_.empty()) return;
  const auto count =
      std::clamp<std::size_t>(static_cast<std::size_t>(std::max(workerCount, 1)), 1, slots_.size());
  workers_.reserve(count);
  try {
    for (std::size_t i = 0; i < count; ++i) workers_.emplace_back([this] { Work(); });
  } catch (const std::system_error&) {
    // No more threads to be had: the workers that started do it all, or
    // with none the reader reads every entry itself.
  }
}

ArchivePrefetch::~ArchivePrefetch() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  roomMade_.notify_all();
  // A worker in the middle of an entry finishes it first; nothing waits on
  // it any more.
  for (std::thread& worker : workers_) worker.join();
}

int ArchivePrefetch::SpareCores() {
  const unsigned cores = std::thread::hardware_concurrency();
  return cores > 1 ? static_cast<int>(cores - 1) : 1;
}

ArchivePrefetch::Slot* ArchivePrefetch::NextSlot() {
  std::unique_lock lock(mutex_);
  // Entries decrypted but not yet read may hold no more than the budget, so
  // an archive whose entries are never read costs no more than its size.
  roomMade_.wait(lock, [this] { return stopping_ || heldBytes_ == 0 || heldBytes_ < budgetBytes_; });
  while (!stopping_ && nextSlot_ < slots_.size()) {
    Slot& slot = slots_[nextSlot_++];
    if (slot.state != State::kWaiting) continue;  // the reader took it over
    slot.state = State::kInHand;
    return &slot;
  }
  return nullptr;
}

void ArchivePrefetch::Work() {
  ::zip* handle = openHandle_();
  if (handle == nullptr) return;  // the reader reads every entry itself
  while (Slot* slot = NextSlot()) {
    std::optional<EntryOutcome> outcome;
    // The handle must see the archive the reader saw: the same name at the
    // same index, else the reader reads the entry itself.
    const char* name = zip_get_name(handle, slot->entry.index, ZIP_FL_ENC_RAW);
    if (name != nullptr && slot->entry.name == name) {
      try {
        outcome = decrypt_(handle, slot->entry.index);
      } catch (const std::bad_alloc&) {
        outcome.reset();  // the reader tries it itself
      }
    }
    const std::uint64_t size = outcome && outcome->bytes ? outcome->bytes->size() : 0;
    {
      const std::lock_guard lock(mutex_);
      slot->outcome = std::move(outcome);
      slot->heldBytes = size;
      heldBytes_ += size;
      slot->state = State::kDone;
    }
    entryDone_.notify_all();
  }
  zip_discard(handle);
}

std::optional<EntryOutcome> ArchivePrefetch::Take(std::uint64_t index) {
  const auto found = slotOfIndex_.find(index);
  if (found == slotOfIndex_.end()) return std::nullopt;
  Slot& slot = slots_[found->second];
  std::unique_lock lock(mutex_);
  switch (slot.state) {
    case State::kWaiting:
      // No worker has started it: the reader is quicker doing it itself.
      slot.state = State::kGone;
      return std::nullopt;
    case State::kGone:
      return std::nullopt;  // given out before; read again from the archive
    case State::kInHand:
      entryDone_.wait(lock, [&slot] { return slot.state == State::kDone; });
      break;
    case State::kDone:
      break;
  }
  std::optional<EntryOutcome> outcome = std::move(slot.outcome);
  slot.outcome.reset();
  slot.state = State::kGone;
  heldBytes_ -= slot.heldBytes;
  slot.heldBytes = 0;
  lock.unlock();
  roomMade_.notify_all();
  return outcome;
}

}  // namespace kit::detail
