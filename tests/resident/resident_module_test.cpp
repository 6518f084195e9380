// The resident module on the simulated machine: finding the resident copy through the keyboard
// BIOS, refusing a second installation, the unload request and what it releases, the exit
// handler inside a pop-up, the SideKick check, and going resident.
#include "resident/resident_module.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "machine/machine_calls.h"
#include "machine/machine_services.h"
#include "resident/going_resident.h"
#include "resident/popup_manager.h"
#include "scenario.h"
#include "state/program_image.h"
#include "support/simulated_programs.h"

namespace {

using namespace resident_test;
using machine::FarPtr;
using support::SimulatedMachine;
namespace vec = machine::vec;

constexpr uint8_t Watched[] = {0x05, 0x08, 0x09, 0x13, 0x16, 0x25, 0x26, 0x28};

void PopUp(Scenario& s) {
  s.HotKey();
  s.Sim.Tick();
}

bool Freed(const Scenario& s, uint16_t segment) {
  const auto& freed = s.Sim.Dos.FreedBlocks;
  return std::find(freed.begin(), freed.end(), segment) != freed.end();
}

TEST(ModuleQuery, ASecondCopyFindsTheFirstAndIsRefused) {
  Scenario s;
  ASSERT_TRUE(s.Install().WentResident);
  EXPECT_TRUE(s.OtherCopyRefusedAsInstalled());
  EXPECT_TRUE(s.Last.Ended);
  PopUp(s);
  EXPECT_EQ(s.Popups, 1);  // the first copy is untouched
}

TEST(ModuleQuery, NothingIsFoundWhenNoCopyIsResident) {
  Scenario s;
  EXPECT_FALSE(s.OtherCopyRefusedAsInstalled());
  EXPECT_EQ(s.UnloadCommand(), UnloadOutcome::NotLoaded);
}

TEST(ModuleQuery, AnswersBothQueriesAndKeepsTheInterApplicationArea) {
  Scenario s;
  ASSERT_TRUE(s.Install().WentResident);
  FarPtr record = s.Sim.AddressOf(&s.E().Block.Record);
  s.E().Block.Record.Previous = &s.E().Block.Record;  // the answer clears it
  machine::Regs f0;
  f0.AX = 0xF0F0;
  s.Sim.Raise(vec::KeyboardBios, f0);
  EXPECT_EQ(f0.AX, 0x0F0F);
  EXPECT_EQ(f0.EsDi(), record);
  EXPECT_EQ(s.E().Block.Record.Previous, nullptr);
  machine::Regs e0;
  e0.AX = 0xE0E0;
  s.Sim.Raise(vec::KeyboardBios, e0);
  EXPECT_EQ(e0.AX, 0x1F1F);
  EXPECT_EQ(s.Sim.PeekDword(machine::BiosInterApplication), record);

  s.Sim.PokeDword(machine::BiosInterApplication, 0x12345678);
  resident::ModuleRecord* found = nullptr;
  s.Sim.Run([&] {
    auto other = s.LoadOtherCopy();
    found = resident::FindResidentModule(*other->Engine, ModuleName);
  });
  EXPECT_EQ(found, &s.E().Block.Record);
  EXPECT_EQ(found->Tag, 1024);
  EXPECT_STREQ(found->Name, "Brixl");
  EXPECT_EQ(s.Sim.PeekDword(machine::BiosInterApplication), 0x12345678u);
}

TEST(ModuleQuery, AForeignAnswerWithoutARecordSendsTheFinderToTheSecondQuery) {
  Scenario s;
  ASSERT_TRUE(s.Install().WentResident);
  FarPtr below = s.Sim.GetVector(vec::KeyboardBios);
  s.Sim.SetVector(vec::KeyboardBios, s.Sim.AddHandler([&s, below](machine::Regs& r) {
    if (r.AX == 0xF0F0) {
      r.AX = 0x0F0F;  // answers, but gives no record
      return;
    }
    s.Sim.CallFar(below, r);
  }));
  EXPECT_TRUE(s.OtherCopyRefusedAsInstalled());
}

TEST(ModuleQuery, RecordsChainNewestFirstAndNamesMatchExactly) {
  Scenario s;
  ASSERT_TRUE(s.Install().WentResident);
  s.Sim.Run([&] {
    auto notes = s.LoadOtherCopy(0);  // a later resident program using the same manager
    resident::PublishModule(*notes->Engine, "Notes", {});
    auto finder = s.LoadOtherCopy(1);
    resident::Engine& f = *finder->Engine;
    resident::ModuleRecord* newest = resident::QueryNewestModule(f);
    ASSERT_NE(newest, nullptr);
    EXPECT_STREQ(newest->Name, "Notes");
    EXPECT_EQ(newest->Next, &s.E().Block.Record);
    EXPECT_EQ(s.E().Block.Record.Previous, newest);
    EXPECT_EQ(resident::FindResidentModule(f, "Brixl"), &s.E().Block.Record);
    EXPECT_EQ(resident::FindResidentModule(f, "Notes"), newest);
    EXPECT_EQ(resident::FindResidentModule(f, "brixl"), nullptr);
    EXPECT_EQ(resident::FindResidentModule(f, "Brix"), nullptr);
    EXPECT_EQ(newest->UnloadEntry, machine::NullFar);  // published without a handler
  });
}

TEST(ModuleQuery, TheNameIsKeptToTwentyCharacters) {
  Scenario s;
  ASSERT_TRUE(s.Start().Returned);
  resident::PublishModule(s.E(), "ABCDEFGHIJKLMNOPQRSTUVWXYZ", {});
  EXPECT_STREQ(s.E().Block.Record.Name, "ABCDEFGHIJKLMNOPQRST");
}

TEST(Unload, TheResidentCopyRemovesItselfAndReleasesEverything) {
  Scenario s;
  ASSERT_TRUE(s.Install().WentResident);
  uint16_t environment = s.Sim.Dos.Programs.at(ProgramPsp).Environment;
  EXPECT_EQ(s.UnloadCommand(), UnloadOutcome::Unloaded);
  EXPECT_TRUE(s.Last.Ended);
  for (uint8_t v : Watched) EXPECT_EQ(s.Sim.GetVector(v), s.E().Block.AtStart[v]) << int(v);
  EXPECT_FALSE(s.Sim.FileExists(SwapFile1));
  EXPECT_FALSE(s.Sim.FileExists(SwapFile2));
  EXPECT_TRUE(Freed(s, environment));
  EXPECT_TRUE(Freed(s, ProgramPsp));
  EXPECT_EQ(s.E().Block.Record.UnloadResult, 1u);
  const auto& handles = s.Sim.Dos.Programs.at(ProgramPsp).Handles;
  EXPECT_TRUE(std::all_of(handles.begin(), handles.end(), [](int h) { return h == -1; }));
  PopUp(s);
  EXPECT_EQ(s.Popups, 0);
  EXPECT_EQ(s.Sim.KeyboardBuffer.size(), 1u);
  EXPECT_FALSE(s.OtherCopyRefusedAsInstalled());  // installing again is possible
}

TEST(Unload, ALaterProgramOnTheTimerMakesItFailAndOneOnPrintScreenDoesNot) {
  struct Case {
    uint8_t Vector;
    UnloadOutcome Outcome;
  };
  for (Case c :
       {Case{vec::Timer, UnloadOutcome::Refused}, Case{vec::PrintScreen, UnloadOutcome::Unloaded},
        Case{vec::Keyboard, UnloadOutcome::Refused}}) {
    Scenario s;
    ASSERT_TRUE(s.Install().WentResident);
    FarPtr later = support::InstallLaterHandler(s.Sim, c.Vector);
    EXPECT_EQ(s.UnloadCommand(), c.Outcome) << int(c.Vector);
    bool unloaded = c.Outcome == UnloadOutcome::Unloaded;
    EXPECT_EQ(s.Sim.FileExists(SwapFile1), !unloaded);
    EXPECT_EQ(s.E().Block.Record.UnloadResult, unloaded ? 1u : 0u);
    PopUp(s);
    EXPECT_EQ(s.Popups, unloaded ? 0 : 1) << int(c.Vector);
    s.Sim.Service(vec::PrintScreen);
    if (!unloaded) {
      EXPECT_EQ(s.Sim.GetVector(c.Vector), later);
      EXPECT_TRUE(s.OtherCopyRefusedAsInstalled());
    } else {
      EXPECT_EQ(s.Sim.GetVector(vec::PrintScreen), s.E().Block.AtStart[vec::PrintScreen]);
    }
  }
}

TEST(Unload, ARecordWithoutUnloadEntryIsNeverUnloaded) {
  Scenario s;
  SimulatedMachine::Outcome o = s.Sim.Run([&] {
    resident::StartEngine(s.E());
    for (uint16_t scan = 0x3B; scan < 0x3B + resident::PopupEntries; ++scan)
      ASSERT_TRUE(resident::DefinePopupRoutine(s.E(), static_cast<uint16_t>(0x0800 | scan), [] {}));
    resident::EnablePopupHotKey(s.E());
    resident::PublishModule(s.E(), ModuleName, resident::UnloadRequestHandler(s.E()));
    EXPECT_EQ(s.E().Block.Record.UnloadEntry, machine::NullFar);  // no entry was free
    resident::StayResidentSwapped(
        s.E(), static_cast<uint16_t>(resident::ProgramParagraphs(s.E()) + HeapReserve), 0,
        SwapFile1, SwapFile2, true);
  });
  ASSERT_TRUE(o.WentResident);
  EXPECT_EQ(s.UnloadCommand(), UnloadOutcome::Refused);
  EXPECT_TRUE(s.Sim.FileExists(SwapFile1));
}

TEST(ExitInsidePopup, ARunTimeErrorUnloadsTheCopyAndReturnsToTheInterruptedProgram) {
  Scenario s;
  ASSERT_TRUE(s.Install().WentResident);
  s.ForegroundFillsFreedMemory(9);
  uint16_t environment = s.Sim.Dos.Programs.at(ProgramPsp).Environment;
  // The end inside the pop-up ends the pop-up only: DOS returns to say so, and the routine returns.
  bool popupEnded = false;
  s.DuringPopup = [&] { popupEnded = machine::DosEndProgram(s.Sim, 200); };
  SimulatedMachine::Outcome o = s.Sim.Run([&] { PopUp(s); });
  EXPECT_TRUE(o.Returned);
  EXPECT_TRUE(popupEnded);
  EXPECT_TRUE(s.FreedMemoryHolds(9));
  EXPECT_EQ(s.Sim.CurrentProgram().Psp, 0x0800);
  for (uint8_t v : Watched) EXPECT_EQ(s.Sim.GetVector(v), s.E().Block.AtStart[v]) << int(v);
  EXPECT_FALSE(s.Sim.FileExists(SwapFile1));
  EXPECT_TRUE(Freed(s, ProgramPsp));
  EXPECT_TRUE(Freed(s, environment));
  PopUp(s);
  EXPECT_EQ(s.Sim.KeyboardBuffer.size(), 1u);
}

TEST(ExitInsidePopup, WhenTheCopyCannotUnloadTheInterruptedProgramStillComesBack) {
  Scenario s;
  ASSERT_TRUE(s.Install().WentResident);
  FarPtr laterTimer = support::InstallLaterHandler(s.Sim, vec::Timer);
  s.ForegroundFillsFreedMemory(10);
  FarPtr systemDos = s.Sim.GetVector(vec::Dos);
  bool popupEnded = false;
  s.DuringPopup = [&] { popupEnded = machine::DosEndProgram(s.Sim, 200); };
  SimulatedMachine::Outcome o = s.Sim.Run([&] { PopUp(s); });
  EXPECT_TRUE(o.Returned);
  EXPECT_TRUE(popupEnded);
  EXPECT_TRUE(s.FreedMemoryHolds(10));
  EXPECT_EQ(s.Sim.CurrentProgram().Psp, 0x0800);
  EXPECT_EQ(s.Sim.GetVector(vec::Dos), systemDos);
  EXPECT_EQ(s.Sim.GetVector(vec::Timer), laterTimer);  // still chained through the copy
  EXPECT_FALSE(s.Hooked(vec::Keyboard));
  EXPECT_FALSE(s.Sim.FileExists(SwapFile1));
  EXPECT_FALSE(Freed(s, ProgramPsp));  // its timer handler is still in use
  int laterCalls = support::LaterHandlerCalls(s.Sim, laterTimer);
  PopUp(s);
  EXPECT_EQ(s.Popups, 1);
  EXPECT_EQ(s.Sim.KeyboardBuffer.size(), 1u);
  EXPECT_EQ(support::LaterHandlerCalls(s.Sim, laterTimer), laterCalls + 1);
  EXPECT_FALSE(s.OtherCopyRefusedAsInstalled());
}

TEST(SideKick, ItsJumpIsPatchedWhereFoundElseTheProgramWillNotGoResident) {
  struct Case {
    const char* Name;
    bool PatchPlace;
    uint8_t Jump, Before;
    int PlaceAt;
    bool Present;
    int JumpAfter;  // the byte after the sequence once checked
  };
  const Case cases[] = {
      {"conditional jump", true, 0x74, 0x90, 40, false, 0xEB},
      {"patched already", true, 0xEB, 0x90, 40, false, 0xEB},
      {"at the last position examined", true, 0x74, 0x90, 100, false, 0xEB},
      {"beyond the positions examined", true, 0x74, 0x90, 101, true, 0x74},
      {"another jump", true, 0x75, 0x90, 40, true, 0x75},
      {"no patch place", false, 0x74, 0x90, 40, true, -1},
      {"a far return before the signature", true, 0x74, 0xCB, 40, false, 0x74},
  };
  for (const Case& c : cases) {
    FarPtr sidekick = machine::NullFar;
    Scenario s([&](SimulatedMachine& m) {
      sidekick = support::InstallSideKick(m, c.PatchPlace, c.Jump, c.Before, c.PlaceAt);
    });
    SimulatedMachine::Outcome o = s.Install();
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(resident::SideKickPresent(s.E()), c.Present);
    EXPECT_EQ(o.WentResident, !c.Present);
    if (c.JumpAfter >= 0) {
      EXPECT_EQ(s.Sim.ReadCode(sidekick, c.PlaceAt + 4), c.JumpAfter);
    }
    EXPECT_EQ(s.E().Block.AtStart[vec::Timer], sidekick);  // the manager chains to it
  }
}

TEST(GoingResident, TheProgramsSizeCoversItsImage) {
  Scenario s;
  ASSERT_TRUE(s.Start().Returned);
  uint32_t bytes = resident::ProgramParagraphs(s.E()) * 16u;
  EXPECT_GE(bytes, resident::SwapRegionOffset + sizeof(state::ProgramImage));
  EXPECT_LT(bytes, resident::SwapRegionOffset + sizeof(state::ProgramImage) + 32);
}

TEST(GoingResident, AFailureLeavesTheProgramAsItWas) {
  struct Case {
    const char* Name;
    int KeepMore;  // paragraphs kept beyond the program's size
    bool SideKick;
    bool NoDisk;
  };
  const Case cases[] = {
      {"fewer paragraphs than the program", -1, false, false},
      {"more paragraphs than its block", 0x8000, false, false},
      {"SideKick resident", HeapReserve, true, false},
      {"no swap store", HeapReserve, false, true},
  };
  for (const Case& c : cases) {
    Scenario s([&](SimulatedMachine& m) {
      if (c.SideKick) support::InstallSideKick(m, false);
      if (c.NoDisk) m.SetFreeBytes(0);
    });
    ASSERT_TRUE(s.Start().Returned);
    uint16_t freeList = s.Sim.FreeListSegment();
    SimulatedMachine::Outcome o = s.Sim.Run([&] {
      s.InstallAfterStart(AltTab, SwapFile1, SwapFile2,
                          static_cast<uint16_t>(resident::ProgramParagraphs(s.E()) + c.KeepMore));
    });
    SCOPED_TRACE(c.Name);
    EXPECT_TRUE(o.Returned);
    EXPECT_FALSE(s.E().Program.ResidentFlag);
    EXPECT_EQ(s.Sim.FreeListSegment(), freeList);
    EXPECT_EQ(s.E().Block.PopupsEnabled, 1);
    EXPECT_TRUE(s.Sim.Dos.Files.empty());
  }
}

TEST(GoingResident, KeepsOnlyTheStubAndMovesTheHeapsFreeListToTheNewTop) {
  Scenario s;
  ASSERT_TRUE(s.Start().Returned);
  uint16_t size = resident::ProgramParagraphs(s.E());
  ASSERT_TRUE(s.Sim.Run([&] { s.InstallAfterStart(); }).WentResident);
  uint16_t keep = s.E().Swap.KeepParagraphs;
  EXPECT_EQ(keep, size + HeapReserve);
  EXPECT_EQ(s.Sim.Dos.Programs.at(ProgramPsp).FreeList, ProgramPsp + keep);
  EXPECT_EQ(s.Sim.Dos.Programs.at(ProgramPsp).ResidentParagraphs, resident::ResidentStubParagraphs);
  for (uint8_t v : {0x00, 0x02, 0x1B, 0x23, 0x24, 0x34, 0x3F, 0x75})
    EXPECT_EQ(s.Sim.GetVector(v), s.Sim.Dos.Programs.at(ProgramPsp).VectorsAtStart[v]) << int(v);
}

}  // namespace
