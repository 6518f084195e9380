// Residency scenarios on the simulated machine. A Scenario holds the machine and the copy of the
// program under test, loaded with its real ProgramImage as the records in its memory; the
// helpers let a test read as a sequence of events:
//
//   Scenario s;
//   s.Install();                  // start, define the pop-up, publish, go resident
//   s.Sim.InsideDos([&] { s.HotKey(); s.Sim.Ticks(3); });
//   s.Sim.Tick();
//   EXPECT_EQ(s.Popups, 1);
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "resident/engine.h"
#include "support/simulated_machine.h"

namespace resident_test {

constexpr uint16_t AltTab = 0x080F;
constexpr uint8_t TabScan = 0x0F;
constexpr const char* SwapFile1 = "C:\\DEZUDAV1.$$$";
constexpr const char* SwapFile2 = "C:\\DEZUDAV2.$$$";
constexpr const char* ModuleName = "Brixl";
constexpr uint16_t ProgramPsp = 0x2000;
constexpr uint16_t HeapReserve = 2304;

enum class UnloadOutcome { NotLoaded, Unloaded, Refused };

// A second copy of the program, loaded above the resident one (its records are its own).
struct OtherCopy {
  resident::ProgramData Data;
  std::unique_ptr<resident::Engine> Engine;
  uint16_t Psp = 0;
};

class Scenario {
 public:
  // The machine is configured (DOS version, expanded memory, mouse ...) before the copy loads.
  explicit Scenario(const std::function<void(support::SimulatedMachine&)>& configure = {});
  ~Scenario();

  support::SimulatedMachine Sim;
  std::unique_ptr<resident::Engine> Copy;
  int Popups = 0;
  std::function<void()> DuringPopup;  // what the pop-up routine does each time it runs
  support::SimulatedMachine::Outcome Last;

  resident::Engine& E() { return *Copy; }
  // The engine's start only (the program in Standard operation or before it installs).
  support::SimulatedMachine::Outcome Start();
  // Start, then the install sequence's calls into the engine, up to going resident.
  support::SimulatedMachine::Outcome Install(uint16_t hotKeyWord = AltTab,
                                              const char* file1 = SwapFile1,
                                              const char* file2 = SwapFile2);
  // The install calls after Start (for scenarios that change something in between).
  // keep: the paragraphs to keep (0: the program's size plus the heap reserve).
  void InstallAfterStart(uint16_t hotKeyWord = AltTab, const char* file1 = SwapFile1,
                         const char* file2 = SwapFile2, uint16_t keep = 0);
  // The size of the swap region for the paragraphs kept by default (after Start).
  uint32_t DefaultSwapSize();

  // Events.
  void HotKey(uint8_t moreShift = 0);
  void PressKey(uint8_t scan, uint8_t character, uint8_t shift = 0);
  // A later program that uses the memory the resident copy gave back: fills it with a pattern.
  void ForegroundFillsFreedMemory(uint8_t seed);
  bool FreedMemoryHolds(uint8_t seed) const;

  // A second copy started without arguments: its engine's start and the install checks.
  // Pre: inside Sim.Run. The n-th other copy loads above the previous one.
  std::unique_ptr<OtherCopy> LoadOtherCopy(int n = 0);
  bool OtherCopyRefusedAsInstalled();
  // "/U" from a second copy: find, release its hooks, call the unload entry, end.
  UnloadOutcome UnloadCommand();

  // Observations.
  std::string ConsoleOutput() const { return Sim.Dos.Output; }
  int Bells() const;
  uint32_t RegionStart() const;
  uint32_t SwapSize() const;
  bool Hooked(uint8_t vector) const;
};

}  // namespace resident_test
