// The pop-up manager on the simulated machine: the start sequence, the hot key, the safe moment
// for a pop-up (timer tick, DOS idle, keyboard BIOS) and the states from start to resident.
#include "resident/popup_manager.h"

#include <gtest/gtest.h>

#include "machine/machine_calls.h"
#include "machine/machine_services.h"
#include "resident/popup_entry.h"
#include "scenario.h"

namespace {

using namespace resident_test;
using machine::FarPtr;
using support::SimulatedMachine;
namespace vec = machine::vec;

constexpr uint8_t AlwaysTaken[] = {0x05, 0x08, 0x09, 0x13, 0x16, 0x25, 0x26, 0x28};
constexpr uint8_t TakenFromVersion10[] = {0x10, 0x14, 0x17};

TEST(ManagerStart, TakesOverTheWatchedVectorsIntoTheirSlots) {
  struct Case {
    uint8_t Major;
    bool LateVectorsTaken;
  };
  for (Case c : {Case{5, false}, Case{10, true}}) {
    Scenario s([&](SimulatedMachine& m) { m.SetDosVersion(c.Major, 0); });
    ASSERT_TRUE(s.Start().Returned);
    for (uint8_t v : AlwaysTaken) EXPECT_TRUE(s.Hooked(v)) << int(v);
    for (uint8_t v : TakenFromVersion10) EXPECT_EQ(s.Hooked(v), c.LateVectorsTaken) << int(v);
    for (const resident::WatchedVector& w : resident::WatchedVectors) {
      const resident::HookSlot& slot = s.E().Block.HookTable[w.Slot];
      if (!slot.Active) continue;
      EXPECT_EQ(slot.Vector, w.Vector);
      EXPECT_EQ(slot.Own, s.E().Own[w.Vector]);
    }
    EXPECT_TRUE(s.E().Program.HooksInstalled);
    EXPECT_TRUE(s.E().Program.HooksInstalledOnce);
    EXPECT_EQ(s.E().Block.PopupsEnabled, 0);
  }
}

TEST(ManagerStart, ASlotThatCannotBeTakenEndsTheProgramWithExitCode1) {
  Scenario s;
  ASSERT_TRUE(s.Start().Returned);
  SimulatedMachine::Outcome again = s.Sim.Run([&] { resident::StartManager(s.E()); });
  EXPECT_TRUE(again.Ended);
  EXPECT_EQ(again.ExitCode, 1);
  EXPECT_EQ(s.ConsoleOutput(), "Unable to install TSR manager\r\n");
  EXPECT_FALSE(resident::TakeOverVector(s.E(), 16, 0x60));
  EXPECT_FALSE(resident::TakeOverVector(s.E(), 0, 0x60));
}

TEST(ManagerStart, FindsTheCriticalErrorFlagWhereEachDosVersionKeepsIt) {
  struct Case {
    uint8_t Major, Minor;
    uint16_t InDosOffset;
    int Distance;  // critical-error flag minus InDOS flag
    bool Known;
  };
  const Case cases[] = {
      {2, 11, 0x300, +1, true}, {3, 0, 412, -1, true},    {3, 0, 0x300, -426, true},
      {3, 10, 0x300, -1, true}, {3, 30, 0x300, -1, true}, {4, 0, 0x300, -1, true},
      {5, 0, 0x300, -1, true},  {6, 0, 0x300, 0, false},  {10, 0, 0x300, 0, false},
  };
  for (const Case& c : cases) {
    Scenario s([&](SimulatedMachine& m) { m.SetDosVersion(c.Major, c.Minor, c.InDosOffset); });
    ASSERT_TRUE(s.Start().Returned);
    const resident::DosState& dos = s.E().Block.Dos;
    SCOPED_TRACE(testing::Message() << int(c.Major) << "." << int(c.Minor));
    EXPECT_EQ(machine::Linear(dos.InDosFlag), s.Sim.InDosLinear());
    EXPECT_EQ(int(machine::Linear(dos.CriticalErrorFlag)) - int(machine::Linear(dos.InDosFlag)),
              c.Distance);
    EXPECT_EQ(dos.CriticalErrorKnown, c.Known);
    if (c.Known) {
      EXPECT_EQ(machine::Linear(dos.CriticalErrorFlag), s.Sim.CriticalErrorLinear());
    }
    EXPECT_EQ(dos.Dos2Precaution, c.Major == 2);
  }
}

TEST(ManagerStart, RecordsTheProgramsContext) {
  Scenario s([](SimulatedMachine& m) {
    m.InstallMouse();
    m.SetEnhancedKeyboard(false);
  });
  ASSERT_TRUE(s.Start().Returned);
  const resident::DosState& dos = s.E().Block.Dos;
  EXPECT_EQ(dos.Psp, ProgramPsp);
  EXPECT_EQ(dos.Dta, machine::MakeFar(ProgramPsp, 0x80));
  EXPECT_EQ(dos.BlockParagraphs, 0x8000);
  EXPECT_TRUE(dos.MousePresent);
  EXPECT_FALSE(dos.EnhancedKeyboard);
  EXPECT_FALSE(dos.NetLoginAtStart);
}

TEST(ManagerStart, StandardOperationEndingReleasesEveryHook) {
  Scenario s;
  ASSERT_TRUE(s.Start().Returned);
  FarPtr biosTimer = s.E().Block.AtStart[vec::Timer];
  SimulatedMachine::Outcome end = s.Sim.Run([&] { machine::DosEndProgram(s.Sim, 0); });
  EXPECT_TRUE(end.Ended);
  for (uint8_t v : AlwaysTaken) EXPECT_FALSE(s.Hooked(v)) << int(v);
  EXPECT_EQ(s.Sim.GetVector(vec::Timer), biosTimer);
}

TEST(DefinePopupRoutine, BindsAScanCodeWithItsMaskToAFreeEntry) {
  Scenario s;
  ASSERT_TRUE(s.Start().Returned);
  resident::Engine& e = s.E();
  struct Case {
    uint16_t HotKeyWord;
    bool Defined;
  };
  const Case cases[] = {
      {0x0800, false},  // scan code 0
      {0x0859, false},  // 89: above the table
      {0x0858, true},   // 88: the last scan code
      {0x0458, false},  // 88 is bound now, whatever the mask
      {0x080F, true},  {0x0447, true}, {0x0849, true}, {0x0851, true},
      {0x0845, true},  {0x0846, true}, {0x0848, true},  // the eighth entry
      {0x0449, false},                                  // no entry left
  };
  for (const Case& c : cases)
    EXPECT_EQ(resident::DefinePopupRoutine(e, c.HotKeyWord, [] {}), c.Defined)
        << std::hex << c.HotKeyWord;
  EXPECT_EQ(e.Block.HotKeyTable[0x0F].Mask, 0x08);
  EXPECT_EQ(e.Block.HotKeyTable[0x47].Mask, 0x04);
  EXPECT_EQ(e.Block.HotKeyTable[0x58].Entry, 1);
}

TEST(HotKey, OnlyTheExactShiftStateIsTheHotKeyAndTheLocksDoNotCount) {
  struct Case {
    const char* Name;
    uint8_t Shift;
    bool HotKey;
  };
  const Case cases[] = {
      {"Alt + Tab", machine::ShiftAlt, true},
      {"Alt + Tab with Num Lock", machine::ShiftAlt | machine::ShiftNumLock, true},
      {"Alt + Tab with Caps and Scroll Lock",
       machine::ShiftAlt | machine::ShiftCapsLock | machine::ShiftScrollLock, true},
      {"Alt + Shift + Tab", machine::ShiftAlt | machine::ShiftLeft, false},
      {"Ctrl + Tab", machine::ShiftCtrl, false},
      {"Tab", 0, false},
  };
  for (const Case& c : cases) {
    Scenario s;
    ASSERT_TRUE(s.Install().WentResident);
    int acknowledges = s.Sim.KeyboardAcknowledges();
    s.PressKey(TabScan, 0x09, c.Shift);
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(s.E().Block.PendingTicks, c.HotKey ? resident::RequestTicks : 0);
    EXPECT_EQ(s.Sim.KeyboardBuffer.empty(), c.HotKey);  // only another key reaches the program
    EXPECT_EQ(s.Sim.KeyboardAcknowledges() - acknowledges, c.HotKey ? 1 : 0);
    s.Sim.Tick();
    EXPECT_EQ(s.Popups, c.HotKey ? 1 : 0);
  }
}

TEST(HotKey, IsConsumedWithoutEffectWhilePopupsAreDisabled) {
  Scenario s;
  SimulatedMachine::Outcome started = s.Sim.Run([&] {
    resident::StartEngine(s.E());
    resident::DefinePopupRoutine(s.E(), AltTab, [&] { ++s.Popups; });
  });
  ASSERT_TRUE(started.Returned);
  int interruptsEnded = s.Sim.EndOfInterrupts();
  s.HotKey();
  s.Sim.Ticks(3);
  EXPECT_EQ(s.Popups, 0);
  EXPECT_TRUE(s.Sim.KeyboardBuffer.empty());
  EXPECT_EQ(s.E().Block.PendingTicks, 0);
  EXPECT_EQ(s.Sim.EndOfInterrupts() - interruptsEnded, 1 + 3);  // the key's and the ticks'
  resident::EnablePopupHotKey(s.E());
  s.HotKey();
  s.Sim.Tick();
  EXPECT_EQ(s.Popups, 1);
}

TEST(SafeMoment, AHotKeyDuringADosCallOpensAtTheFirstTickAfterDosReturns) {
  Scenario s;
  ASSERT_TRUE(s.Install().WentResident);
  s.Sim.InsideDos([&] {
    s.HotKey();
    s.Sim.Ticks(100);  // DOS alone busy: the request waits without lapsing
    EXPECT_EQ(s.Popups, 0);
  });
  EXPECT_EQ(s.E().Block.PendingTicks, resident::RequestTicks);
  s.Sim.Tick();
  EXPECT_EQ(s.Popups, 1);
}

TEST(SafeMoment, TheTimerIsWantedOnlyWhileARequestIsPending) {
  Scenario s;
  ASSERT_TRUE(s.Install().WentResident);
  EXPECT_FALSE(s.Sim.TicksAreWanted);
  s.HotKey();
  EXPECT_TRUE(s.Sim.TicksAreWanted);
  bool wantedDuringPopup = true;
  s.DuringPopup = [&] { wantedDuringPopup = s.Sim.TicksAreWanted; };
  s.Sim.Tick();
  EXPECT_EQ(s.Popups, 1);
  EXPECT_FALSE(wantedDuringPopup);
  EXPECT_FALSE(s.Sim.TicksAreWanted);
  s.HotKey();
  s.Sim.Service(vec::DiskBios, [&] {
    s.Sim.Ticks(35);
    EXPECT_TRUE(s.Sim.TicksAreWanted);
    s.Sim.Tick();  // the request lapses
    EXPECT_FALSE(s.Sim.TicksAreWanted);
  });
}

TEST(SafeMoment, TheCriticalErrorFlagHoldsTheRequestBackToo) {
  Scenario s;
  ASSERT_TRUE(s.Install().WentResident);
  s.Sim.SetCriticalErrorFlag(1);
  s.HotKey();
  s.Sim.Ticks(50);
  EXPECT_EQ(s.Popups, 0);
  s.Sim.SetCriticalErrorFlag(0);
  s.Sim.Tick();
  EXPECT_EQ(s.Popups, 1);
}

TEST(SafeMoment, ThirtySixTicksOfABusyBiosServiceMakeTheRequestLapse) {
  struct Case {
    int BusyTicks;
    int PopupsAfterDosReturns;
  };
  for (Case c : {Case{35, 1}, Case{36, 0}}) {
    Scenario s;
    ASSERT_TRUE(s.Install().WentResident);
    s.Sim.InsideDos([&] {
      s.HotKey();
      s.Sim.Service(vec::DiskBios, [&] { s.Sim.Ticks(c.BusyTicks); });
    });
    s.Sim.Tick();
    EXPECT_EQ(s.Popups, c.PopupsAfterDosReturns) << c.BusyTicks;
    EXPECT_EQ(s.E().Block.PopupTable[1].Requested, false);
  }
}

TEST(SafeMoment, NoPopupWhileAWatchedServiceIsInProgress) {
  for (uint8_t v : {vec::PrintScreen, vec::DiskBios, vec::AbsoluteRead, vec::AbsoluteWrite}) {
    Scenario s;
    ASSERT_TRUE(s.Install().WentResident);
    uint16_t busyInside = 0;
    s.HotKey();
    s.Sim.Service(v, [&] {
      busyInside = s.E().Block.BusyFlags;
      s.Sim.Ticks(3);
    });
    EXPECT_EQ(s.Popups, 0) << int(v);
    EXPECT_NE(busyInside, 0) << int(v);
    EXPECT_EQ(s.E().Block.BusyFlags, 0);
    s.Sim.Tick();
    EXPECT_EQ(s.Popups, 1) << int(v);
  }
}

TEST(SafeMoment, TheLateServicesAreWatchedFromVersion10) {
  for (uint8_t v : TakenFromVersion10) {
    Scenario s([](SimulatedMachine& m) { m.SetDosVersion(10, 0); });
    ASSERT_TRUE(s.Install().WentResident);
    s.HotKey();
    s.Sim.Service(v, [&] { s.Sim.Ticks(2); });
    EXPECT_EQ(s.Popups, 0) << int(v);
    s.Sim.Tick();
    EXPECT_EQ(s.Popups, 1) << int(v);
  }
}

TEST(SafeMoment, DosLineInputOpensThePopupFromTheIdleCall) {
  Scenario s;
  ASSERT_TRUE(s.Install().WentResident);
  s.Sim.Later([&] { s.HotKey(); });
  s.Sim.Later([&] { s.PressKey(0x1E, 'a'); });
  s.Sim.Later([&] { s.PressKey(0x1C, '\r'); });
  uint8_t inDosDuringPopup = 0xFF;
  s.DuringPopup = [&] { inDosDuringPopup = s.Sim.InDos(); };
  EXPECT_EQ(s.Sim.DosLineInput(), "a");  // no timer tick at all
  EXPECT_EQ(s.Popups, 1);
  EXPECT_EQ(inDosDuringPopup, 1);
}

TEST(SafeMoment, WaitingForAKeyThroughTheBiosGivesThePopupItsChance) {
  for (uint8_t function : {0x00, 0x10}) {
    Scenario s;
    ASSERT_TRUE(s.Install().WentResident);
    s.Sim.Later([&] { s.HotKey(); });
    s.Sim.Later([&] { s.PressKey(0x1E, 'a'); });
    machine::Regs r;
    r.SetAH(function);
    s.Sim.Raise(vec::KeyboardBios, r);
    EXPECT_EQ(r.AX, 0x1E61) << int(function);
    EXPECT_EQ(s.Popups, 1) << int(function);
  }
}

TEST(SafeMoment, AnyOtherKeyboardBiosCallRunsTryPopupAfterwards) {
  Scenario s;
  ASSERT_TRUE(s.Install().WentResident);
  s.HotKey();
  machine::Regs r;
  r.SetAH(0x02);
  s.Sim.Raise(vec::KeyboardBios, r);
  EXPECT_EQ(s.Popups, 1);
}

TEST(StateTable, StartedArmedResidentPendingPoppedUpAndIdleAgain) {
  Scenario s;
  resident::Engine& e = s.E();
  ASSERT_TRUE(s.Start().Returned);  // Started: handlers in place, pop-ups disabled
  EXPECT_EQ(e.Block.PopupsEnabled, 0);
  SimulatedMachine::Outcome resident = s.Sim.Run([&] { s.InstallAfterStart(); });
  ASSERT_TRUE(resident.WentResident);  // Armed, then Resident idle
  EXPECT_EQ(resident.ExitCode, 0);
  EXPECT_EQ(s.Sim.Dos.Programs.at(ProgramPsp).ResidentParagraphs, resident::ResidentStubParagraphs);
  EXPECT_EQ(e.Block.PopupsEnabled, 1);
  s.HotKey();  // Pending
  EXPECT_EQ(e.Block.PendingTicks, resident::RequestTicks);
  EXPECT_EQ(e.Block.PendingPopup, 1);
  bool poppedUp = false;
  s.DuringPopup = [&] { poppedUp = e.Block.PopupsEnabled == 0 && e.Block.PopupTable[1].Requested; };
  s.Sim.Tick();  // Popped up, then Resident idle
  EXPECT_TRUE(poppedUp);
  EXPECT_EQ(e.Block.PopupsEnabled, 1);
  EXPECT_FALSE(e.Block.PopupTable[1].Requested);
  EXPECT_EQ(e.Block.BusyFlags, 0);
  s.HotKey();
  s.Sim.Tick();
  EXPECT_EQ(s.Popups, 2);
}

}  // namespace
