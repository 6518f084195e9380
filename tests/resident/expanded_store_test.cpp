// The expanded-memory store on the simulated machine: when it fits, what it holds while the
// program is resident, the foreground program's own mapping kept, and pages that will not map.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "machine/machine_calls.h"
#include "machine/machine_services.h"
#include "resident/going_resident.h"
#include "resident/swap_store.h"
#include "scenario.h"
#include "state/program_image.h"

namespace {

using namespace resident_test;
using machine::FarPtr;
using support::SimulatedMachine;
namespace vec = machine::vec;

void PopUp(Scenario& s) {
  s.HotKey();
  s.Sim.Tick();
}

std::vector<uint8_t> ImageBytes() {
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&state::Image());
  return {bytes, bytes + sizeof(state::ProgramImage)};
}

// The expanded memory's share of the image that the store holds, page after page.
std::vector<uint8_t> StoredImage(Scenario& s) {
  std::vector<uint8_t> stored;
  for (uint16_t p = 0; p < s.E().Swap.EmsPages; ++p) {
    std::vector<uint8_t> page = s.Sim.ExpandedPage(s.E().Swap.EmsHandle, p);
    stored.insert(stored.end(), page.begin(), page.end());
  }
  stored.resize(sizeof(state::ProgramImage));
  return stored;
}

auto WithExpandedMemory(uint16_t total, uint16_t free) {
  return [=](SimulatedMachine& m) { m.InstallExpandedMemory(total, free); };
}

// The foreground program's own expanded memory: two pages, mapped into physical pages 0 and 3.
struct ForegroundPages {
  uint16_t Handle = 0;
  std::vector<uint8_t> Frame0, Frame3;

  void MapAndFill(SimulatedMachine& sim) {
    Handle = machine::EmsAllocate(sim, 2).Value;
    machine::EmsMap(sim, Handle, 1, 0);
    machine::EmsMap(sim, Handle, 0, 3);
    Frame0.assign(16384, 0xA1);
    Frame3.assign(16384, 0x3C);
    sim.WriteMemory(machine::Linear(0xE000, 0), Frame0);
    sim.WriteMemory(machine::Linear(0xE000, 0) + 3 * 16384, Frame3);
  }
  bool Unchanged(SimulatedMachine& sim) const {
    std::vector<uint8_t> f0(16384), f3(16384);
    sim.ReadMemory(machine::Linear(0xE000, 0), f0);
    sim.ReadMemory(machine::Linear(0xE000, 0) + 3 * 16384, f3);
    return sim.Ems.Physical[0] == support::SimEmsMapping{Handle, 1} &&
           sim.Ems.Physical[3] == support::SimEmsMapping{Handle, 0} && f0 == Frame0 &&
           f3 == Frame3 && sim.Ems.SavedMaps.empty();
  }
};

TEST(ExpandedStore, HoldsTheImageWhileResidentWhenItFits) {
  Scenario s(WithExpandedMemory(64, 64));
  std::strcpy(state::Image().FramePrompt, "kept in expanded memory");
  std::vector<uint8_t> image = ImageBytes();
  ASSERT_TRUE(s.Install().WentResident);
  ASSERT_EQ(s.E().Swap.Store, resident::SwapStore::Expanded);
  EXPECT_EQ(s.E().Swap.EmsPages, (s.SwapSize() + 16383) / 16384);
  EXPECT_TRUE(s.Sim.Dos.Files.empty());
  image = [&] {  // the image as saved: it already says the program is resident
    std::vector<uint8_t> saved = image;
    std::memcpy(saved.data() + offsetof(state::ProgramImage, Resident), &state::Image().Resident,
                sizeof(resident::ProgramData));
    return saved;
  }();
  EXPECT_EQ(StoredImage(s), image);
  s.ForegroundFillsFreedMemory(21);
  std::string promptSeen;
  s.DuringPopup = [&] { promptSeen = state::Image().FramePrompt; };
  PopUp(s);
  EXPECT_EQ(promptSeen, "kept in expanded memory");
  EXPECT_TRUE(s.FreedMemoryHolds(21));
  EXPECT_EQ(StoredImage(s), image);
}

TEST(ExpandedStore, PagesGoThroughPhysicalPage0WithThePageMapSavedAroundEveryTransfer) {
  Scenario s(WithExpandedMemory(64, 64));
  std::vector<std::string> calls;
  FarPtr ems = s.Sim.GetVector(vec::Expanded);
  s.Sim.SetVector(vec::Expanded, s.Sim.AddHandler([&](machine::Regs& r) {
    if (r.AH() == 0x44)
      calls.push_back("map " + std::to_string(r.BX) + ">" + std::to_string(r.AL()));
    if (r.AH() == 0x47) calls.push_back("save");
    if (r.AH() == 0x48) calls.push_back("restore");
    s.Sim.CallFar(ems, r);
  }));
  ASSERT_TRUE(s.Install().WentResident);
  std::vector<std::string> transfer = {"save"};
  for (int p = 0; p < s.E().Swap.EmsPages; ++p)
    transfer.push_back("map " + std::to_string(p) + ">0");
  transfer.push_back("restore");
  EXPECT_EQ(calls, transfer);  // the first save
  calls.clear();
  PopUp(s);
  std::vector<std::string> twice = transfer;
  twice.insert(twice.end(), transfer.begin(), transfer.end());
  EXPECT_EQ(calls, twice);
}

TEST(ExpandedStore, TheForegroundProgramsMappingIsTheSameAfterAPopup) {
  Scenario s(WithExpandedMemory(64, 64));
  ASSERT_TRUE(s.Install().WentResident);
  ForegroundPages foreground;
  foreground.MapAndFill(s.Sim);
  PopUp(s);
  PopUp(s);
  EXPECT_EQ(s.Popups, 2);
  EXPECT_TRUE(foreground.Unchanged(s.Sim));
}

TEST(ExpandedStore, APageThatWillNotMapWhileSwappingInIsUndoneAndLaterHotKeysOnlyBeep) {
  Scenario s(WithExpandedMemory(64, 64));
  ASSERT_TRUE(s.Install().WentResident);
  std::vector<uint8_t> stored = StoredImage(s);
  ForegroundPages foreground;
  foreground.MapAndFill(s.Sim);
  s.ForegroundFillsFreedMemory(13);
  s.Sim.Ems.FailMapAt = 2;  // the third page fails; two are exchanged already
  PopUp(s);
  EXPECT_EQ(s.Popups, 0);
  EXPECT_EQ(s.Bells(), 1);
  EXPECT_EQ(s.E().Swap.SwapError, resident::SwapErrorPageUnmapped);
  EXPECT_TRUE(s.FreedMemoryHolds(13));
  EXPECT_EQ(StoredImage(s), stored);
  EXPECT_TRUE(foreground.Unchanged(s.Sim));
  EXPECT_TRUE(s.Hooked(vec::Keyboard));
  PopUp(s);
  EXPECT_EQ(s.Popups, 0);
  EXPECT_EQ(s.Bells(), 2);
  EXPECT_TRUE(s.Sim.KeyboardBuffer.empty());
}

TEST(ExpandedStore, APageThatFailsOnceWhileSwappingOutIsMappedAgain) {
  Scenario s(WithExpandedMemory(64, 64));
  ASSERT_TRUE(s.Install().WentResident);
  s.ForegroundFillsFreedMemory(14);
  s.DuringPopup = [&] { s.Sim.Ems.FailMapAt = 1; };
  PopUp(s);
  EXPECT_TRUE(s.FreedMemoryHolds(14));
  EXPECT_EQ(s.E().Swap.SwapError, 0);
  s.DuringPopup = {};
  PopUp(s);
  EXPECT_EQ(s.Popups, 2);
}

TEST(ExpandedStore, APageThatNeverMapsWhileSwappingOutIsFatal) {
  Scenario s(WithExpandedMemory(64, 64));
  ASSERT_TRUE(s.Install().WentResident);
  uint16_t handle = s.E().Swap.EmsHandle;
  s.DuringPopup = [&] {
    s.Sim.Ems.FailMapAt = 1;
    s.Sim.Ems.KeepFailing = true;
  };
  EXPECT_TRUE(s.Sim.Run([&] { PopUp(s); }).Returned);
  EXPECT_EQ(s.Sim.ScreenRow(24).substr(0, 22), "  Fatal error swapping");
  EXPECT_EQ(s.Sim.Ems.Handles.count(handle), 0u);
  EXPECT_FALSE(s.Hooked(vec::Keyboard));
  EXPECT_EQ(s.E().Swap.SwapError, resident::SwapErrorPageUnmapped);
}

TEST(ExpandedStore, APageMapThatCannotBeSavedIsFatalBeforeAnythingIsExchanged) {
  Scenario s(WithExpandedMemory(64, 64));
  ASSERT_TRUE(s.Install().WentResident);
  s.ForegroundFillsFreedMemory(15);
  s.Sim.Ems.FailSaveMap = true;
  PopUp(s);
  EXPECT_EQ(s.Popups, 0);
  EXPECT_TRUE(s.FreedMemoryHolds(15));
  EXPECT_EQ(s.Sim.ScreenRow(24).substr(0, 22), "  Fatal error swapping");
  EXPECT_TRUE(s.Sim.Ems.Handles.count(s.E().Swap.EmsHandle) == 0);
}

TEST(ExpandedStore, APageMapThatCannotBeSavedWhileSwappingOutStillBringsTheMemoryBack) {
  Scenario s(WithExpandedMemory(64, 64));
  ASSERT_TRUE(s.Install().WentResident);
  s.ForegroundFillsFreedMemory(16);
  s.DuringPopup = [&] { s.Sim.Ems.FailSaveMap = true; };
  PopUp(s);
  EXPECT_EQ(s.Popups, 1);
  EXPECT_TRUE(s.FreedMemoryHolds(16));
  EXPECT_EQ(s.Sim.ScreenRow(24).substr(0, 22), "  Fatal error swapping");
  EXPECT_FALSE(s.Hooked(vec::Keyboard));
}

TEST(ExpandedStore, TheFirstSaveFailingEndsTheProgramAndGivesThePagesBack) {
  Scenario s(WithExpandedMemory(64, 64));
  ASSERT_TRUE(s.Start().Returned);
  s.Sim.Ems.FailMapAt = 0;
  SimulatedMachine::Outcome o = s.Sim.Run([&] { s.InstallAfterStart(); });
  EXPECT_TRUE(o.Ended);
  EXPECT_EQ(o.ExitCode, 1);
  EXPECT_EQ(s.ConsoleOutput(), "Error attempting to swap memory - program aborting\r\n");
  EXPECT_EQ(machine::EmsFreePages(s.Sim).Value, 64);
}

TEST(ExpandedStore, AnAllocationThatFailsFallsBackToTheDisk) {
  Scenario s(WithExpandedMemory(64, 64));
  s.Sim.Ems.FailAllocate = true;
  ASSERT_TRUE(s.Install().WentResident);
  EXPECT_EQ(s.E().Swap.Store, resident::SwapStore::Disk);
  EXPECT_TRUE(s.Sim.FileExists(SwapFile1));
}

TEST(ExpandedMemoryFits, NeedsAManagerThatIsPresentReadyLocalAndLargeEnough) {
  struct Case {
    const char* Name;
    std::function<void(SimulatedMachine&)> Configure;
    int PagesShort;  // free pages below those the image needs
    bool Fits;
    bool Dos30 = false;
  };
  const Case cases[] = {
      {"a ready local manager", [](SimulatedMachine&) {}, 0, true},
      {"one page short", [](SimulatedMachine&) {}, 1, false},
      {"no page frame", [](SimulatedMachine& m) { m.Ems.FrameSegment = 0; }, 0, false},
      {"a bare interrupt return in 67h",
       [](SimulatedMachine& m) {
         m.SetVector(vec::Expanded, m.AddHandler({}, {{machine::OpIret}, 0}));
       },
       0, false},
      {"no driver", [](SimulatedMachine& m) { m.SetVector(vec::Expanded, machine::NullFar); }, 0,
       false},
      {"the device is not ready", [](SimulatedMachine& m) { m.Ems.DeviceNotReady = true; }, 0,
       false},
      {"the device is remote", [](SimulatedMachine& m) { m.Ems.DeviceRemote = true; }, 0, false},
      {"remote on DOS 3.0, which cannot ask",
       [](SimulatedMachine& m) { m.Ems.DeviceRemote = true; }, 0, true, true},
  };
  for (const Case& c : cases) {
    Scenario s([&](SimulatedMachine& m) {
      m.InstallExpandedMemory(64, 64);
      if (c.Dos30) m.SetDosVersion(3, 0, 412);
    });
    ASSERT_TRUE(s.Start().Returned);
    uint16_t keep = static_cast<uint16_t>(resident::ProgramParagraphs(s.E()) + HeapReserve);
    uint16_t needed = static_cast<uint16_t>((s.DefaultSwapSize() + 16383) / 16384);
    s.Sim.Ems.TotalPages = static_cast<uint16_t>(needed - c.PagesShort);
    c.Configure(s.Sim);
    EXPECT_EQ(resident::ExpandedMemoryFits(s.E(), keep), c.Fits) << c.Name;
    EXPECT_EQ(s.Sim.CurrentProgram().Handles[5], -1)
        << c.Name;  // the device handle is closed again
  }
}

}  // namespace
