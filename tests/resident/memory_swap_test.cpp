// Memory swapping on the simulated machine: the image really leaves memory while the program is
// resident and idle, the disk store's two files, the expanded-memory store, the swap messages on
// row 25, and what a failed exchange leaves behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

#include "machine/machine_calls.h"
#include "machine/machine_services.h"
#include "resident/going_resident.h"
#include "resident/resident_module.h"
#include "resident/swap_store.h"
#include "scenario.h"
#include "state/program_image.h"
#include "support/simulated_dos.h"
#include "support/simulated_programs.h"

namespace {

using namespace resident_test;
using machine::FarPtr;
using support::SimulatedMachine;
namespace vec = machine::vec;

constexpr uint16_t HiddenSystem = machine::AttrHidden | machine::AttrSystem;

std::string Padded(const std::string& text, size_t width) {
  return text + std::string(width - text.size(), ' ');
}

// Watches DOS for the creation of SwapFile2, the first step of every disk exchange, and keeps
// what row 25 showed at that moment. Installed before the copy goes resident, so that it is in
// the vector table both of the program and of the system.
struct ExchangeWatch {
  std::vector<std::string> Rows;
  std::vector<bool> AllInMessageAttr;

  void Install(SimulatedMachine& sim) {
    FarPtr dos = sim.GetVector(vec::Dos);
    sim.SetVector(vec::Dos, sim.AddHandler([this, &sim, dos](machine::Regs& r) {
      if (r.AH() == 0x3C && r.In && std::strcmp(static_cast<const char*>(r.In), SwapFile2) == 0) {
        Rows.push_back(sim.ScreenRow(25));
        bool grey = true;
        for (int c = 1; c <= sim.ScreenColumns(); ++c) grey = grey && sim.ScreenAttr(c, 25) == 0x70;
        AllInMessageAttr.push_back(grey);
      }
      sim.CallFar(dos, r);
    }));
  }
};

void PopUp(Scenario& s) {
  s.HotKey();
  s.Sim.Tick();
}

TEST(SwapRegion, WhileResidentTheImageIsNotInMemoryAndAPopupBringsItBackIntact) {
  Scenario s;
  std::strcpy(state::Image().FramePrompt, "the program's own prompt");
  state::Image().Calculator.Register = 0;
  ASSERT_TRUE(s.Install().WentResident);
  s.ForegroundFillsFreedMemory(3);
  EXPECT_STRNE(state::Image().FramePrompt, "the program's own prompt");
  std::string promptSeen;
  double registerSeen = -1;
  s.DuringPopup = [&] {
    promptSeen = state::Image().FramePrompt;
    registerSeen = state::Image().Calculator.Register;
    state::Image().Calculator.Register = 42.5;  // travels with the image to the next pop-up
  };
  PopUp(s);
  EXPECT_EQ(promptSeen, "the program's own prompt");
  EXPECT_EQ(registerSeen, 0);
  EXPECT_TRUE(s.FreedMemoryHolds(3));
  PopUp(s);
  EXPECT_EQ(registerSeen, 42.5);
  EXPECT_TRUE(s.FreedMemoryHolds(3));
  EXPECT_EQ(s.SwapSize(), s.E().Swap.KeepParagraphs * 16u - resident::SwapRegionOffset);
  EXPECT_GE(s.SwapSize(), sizeof(state::ProgramImage) + HeapReserve * 16u);
}

TEST(SwapRegion, DuringAPopupTheBlockIsTheLastOneAndHoldsTheKeptParagraphs) {
  Scenario s;
  ASSERT_TRUE(s.Install().WentResident);
  uint32_t mcb = machine::Linear(ProgramPsp - 1, 0);
  uint8_t typeInside = 0;
  uint16_t sizeInside = 0;
  s.DuringPopup = [&] {
    typeInside = s.Sim.PeekByte(mcb);
    sizeInside = s.Sim.PeekWord(mcb + 3);
  };
  PopUp(s);
  EXPECT_EQ(typeInside, 'Z');
  EXPECT_EQ(sizeInside, s.E().Swap.KeepParagraphs);
  EXPECT_EQ(s.Sim.PeekByte(mcb), 'M');
  EXPECT_EQ(s.Sim.PeekWord(mcb + 3), resident::ResidentStubParagraphs);
}

TEST(SwapRegion, DuringAPopupTheVectorsAreThoseOfTheProgramAndAfterItThoseOfTheSystem) {
  Scenario s;
  ASSERT_TRUE(s.Install().WentResident);
  FarPtr laterKeyboard = support::InstallLaterHandler(s.Sim, vec::Keyboard);
  FarPtr programsOwn = s.Sim.AddHandler([](machine::Regs&) {});
  std::vector<FarPtr> keyboardInside, userInside;
  s.DuringPopup = [&] {
    keyboardInside.push_back(s.Sim.GetVector(vec::Keyboard));
    userInside.push_back(s.Sim.GetVector(0x60));
    s.Sim.SetVector(0x60, programsOwn);
  };
  PopUp(s);
  EXPECT_EQ(s.Sim.GetVector(vec::Keyboard), laterKeyboard);
  EXPECT_EQ(s.Sim.GetVector(0x60), machine::NullFar);
  PopUp(s);
  ASSERT_EQ(s.Popups, 2);
  EXPECT_EQ(keyboardInside[0], s.E().Own[vec::Keyboard]);
  EXPECT_EQ(userInside[0], machine::NullFar);
  EXPECT_EQ(userInside[1], programsOwn);
  EXPECT_GT(support::LaterHandlerCalls(s.Sim, laterKeyboard), 0);
}

TEST(DiskStore, AfterAnyNumberOfPopupsOnlySwapFile1ExistsHiddenAndSystem) {
  Scenario s;
  ASSERT_TRUE(s.Install().WentResident);
  ASSERT_EQ(s.E().Swap.Store, resident::SwapStore::Disk);
  s.ForegroundFillsFreedMemory(11);
  std::vector<uint8_t> imageOnDisk = s.Sim.FileBytes(SwapFile1);
  bool foregroundOnDiskDuringPopup = false;
  s.DuringPopup = [&] {
    std::vector<uint8_t> region(s.SwapSize());
    s.Sim.ReadMemory(s.RegionStart(), region);
    foregroundOnDiskDuringPopup = !s.Sim.FileExists(SwapFile2) &&
                                  s.Sim.FileBytes(SwapFile1) != region && region == imageOnDisk;
  };
  for (int popup = 1; popup <= 5; ++popup) {
    PopUp(s);
    ASSERT_EQ(s.Popups, popup);
    EXPECT_TRUE(foregroundOnDiskDuringPopup) << popup;
    EXPECT_TRUE(s.Sim.FileExists(SwapFile1));
    EXPECT_FALSE(s.Sim.FileExists(SwapFile2));
    EXPECT_EQ(s.Sim.FileAttributes(SwapFile1), HiddenSystem);
    EXPECT_EQ(s.Sim.FileBytes(SwapFile1).size(), s.SwapSize());
    EXPECT_TRUE(s.FreedMemoryHolds(11));
  }
}

TEST(DiskStore, TransfersGoIn32KbPiecesTheRemainderLast) {
  Scenario s;
  ASSERT_TRUE(s.Start().Returned);
  std::vector<uint16_t> writes, reads;
  FarPtr dos = s.Sim.GetVector(vec::Dos);
  s.Sim.SetVector(vec::Dos, s.Sim.AddHandler([&](machine::Regs& r) {
    if (r.AH() == 0x40 && r.BX > 4) writes.push_back(r.CX);
    if (r.AH() == 0x3F && r.BX > 4) reads.push_back(r.CX);
    s.Sim.CallFar(dos, r);
  }));
  ASSERT_TRUE(s.Sim.Run([&] { s.InstallAfterStart(); }).WentResident);
  std::vector<uint16_t> pieces;
  for (uint32_t left = s.SwapSize(); left > 0; left -= std::min<uint32_t>(left, 32768))
    pieces.push_back(static_cast<uint16_t>(std::min<uint32_t>(left, 32768)));
  ASSERT_GE(pieces.size(), 2u);
  EXPECT_EQ(writes, pieces);  // the first save
  writes.clear();
  PopUp(s);
  std::vector<uint16_t> twice = pieces;
  twice.insert(twice.end(), pieces.begin(), pieces.end());
  EXPECT_EQ(writes, twice);  // SwapFile2 at swap-in and at swap-out
  EXPECT_EQ(reads, twice);
}

TEST(DiskStore, TwiceTheSwapSizeFreeIsNotEnoughAndOneByteMoreIs) {
  Scenario probe;
  ASSERT_TRUE(probe.Start().Returned);
  // The kept paragraphs are chosen so that DOS can report both byte counts exactly.
  uint16_t keep = static_cast<uint16_t>(resident::ProgramParagraphs(probe.E()) + HeapReserve);
  auto size = [](uint16_t k) { return int64_t{k} * 16 - resident::SwapRegionOffset; };
  while (!support::FreeSpaceRepresentable(2 * size(keep) + 1)) ++keep;
  for (int64_t extra : {0, 1}) {
    Scenario s;
    ASSERT_TRUE(s.Start().Returned);
    s.Sim.SetFreeBytes(2 * size(keep) + extra);
    SimulatedMachine::Outcome o =
        s.Sim.Run([&] { s.InstallAfterStart(AltTab, SwapFile1, SwapFile2, keep); });
    EXPECT_EQ(o.WentResident, extra == 1) << extra;
    EXPECT_EQ(s.Sim.FileExists(SwapFile1), extra == 1) << extra;
    EXPECT_EQ(s.E().Program.ResidentFlag, extra == 1);
  }
}

TEST(DiskStore, ASwapFileNameMustHaveOneTo67Characters) {
  std::string long67 = "C:\\" + std::string(60, 'N') + ".$$$";
  ASSERT_EQ(long67.size(), 67u);
  std::string long68 = "C:\\" + std::string(61, 'N') + ".$$$";
  struct Case {
    std::string Name1, Name2;
    bool Resident;
  };
  const Case cases[] = {
      {"", SwapFile2, false},     {SwapFile1, "", false},    {long68, SwapFile2, false},
      {SwapFile1, long68, false}, {long67, SwapFile2, true}, {SwapFile1, SwapFile2, true},
  };
  for (const Case& c : cases) {
    Scenario s;
    SimulatedMachine::Outcome o = s.Install(AltTab, c.Name1.c_str(), c.Name2.c_str());
    EXPECT_EQ(o.WentResident, c.Resident) << c.Name1.size() << " " << c.Name2.size();
    if (!c.Resident) {
      EXPECT_TRUE(o.Returned);
      EXPECT_TRUE(s.Sim.Dos.Files.empty());
    }
  }
}

TEST(DiskStore, ASwapFileDeletedBehindTheProgramsBackMakesEveryHotKeyOnlyBeep) {
  Scenario s;
  ASSERT_TRUE(s.Install().WentResident);
  s.ForegroundFillsFreedMemory(5);
  s.Sim.DeleteFile(SwapFile1);
  for (int press = 1; press <= 3; ++press) {
    PopUp(s);
    EXPECT_EQ(s.Bells(), press);
  }
  EXPECT_EQ(s.Popups, 0);
  EXPECT_EQ(s.E().Swap.SwapError, machine::DosErrorFileNotFound);
  EXPECT_TRUE(s.FreedMemoryHolds(5));
  EXPECT_TRUE(s.Hooked(vec::Keyboard));
}

TEST(DiskStore, TheFirstSaveFailingEndsTheProgramAndLeavesNoFileBehind) {
  Scenario s;
  ASSERT_TRUE(s.Start().Returned);
  s.Sim.Dos.WriteProtected = true;
  SimulatedMachine::Outcome o = s.Sim.Run([&] { s.InstallAfterStart(); });
  EXPECT_TRUE(o.Ended);
  EXPECT_EQ(o.ExitCode, 1);
  EXPECT_EQ(s.ConsoleOutput(), "Error attempting to swap memory - program aborting\r\n");
  EXPECT_TRUE(s.Sim.Dos.Files.empty());
  EXPECT_FALSE(s.Hooked(vec::Keyboard));
}

TEST(DiskStore, AFailedExchangeAtPopupTimeShowsTheFatalMessageAndTakesTheCopyOutOfService) {
  Scenario s;
  ASSERT_TRUE(s.Install().WentResident);
  s.ForegroundFillsFreedMemory(7);
  s.Sim.WriteScreen(1, 25, "the word processor's status line", 0x1E);
  s.Sim.SetFreeBytes(1000);  // SwapFile2 cannot be written whole
  SimulatedMachine::Outcome o = s.Sim.Run([&] { PopUp(s); });
  EXPECT_TRUE(o.Returned);  // no hang, and the foreground program goes on
  EXPECT_EQ(s.Popups, 0);
  EXPECT_EQ(
      s.Sim.ScreenRow(24),
      Padded("  Fatal error swapping between file and memory. Restart with <Ctrl>,<Alt><Del>.",
             80));
  EXPECT_EQ(s.Sim.ScreenRow(25),
            Padded("  No restart is needed: Brixley has closed and your shell goes on. Press a key.",
                   80));
  EXPECT_EQ(s.Sim.ScreenHolds, 1);  // the message stays for the user to read
  EXPECT_TRUE(s.FreedMemoryHolds(7));
  EXPECT_FALSE(s.Sim.FileExists(SwapFile1));
  EXPECT_FALSE(s.Sim.FileExists(SwapFile2));
  EXPECT_EQ(s.E().Swap.SwapError, resident::SwapErrorDisk);
  for (uint8_t v : {vec::Timer, vec::Keyboard, vec::KeyboardBios, vec::DosIdle})
    EXPECT_FALSE(s.Hooked(v));
  PopUp(s);
  EXPECT_EQ(s.Sim.KeyboardBuffer.size(), 1u);  // the hot key is an ordinary key now
  EXPECT_FALSE(s.OtherCopyRefusedAsInstalled());
}

TEST(DiskStore, AFailedSaveAtSwapOutStillBringsTheInterruptedProgramsMemoryBack) {
  Scenario s;
  ASSERT_TRUE(s.Install().WentResident);
  s.ForegroundFillsFreedMemory(8);
  s.DuringPopup = [&] { s.Sim.SetFreeBytes(0); };
  PopUp(s);
  EXPECT_EQ(s.Popups, 1);
  EXPECT_TRUE(s.FreedMemoryHolds(8));
  EXPECT_EQ(s.Sim.ScreenRow(24).substr(0, 47), "  Fatal error swapping between file and memory.");
  EXPECT_FALSE(s.Sim.FileExists(SwapFile1));
  EXPECT_FALSE(s.Hooked(vec::Keyboard));
  EXPECT_EQ(s.Sim.CurrentProgram().Psp, 0x0800);
}

TEST(SwapMessages, SwappingInAndOutShowOnRow25AndTheRowComesBack) {
  struct Case {
    uint8_t Mode;
    size_t Columns;
  };
  for (Case c : {Case{3, 80}, Case{7, 80}, Case{1, 40}}) {
    ExchangeWatch watch;
    Scenario s;
    ASSERT_TRUE(s.Start().Returned);
    watch.Install(s.Sim);
    ASSERT_TRUE(s.Sim.Run([&] { s.InstallAfterStart(); }).WentResident);
    ASSERT_TRUE(s.E().Swap.ShowMessages);
    s.Sim.SetVideoMode(c.Mode);
    s.Sim.WriteScreen(1, 25, "C:\\> dir", 0x1E);
    machine::VideoSetCursor(s.Sim, 0, 9, 4);
    PopUp(s);
    SCOPED_TRACE(int(c.Mode));
    ASSERT_EQ(watch.Rows.size(), 2u);
    EXPECT_EQ(watch.Rows[0], Padded("  Swapping in...", c.Columns));
    EXPECT_EQ(watch.Rows[1], Padded("  Swapping out...", c.Columns));
    EXPECT_TRUE(watch.AllInMessageAttr[0]);
    EXPECT_TRUE(watch.AllInMessageAttr[1]);
    EXPECT_EQ(s.Sim.ScreenRow(25), Padded("C:\\> dir", c.Columns));
    EXPECT_EQ(s.Sim.ScreenAttr(1, 25), 0x1E);
    EXPECT_EQ(s.Sim.ScreenAttr(20, 25), 0x07);
    EXPECT_EQ(s.Sim.Video.CursorRow, 9);
    EXPECT_EQ(s.Sim.Video.CursorColumn, 4);
  }
}

TEST(SwapMessages, NothingIsWrittenInAGraphicsMode) {
  ExchangeWatch watch;
  Scenario s;
  ASSERT_TRUE(s.Start().Returned);
  watch.Install(s.Sim);
  ASSERT_TRUE(s.Sim.Run([&] { s.InstallAfterStart(); }).WentResident);
  s.Sim.SetVideoMode(0x12);
  std::vector<uint8_t> before(4000), after(4000);
  s.Sim.ReadMemory(machine::Linear(0xB800, 0), before);
  int videoCalls = s.Sim.BiosCalls(vec::Video);
  PopUp(s);
  s.Sim.ReadMemory(machine::Linear(0xB800, 0), after);
  EXPECT_EQ(s.Popups, 1);
  EXPECT_EQ(before, after);
  EXPECT_EQ(s.Sim.BiosCalls(vec::Video) - videoCalls, 2);  // the mode asked, twice, and no more
}

TEST(SwapMessages, OffWhenAnExtendedMemoryDriverOrFittingExpandedMemoryIsThere) {
  struct Case {
    const char* Name;
    std::function<void(SimulatedMachine&)> Configure;
    bool Shown;
  };
  const Case cases[] = {
      {"neither", {}, true},
      {"extended memory driver", [](SimulatedMachine& m) { m.InstallExtendedMemoryDriver(); },
       false},
      {"extended memory driver on DOS 2",
       [](SimulatedMachine& m) {
         m.SetDosVersion(2, 11);
         m.InstallExtendedMemoryDriver();
       },
       true},
      {"expanded memory that fits", [](SimulatedMachine& m) { m.InstallExpandedMemory(64, 64); },
       false},
      {"expanded memory too small", [](SimulatedMachine& m) { m.InstallExpandedMemory(64, 2); },
       true},
  };
  for (const Case& c : cases) {
    Scenario s(c.Configure);
    ASSERT_TRUE(s.Install().WentResident) << c.Name;
    EXPECT_EQ(s.E().Swap.ShowMessages, c.Shown) << c.Name;
  }
}

}  // namespace

// A swap file changed behind the program's back (cut short, a byte changed, replaced by one of
// the same size) is never loaded: the pop-up does not run, the interrupted program keeps its
// memory, and the fatal message with its second line stays on the screen.
TEST(DiskStore, ADamagedSwapFileIsNeverLoadedBack) {
  struct Case {
    const char* Name;
    std::function<void(std::vector<uint8_t>&)> Damage;
  } cases[] = {
      {"cut short", [](std::vector<uint8_t>& bytes) { bytes.resize(bytes.size() - 1); }},
      {"one byte changed", [](std::vector<uint8_t>& bytes) { bytes[bytes.size() / 2] ^= 0x40; }},
      {"emptied", [](std::vector<uint8_t>& bytes) { bytes.clear(); }},
      {"same size, other bytes",
       [](std::vector<uint8_t>& bytes) { std::fill(bytes.begin(), bytes.end(), 0x5A); }},
  };
  for (const Case& c : cases) {
    Scenario s;
    ASSERT_TRUE(s.Install().WentResident) << c.Name;
    s.ForegroundFillsFreedMemory(9);
    c.Damage(s.Sim.Dos.Files.at(support::SimulatedDosName(s.Sim, SwapFile1)).Bytes);
    EXPECT_TRUE(s.Sim.Run([&] { PopUp(s); }).Returned) << c.Name;
    EXPECT_EQ(s.Popups, 0) << c.Name;
    EXPECT_TRUE(s.FreedMemoryHolds(9)) << c.Name;
    EXPECT_EQ(s.Sim.ScreenRow(24).substr(0, 47), "  Fatal error swapping between file and memory.")
        << c.Name;
    EXPECT_EQ(s.Sim.ScreenRow(25).substr(0, 24), "  No restart is needed: ") << c.Name;
    EXPECT_EQ(s.E().Swap.SwapError, resident::SwapErrorDisk) << c.Name;
    EXPECT_FALSE(s.Sim.FileExists(SwapFile1)) << c.Name;
    EXPECT_FALSE(s.Sim.FileExists(SwapFile2)) << c.Name;
    EXPECT_FALSE(s.Hooked(vec::Keyboard)) << c.Name;
  }
}
