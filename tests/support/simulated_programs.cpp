#include "support/simulated_programs.h"

#include <memory>

#include "machine/machine_services.h"
#include "support/simulated_machine.h"

namespace support {

machine::FarPtr InstallLaterHandler(SimulatedMachine& m, uint8_t vector) {
  auto self = std::make_shared<machine::FarPtr>(machine::NullFar);
  machine::FarPtr previous = m.GetVector(vector);
  machine::FarPtr handler = m.AddHandler(
      [&m, self, previous](machine::Regs& r) {
        ++m.LaterHandlerCalls[*self];
        m.CallFar(previous, r);
      },
      {{0xFB, 0x9C}, 0});
  *self = handler;
  m.LaterHandlerCalls[handler] = 0;
  m.SetVector(vector, handler);
  return handler;
}

int LaterHandlerCalls(const SimulatedMachine& m, machine::FarPtr handler) {
  auto it = m.LaterHandlerCalls.find(handler);
  return it == m.LaterHandlerCalls.end() ? 0 : it->second;
}

machine::FarPtr InstallSideKick(SimulatedMachine& m, bool withPatchPlace, uint8_t jumpByte,
                       uint8_t beforeSignature, int placeAt) {
  machine::HandlerCode code;
  code.Bytes = {0x90, beforeSignature, 'S', 'K', 'B', 'I'};
  code.Entry = static_cast<int>(code.Bytes.size());
  for (int i = 0; i < placeAt; ++i) code.Bytes.push_back(0x90);
  if (withPatchPlace) code.Bytes.insert(code.Bytes.end(), {0x8C, 0xCB, 0x3B, 0xC3, jumpByte, 0x05});
  for (int i = 0; i < 80; ++i) code.Bytes.push_back(0x90);
  machine::FarPtr previous = m.GetVector(machine::vec::Timer);
  machine::FarPtr handler =
      m.AddHandler([&m, previous](machine::Regs& r) { m.CallFar(previous, r); }, code);
  m.SetVector(machine::vec::Timer, handler);
  return handler;
}

}  // namespace support
