// Inside a pop-up on the simulated machine: the program's own context (PSP, DTA, Ctrl-Break,
// vectors, DOS filter, mouse) and the interrupted program's given back, the critical error as
// I/O error 150+, the hot key pressed again, the network log-in check.
#include <gtest/gtest.h>

#include "machine/machine_calls.h"
#include "machine/machine_services.h"
#include "resident/popup_entry.h"
#include "resident/popup_manager.h"
#include "scenario.h"

namespace {

using namespace resident_test;
using machine::FarPtr;
using support::SimulatedMachine;
namespace vec = machine::vec;

TEST(Popup, TheHotKeyPressedDuringAPopupDoesNothingAndNobodySeesIt) {
  Scenario s;
  ASSERT_TRUE(s.Install().WentResident);
  size_t keysSeen = 1;
  s.DuringPopup = [&] {
    s.HotKey();
    s.Sim.Ticks(5);
    keysSeen = s.Sim.KeyboardBuffer.size();
  };
  s.HotKey();
  s.Sim.Tick();
  EXPECT_EQ(s.Popups, 1);
  EXPECT_EQ(keysSeen, 0u);
  EXPECT_EQ(s.E().Block.PendingTicks, 0);
  s.Sim.Ticks(5);
  EXPECT_EQ(s.Popups, 1);
  EXPECT_TRUE(s.Sim.KeyboardBuffer.empty());
}

TEST(Popup, ANetworkLogInAfterTheStartMakesTheHotKeyDoNothing) {
  struct Case {
    bool LoggedInAtStart;
    bool LoggedInLater;
    int Popups;
  };
  for (Case c : {Case{false, false, 1}, Case{false, true, 0}, Case{true, true, 1}}) {
    Scenario s([&](SimulatedMachine& m) {
      m.InstallNetworkShell();
      if (c.LoggedInAtStart) m.NetworkLogIn(0x1234);
    });
    ASSERT_TRUE(s.Install().WentResident);
    if (c.LoggedInLater) s.Sim.NetworkLogIn(0x5678);
    s.HotKey();
    s.Sim.Tick();
    EXPECT_EQ(s.Popups, c.Popups) << c.LoggedInAtStart << c.LoggedInLater;
  }
}

TEST(Popup, RunsInTheProgramsOwnContextAndGivesTheInterruptedOneBack) {
  Scenario s;
  ASSERT_TRUE(s.Install().WentResident);
  resident::Engine& e = s.E();
  FarPtr foregroundDta = machine::MakeFar(0x0800, 0x0100);
  machine::DosSetDta(s.Sim, foregroundDta);
  machine::DosSetBreakChecking(s.Sim, true);
  FarPtr systemBreak = s.Sim.GetVector(vec::CtrlBreak);
  FarPtr systemDos = s.Sim.GetVector(vec::Dos);
  struct Seen {
    uint16_t Psp;
    FarPtr Dta, Break, CtrlC, CriticalError, Dos, Runtime34, Runtime3F;
    bool BreakChecking, Busy;
  } seen{};
  s.DuringPopup = [&] {
    seen = {machine::DosGetPsp(s.Sim),
            machine::DosGetDta(s.Sim),
            s.Sim.GetVector(vec::CtrlBreak),
            s.Sim.GetVector(vec::CtrlC),
            s.Sim.GetVector(vec::CriticalError),
            s.Sim.GetVector(vec::Dos),
            s.Sim.GetVector(0x34),
            s.Sim.GetVector(0x3F),
            machine::DosGetBreakChecking(s.Sim),
            (e.Block.BusyFlags & resident::BusyPopup) != 0};
  };
  s.HotKey();
  s.Sim.Tick();
  ASSERT_EQ(s.Popups, 1);
  EXPECT_EQ(seen.Psp, ProgramPsp);
  EXPECT_EQ(seen.Dta, machine::MakeFar(ProgramPsp, 0x80));
  EXPECT_EQ(seen.Break, e.BareReturn);
  EXPECT_EQ(seen.CtrlC, e.BareReturn);
  EXPECT_EQ(seen.CriticalError, e.CriticalErrorHandler);
  EXPECT_EQ(seen.Dos, e.DosFilter);
  EXPECT_EQ(seen.Runtime34, e.Block.AtStart[0x34]);  // the run-time library's own handlers
  EXPECT_EQ(seen.Runtime3F, e.Block.Runtime3F);
  EXPECT_NE(seen.Runtime34, s.Sim.Dos.Programs.at(ProgramPsp).VectorsAtStart[0x34]);
  EXPECT_FALSE(seen.BreakChecking);
  EXPECT_TRUE(seen.Busy);
  EXPECT_EQ(machine::DosGetPsp(s.Sim), 0x0800);
  EXPECT_EQ(machine::DosGetDta(s.Sim), foregroundDta);
  EXPECT_TRUE(machine::DosGetBreakChecking(s.Sim));
  EXPECT_EQ(s.Sim.GetVector(vec::CtrlBreak), systemBreak);
  EXPECT_EQ(s.Sim.GetVector(vec::Dos), systemDos);
  EXPECT_EQ(e.Block.BusyFlags, 0);
  EXPECT_EQ(e.Block.PopupsEnabled, 1);
}

TEST(Popup, ACriticalErrorReachesTheProgramAsIoError150Up) {
  Scenario s;
  ASSERT_TRUE(s.Install().WentResident);
  machine::DosResult opened{true, 0};
  s.DuringPopup = [&] {
    s.Sim.Dos.CriticalErrorOnNextFileCall = 2;  // drive not ready
    opened = machine::DosOpen(s.Sim, "A:\\TOPIC", 0);
  };
  s.HotKey();
  s.Sim.Tick();
  EXPECT_FALSE(opened.Ok);
  EXPECT_EQ(opened.Value, 152);
}

TEST(Popup, TheCriticalErrorHandlerFailsTheCallOnDos3AndIgnoresItOnDos2) {
  for (uint8_t major : {2, 3}) {
    Scenario s([&](SimulatedMachine& m) { m.SetDosVersion(major, major == 3 ? 30 : 11); });
    ASSERT_TRUE(s.Start().Returned);
    machine::Regs r;
    r.DI = 0x0C;
    s.Sim.CallFar(s.E().CriticalErrorHandler, r);
    EXPECT_EQ(r.AL(), major == 2 ? 0 : 3);
    EXPECT_EQ(s.E().CriticalErrorCode, 162);
  }
}

TEST(Popup, OnDos2ThePspSwitchesAreGuardedByTheCriticalErrorFlag) {
  Scenario s([](SimulatedMachine& m) { m.SetDosVersion(2, 11); });
  ASSERT_TRUE(s.Install().WentResident);
  int unguarded = s.Sim.Dos.UnguardedPspSwitches;
  s.HotKey();
  s.Sim.Tick();
  EXPECT_EQ(s.Popups, 1);
  EXPECT_EQ(s.Sim.Dos.UnguardedPspSwitches, unguarded);
  EXPECT_EQ(s.Sim.CriticalErrorFlag(), 0);
}

TEST(Popup, TheMouseCursorIsHiddenAndItsHandlerSetAside) {
  Scenario s([](SimulatedMachine& m) { m.InstallMouse(); });
  ASSERT_TRUE(s.Install().WentResident);
  FarPtr foregroundMouse = s.Sim.AddHandler([](machine::Regs&) {});
  machine::MouseExchangeHandler(s.Sim, {0x1F, foregroundMouse});
  machine::MouseShow(s.Sim);
  FarPtr handlerInside = 1;
  int cursorInside = 0;
  s.DuringPopup = [&] {
    handlerInside = s.Sim.Mouse.Handler;
    cursorInside = s.Sim.Mouse.CursorLevel;
  };
  s.HotKey();
  s.Sim.Tick();
  EXPECT_EQ(handlerInside, machine::NullFar);
  EXPECT_LT(cursorInside, 0);
  EXPECT_EQ(s.Sim.Mouse.Handler, foregroundMouse);
  EXPECT_EQ(s.Sim.Mouse.Mask, 0x1F);
  EXPECT_EQ(s.Sim.Mouse.CursorLevel, 0);
}

}  // namespace
