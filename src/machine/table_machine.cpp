#include "machine/table_machine.h"

#include <utility>

namespace machine {

FarPtr TableMachine::AddHandler(HandlerFn body, HandlerCode code) {
  return table_.Add(std::move(body), std::move(code));
}
// Straight through the body's thunk: every handler of a chain is one call deeper, not more.
void TableMachine::CallFar(FarPtr routine, Regs& regs) {
  const HandlerFn* body = table_.BodyOf(routine);
  if (body && *body) body->Entry()(body->Body(), regs);
}
int TableMachine::ReadCode(FarPtr routine, int offset) const {
  return table_.ReadCode(routine, offset);
}
void TableMachine::WriteCode(FarPtr routine, int offset, uint8_t value) {
  table_.WriteCode(routine, offset, value);
}
FarPtr TableMachine::GetVector(uint8_t vector) const { return table_.Get(vector); }
void TableMachine::SetVector(uint8_t vector, FarPtr routine) { table_.Set(vector, routine); }
FarPtr TableMachine::AddressOf(void* record) { return table_.AddressOf(record); }
void* TableMachine::RecordAt(FarPtr address) const { return table_.RecordAt(address); }
uint8_t TableMachine::PeekByte(uint32_t linear) const { return memory_.Peek(linear); }
void TableMachine::PokeByte(uint32_t linear, uint8_t value) { memory_.Poke(linear, value); }
void TableMachine::ReadMemory(uint32_t linear, std::span<uint8_t> bytes) const {
  memory_.Read(linear, bytes);
}
void TableMachine::WriteMemory(uint32_t linear, std::span<const uint8_t> bytes) {
  memory_.Write(linear, bytes);
}

}  // namespace machine
