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

namespace {
int reportedCores = 0;  // 0: as the machine says
}  // namespace

int ArchivePrefetch::SpareCores() {
  const unsigned cores =
      reportedCores > 0 ? static_cast<unsigned>(reportedCores) : std::thread::hardware_concurrency();
  return cores > 1 ? static_cast<int>(cores - 1) : 1;
}

std::uint64_t ArchivePrefetch::PeakHeldBytes() {
  const std::lock_guard lock(mutex_);
  return peakHeldBytes_;
}

ArchivePrefetch::Slot* ArchivePrefetch::NextSlot() {
  std::unique_lock lock(mutex_);
  for (;;) {
    // An entry larger than the whole budget is the reader's to read.
    while (nextSlot_ < slots_.size() && (slots_[nextSlot_].state != State::kWaiting ||
                                         slots_[nextSlot_].entry.statedBytes > budgetBytes_)) {
      ++nextSlot_;
    }
    if (stopping_ || nextSlot_ >= slots_.size()) return nullptr;
    // Entries in hand and decrypted but not yet read may hold no more than
    // the budget, so an archive whose entries are never read costs no more
    // than its size. The entry is charged before it is inflated.
    Slot& slot = slots_[nextSlot_];
    if (heldBytes_ + slot.entry.statedBytes <= budgetBytes_) {
      ++nextSlot_;
      slot.state = State::kInHand;
      slot.heldBytes = slot.entry.statedBytes;
      heldBytes_ += slot.heldBytes;
      peakHeldBytes_ = std::max(peakHeldBytes_, heldBytes_);
      return &slot;
    }
    roomMade_.wait(lock);
  }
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
      // The charge becomes what the entry really holds (never more than it
      // stated: the decrypter stops there).
      heldBytes_ = heldBytes_ - slot->heldBytes + size;
      slot->heldBytes = size;
      peakHeldBytes_ = std::max(peakHeldBytes_, heldBytes_);
      slot->state = State::kDone;
    }
    entryDone_.notify_all();
    // Less may be held than was charged: another entry may fit now.
    roomMade_.notify_all();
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

namespace kit::testing {

void SetReportedCores(int cores) { detail::reportedCores = cores; }

}  // namespace kit::testing
