#include "machine/interrupt_table.h"

namespace machine {

namespace {

// Routines and records get addresses in two ranges of their own, one paragraph apart, so that
// no address is null and none is mistaken for the other kind.
constexpr FarPtr RoutineBase = 0xF8000000;
constexpr FarPtr RecordBase = 0xF4000000;
constexpr FarPtr Spacing = 16;

}  // namespace

FarPtr InterruptTable::Add(HandlerFn body, HandlerCode code) {
  routines_.push_back(std::make_unique<Routine>(Routine{std::move(body), std::move(code)}));
  return RoutineBase + static_cast<FarPtr>(routines_.size() - 1) * Spacing;
}

const InterruptTable::Routine* InterruptTable::Find(FarPtr routine) const {
  if (routine < RoutineBase || (routine - RoutineBase) % Spacing != 0) return nullptr;
  size_t index = (routine - RoutineBase) / Spacing;
  return index < routines_.size() ? routines_[index].get() : nullptr;
}

bool InterruptTable::Known(FarPtr routine) const { return Find(routine) != nullptr; }

const HandlerFn* InterruptTable::BodyOf(FarPtr routine) const {
  const Routine* r = Find(routine);
  return r ? &r->Body : nullptr;
}

int InterruptTable::ReadCode(FarPtr routine, int offset) const {
  const Routine* r = Find(routine);
  if (!r) return -1;
  int at = r->Code.Entry + offset;
  if (at < 0 || at >= static_cast<int>(r->Code.Bytes.size())) return -1;
  return r->Code.Bytes[static_cast<size_t>(at)];
}

void InterruptTable::WriteCode(FarPtr routine, int offset, uint8_t value) {
  Routine* r = const_cast<Routine*>(Find(routine));
  if (!r) return;
  int at = r->Code.Entry + offset;
  if (at < 0 || at >= static_cast<int>(r->Code.Bytes.size())) return;
  r->Code.Bytes[static_cast<size_t>(at)] = value;
}

FarPtr InterruptTable::AddressOf(void* record) {
  for (size_t i = 0; i < records_.size(); ++i)
    if (records_[i] == record) return RecordBase + static_cast<FarPtr>(i) * Spacing;
  records_.push_back(record);
  return RecordBase + static_cast<FarPtr>(records_.size() - 1) * Spacing;
}

void* InterruptTable::RecordAt(FarPtr address) const {
  if (address < RecordBase || address >= RoutineBase || (address - RecordBase) % Spacing != 0)
    return nullptr;
  size_t index = (address - RecordBase) / Spacing;
  return index < records_.size() ? records_[index] : nullptr;
}

}  // namespace machine
