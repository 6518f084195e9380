#include "scenario.h"

#include <algorithm>

#include "machine/machine_calls.h"
#include "machine/machine_services.h"
#include "resident/going_resident.h"
#include "resident/popup_manager.h"
#include "resident/resident_module.h"
#include "resident/swap_block.h"
#include "resident/swap_store.h"
#include "state/program_image.h"

namespace resident_test {

namespace {

std::span<uint8_t> ImageBytes() {
  return {reinterpret_cast<uint8_t*>(&state::Image()), sizeof(state::ProgramImage)};
}

uint8_t Pattern(uint8_t seed, uint32_t i) { return static_cast<uint8_t>(seed + i * 7 + (i >> 9)); }

}  // namespace

Scenario::Scenario(const std::function<void(support::SimulatedMachine&)>& configure) {
  state::ResetImage();
  if (configure) configure(Sim);
  support::ProgramLoad load;
  load.Psp = ProgramPsp;
  load.DataOffset = resident::SwapRegionOffset;
  load.Data = ImageBytes();
  Sim.LoadProgram(load);
  Copy = std::make_unique<resident::Engine>(Sim, state::Image().Resident);
}

Scenario::~Scenario() = default;

support::SimulatedMachine::Outcome Scenario::Start() {
  return Last = Sim.Run([this] { resident::StartEngine(E()); });
}

uint32_t Scenario::DefaultSwapSize() {
  return (resident::ProgramParagraphs(E()) + HeapReserve) * 16u - resident::SwapRegionOffset;
}

void Scenario::InstallAfterStart(uint16_t hotKeyWord, const char* file1, const char* file2,
                                 uint16_t keep) {
  resident::Engine& e = E();
  bool messages = !resident::ExtendedMemoryPresent(e) &&
                  !resident::ExpandedMemoryFits(e, resident::ProgramParagraphs(e));
  resident::SetSwapMessages(e, messages);
  if (!resident::DefinePopupRoutine(e, hotKeyWord, [this] {
        ++Popups;
        if (DuringPopup) DuringPopup();
      }))
    return;
  resident::EnablePopupHotKey(e);
  resident::PublishModule(e, ModuleName, resident::UnloadRequestHandler(e));
  if (keep == 0) keep = static_cast<uint16_t>(resident::ProgramParagraphs(e) + HeapReserve);
  resident::StayResidentSwapped(e, keep, 0, file1, file2, true);
}

support::SimulatedMachine::Outcome Scenario::Install(uint16_t hotKeyWord, const char* file1,
                                                      const char* file2) {
  return Last = Sim.Run([&] {
    resident::StartEngine(E());
    InstallAfterStart(hotKeyWord, file1, file2);
  });
}

void Scenario::HotKey(uint8_t moreShift) {
  Sim.Key(TabScan, 0, static_cast<uint8_t>(machine::ShiftAlt | moreShift));
}

void Scenario::PressKey(uint8_t scan, uint8_t character, uint8_t shift) {
  Sim.Key(scan, character, shift);
}

void Scenario::ForegroundFillsFreedMemory(uint8_t seed) {
  std::vector<uint8_t> bytes(SwapSize());
  for (uint32_t i = 0; i < bytes.size(); ++i) bytes[i] = Pattern(seed, i);
  Sim.WriteMemory(RegionStart(), bytes);
}

bool Scenario::FreedMemoryHolds(uint8_t seed) const {
  std::vector<uint8_t> bytes(SwapSize());
  Sim.ReadMemory(RegionStart(), bytes);
  for (uint32_t i = 0; i < bytes.size(); ++i)
    if (bytes[i] != Pattern(seed, i)) return false;
  return true;
}

std::unique_ptr<OtherCopy> Scenario::LoadOtherCopy(int n) {
  auto other = std::make_unique<OtherCopy>();
  support::ProgramLoad load;
  load.Psp =
      static_cast<uint16_t>(ProgramPsp + resident::ResidentStubParagraphs + 0x12 + n * 0x1100);
  load.Paragraphs = 0x1000;
  load.HeapTop = static_cast<uint16_t>(load.Psp + 0x200);
  Sim.LoadProgram(load);
  other->Psp = load.Psp;
  other->Engine = std::make_unique<resident::Engine>(Sim, other->Data);
  resident::StartEngine(*other->Engine);
  return other;
}

bool Scenario::OtherCopyRefusedAsInstalled() {
  bool refused = false;
  Last = Sim.Run([&] {
    std::unique_ptr<OtherCopy> other = LoadOtherCopy();
    refused = !resident::SideKickPresent(*other->Engine) &&
              resident::ResidentModulePresent(*other->Engine, ModuleName);
    machine::DosEndProgram(Sim, 0);
  });
  return refused;
}

UnloadOutcome Scenario::UnloadCommand() {
  UnloadOutcome outcome = UnloadOutcome::NotLoaded;
  Last = Sim.Run([&] {
    std::unique_ptr<OtherCopy> other = LoadOtherCopy();
    resident::Engine& e = *other->Engine;
    resident::ModuleRecord* record = resident::FindResidentModule(e, ModuleName);
    if (record) {
      resident::ReleaseHookedVectors(e);
      resident::CallUnloadEntry(e, *record);
      outcome =
          resident::UnloadSucceeded(*record) ? UnloadOutcome::Unloaded : UnloadOutcome::Refused;
    }
    machine::DosEndProgram(Sim, 0);
  });
  return outcome;
}

int Scenario::Bells() const {
  return static_cast<int>(std::count(Sim.Dos.Output.begin(), Sim.Dos.Output.end(), '\a'));
}

uint32_t Scenario::RegionStart() const { return Copy->Swap.RegionStart; }
uint32_t Scenario::SwapSize() const { return Copy->Swap.SwapSize; }

bool Scenario::Hooked(uint8_t vector) const { return Sim.GetVector(vector) == Copy->Own[vector]; }

}  // namespace resident_test
