#include "platform/files/archive_prefetch.h"

#include <zip.h>

#include <algorithm>
#include <new>
#include <utility>

namespace kit::detail {

ArchivePrefetch::ArchivePrefetch(std::vector<Entry> entries, HandleOpener openHandle, Decrypter decrypt,
                                 int workerCount, std::uint64_t budgetBytes, WorkPool* pool)
    : openHandle_(std::move(openHandle)),
      decrypt_(std::move(decrypt)),
      budgetBytes_(budgetBytes),
      pool_(pool != nullptr ? *pool : WorkPool::Shared()) {
  slots_.reserve(entries.size());
  for (Entry& entry : entries) {
    // The first of two equal indexes is the one that is served.
    if (!slotOfIndex_.emplace(entry.index, slots_.size()).second) continue;
    slots_.push_back(Slot{std::move(entry), State::kWaiting, std::nullopt, 0});
  }
  if (slots_.empty()) return;
  // The pumps' tasks hold on to their pump: the list never grows again.
  pumps_.resize(std::clamp<std::size_t>(static_cast<std::size_t>(std::max(workerCount, 1)), 1, slots_.size()));
  const std::lock_guard lock(mutex_);
  WakePumpsLocked();
}

ArchivePrefetch::~ArchivePrefetch() {
  std::vector<WorkPool::Ticket> tickets;
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
    tickets.swap(tickets_);
  }
  // A pump in the middle of an entry finishes it first; nothing waits on
  // it any more. One that is queued never runs. Once through, the pool
  // holds no task of this archive's.
  for (const WorkPool::Ticket& ticket : tickets) pool_.Cancel(ticket);
  for (Pump& pump : pumps_) {
    if (pump.handle != nullptr) zip_discard(pump.handle);
  }
}

int ArchivePrefetch::SpareCores() { return WorkPool::WorkersForCores(); }

std::uint64_t ArchivePrefetch::PeakHeldBytes() {
  const std::lock_guard lock(mutex_);
  return peakHeldBytes_;
}

void ArchivePrefetch::WakePumpsLocked() {
  if (stopping_ || nextSlot_ >= slots_.size()) return;
  std::erase_if(tickets_, [this](const WorkPool::Ticket& ticket) { return pool_.Finished(ticket); });
  for (Pump& pump : pumps_) {
    // A pump whose handle could not be opened is gone for good.
    if (pump.queued || (pump.opened && pump.handle == nullptr)) continue;
    pump.queued = true;
    tickets_.push_back(pool_.Submit([this, &pump] { RunPump(pump); }));
  }
}

ArchivePrefetch::Slot* ArchivePrefetch::NextSlotLocked() {
  // An entry larger than the whole budget is the reader's to read.
  while (nextSlot_ < slots_.size() &&
         (slots_[nextSlot_].state != State::kWaiting || slots_[nextSlot_].entry.statedBytes > budgetBytes_)) {
    ++nextSlot_;
  }
  if (stopping_ || nextSlot_ >= slots_.size()) return nullptr;
  // Entries in hand and decrypted but not yet read may hold no more than
  // the budget, so an archive whose entries are never read costs no more
  // than its size. The entry is charged before it is inflated.
  Slot& slot = slots_[nextSlot_];
  if (heldBytes_ + slot.entry.statedBytes > budgetBytes_) return nullptr;
  ++nextSlot_;
  slot.state = State::kInHand;
  slot.heldBytes = slot.entry.statedBytes;
  heldBytes_ += slot.heldBytes;
  peakHeldBytes_ = std::max(peakHeldBytes_, heldBytes_);
  return &slot;
}

void ArchivePrefetch::RunPump(Pump& pump) {
  // Only this pump's one task touches its handle: the pump is queued again
  // only once this task is through with it.
  if (!pump.opened) {
    pump.handle = openHandle_();
    pump.opened = true;
  }
  Slot* slot = nullptr;
  {
    const std::lock_guard lock(mutex_);
    if (pump.handle != nullptr) slot = NextSlotLocked();
    // Nothing to do, or no room: the pump rests until a read wakes it.
    if (slot == nullptr) {
      pump.queued = false;
      return;
    }
  }
  std::optional<EntryOutcome> outcome;
  // The handle must see the archive the reader saw: the same name at the
  // same index, else the reader reads the entry itself.
  const char* name = zip_get_name(pump.handle, slot->entry.index, ZIP_FL_ENC_RAW);
  if (name != nullptr && slot->entry.name == name) {
    try {
      outcome = decrypt_(pump.handle, slot->entry.index);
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
    entryDone_.notify_all();
    // This pump goes on behind the pool's other work; less may be held
    // than was charged, so a resting pump may fit now too.
    pump.queued = false;
    WakePumpsLocked();
  }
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
  // Room made: resting pumps go on.
  WakePumpsLocked();
  return outcome;
}

}  // namespace kit::detail
