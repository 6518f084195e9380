// The terminal's input routed into the host machine with the residency engine's hot key defined:
// the hot key's bytes, however the reads cut them and whatever input comes with them, raise the
// hot key once and never reach the shell; every other byte reaches it unchanged and in order.
#include <gtest/gtest.h>

#include <time.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "host/host_machine.h"
#include "machine/machine_services.h"
#include "pty/terminal_input.h"
#include "resident/engine.h"
#include "resident/popup_manager.h"
#include "resident/program_data.h"
#include "support/hostile_input.h"

namespace {

using machine::Regs;

const std::string AltHome = "\x1b[1;3H";
// The same key as urxvt sends it: Alt as an Esc before Home's own sequence.
const std::string UrxvtAltHome = "\x1b\x1b[7~";
constexpr uint16_t AltHomeWord = machine::ShiftAlt << 8 | 0x47;

// A host machine running the engine with Alt + Home as its hot key, a counter of the times 09h
// is raised for that key, and the bytes that reached the shell.
struct Rig {
  std::vector<uint8_t> Image = std::vector<uint8_t>(4096);
  resident::ProgramData Data;
  std::string Shell;
  int HotKeys = 0;
  int Raised = 0;  // 09h raised for any key
  int Popups = 0;
  // The bytes the lowest 09h handler sends to the shell.
  struct ShellLinks : host::HostLinks {
    explicit ShellLinks(std::string& shell) : Shell(shell) {}
    void SendToShell(std::string_view bytes) override { Shell.append(bytes); }
    std::string& Shell;
  } Links{Shell};
  host::HostMachine Machine{Image, Links};
  resident::Engine Engine{Machine, Data};
  pty::TerminalInput Input{"xterm"};

  Rig() {
    resident::StartEngine(Engine);
    EXPECT_TRUE(resident::DefinePopupRoutine(Engine, AltHomeWord, [this] { ++Popups; }));
    resident::EnablePopupHotKey(Engine);
    machine::FarPtr below = Machine.GetVector(machine::vec::Keyboard);
    Machine.SetVector(machine::vec::Keyboard, Machine.AddHandler([this, below](Regs& r) {
      ++Raised;
      if (Machine.InPort(machine::PortKeyboardData) == 0x47 &&
          (Machine.PeekByte(machine::BiosShiftState) & 0x0F) == machine::ShiftAlt)
        ++HotKeys;
      Machine.CallFar(below, r);
    }));
  }


  // The reads one after the other, then the wait for a held sequence's end.
  void Read(const std::vector<std::string>& pieces) {
    auto toShell = [this](std::string_view bytes) { Shell.append(bytes); };
    for (const std::string& piece : pieces)
      pty::RouteTerminalInput(Input, Machine, piece, toShell);
    pty::RouteHeldInput(Input, Machine, toShell);
  }

  bool Requested() const { return Engine.Block.PendingTicks != 0; }
};

// The bytes cut before each position whose bit is set in cuts (bit i: before byte i + 1).
std::vector<std::string> Cut(const std::string& bytes, uint64_t cuts) {
  std::vector<std::string> pieces(1);
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i > 0 && (cuts >> (i - 1) & 1)) pieces.emplace_back();
    pieces.back().push_back(bytes[i]);
  }
  return pieces;
}

std::string Shown(const std::vector<std::string>& pieces) {
  std::string out;
  for (const std::string& piece : pieces) {
    out += '[';
    for (unsigned char ch : piece) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", ch);
      out += ch >= 0x20 && ch < 0x7F ? std::string(1, static_cast<char>(ch)) : std::string(hex);
    }
    out += ']';
  }
  return out;
}

struct Around {
  const char* name;
  std::string before, after;
};

const Around Arounds[] = {
    {"alone", "", ""},
    {"typed text", "ls -l", "\r"},
    {"cursor keys", "\x1b[A", "\x1bOB"},
    {"other modifiers of Home", "\x1b[1;5H", "\x1b[1;2H\x1b[H"},
    {"a lone Esc each side", "\x1b", "\x1b"},
    {"Alt and a letter, UTF-8", "\x1bx\xc3\xa9", "\xe4\xb8\xad\x1b" "a"},
    {"pasted text", "\x1b[200~paste\x1b[201~", "q"},
    {"function keys", "\x1b[15~", "\x1bOP"},
};

// Every cut within one byte of the hot key's bytes, and every single and double cut anywhere.
std::vector<uint64_t> CutsOf(const Around& a, const std::string& hotKey) {
  size_t n = a.before.size() + hotKey.size() + a.after.size();
  std::vector<uint64_t> cuts;
  size_t first = a.before.empty() ? 0 : a.before.size() - 1;  // bit of the cut before the key
  size_t last = std::min(n - 2, a.before.size() + hotKey.size());
  uint64_t window = 0;
  for (size_t bit = first; bit <= last; ++bit) window |= uint64_t{1} << bit;
  // Every subset of the window.
  for (uint64_t subset = window;; subset = (subset - 1) & window) {
    cuts.push_back(subset);
    if (subset == 0) break;
  }
  for (size_t i = 0; i + 1 < n; ++i)
    for (size_t j = i + 1; j + 1 < n; ++j) cuts.push_back(uint64_t{1} << i | uint64_t{1} << j);
  return cuts;
}

TEST(HotKeyInput, SeenOnceHoweverTheReadsCutItAndTheRestPassesUnchanged) {
  for (const std::string& hotKey : {AltHome, UrxvtAltHome}) {
    for (const Around& a : Arounds) {
      const std::string whole = a.before + hotKey + a.after;
      int failures = 0;
      for (uint64_t cuts : CutsOf(a, hotKey)) {
        std::vector<std::string> pieces = Cut(whole, cuts);
        Rig rig;
        rig.Read(pieces);
        bool ok = rig.HotKeys == 1 && rig.Requested() && rig.Shell == a.before + a.after;
        EXPECT_TRUE(ok) << Shown({hotKey}) << " " << a.name << " " << Shown(pieces)
                        << ": hot key " << rig.HotKeys << " times, requested "
                        << rig.Requested() << ", shell got " << Shown({rig.Shell});
        if (!ok && ++failures > 5) break;
      }
    }
  }
}

TEST(HotKeyInput, TheOtherInputAloneReachesTheShellAndRaisesNoHotKey) {
  for (const Around& a : Arounds) {
    Rig rig;
    rig.Read({a.before, a.after});
    EXPECT_EQ(rig.HotKeys, 0) << a.name;
    EXPECT_FALSE(rig.Requested()) << a.name;
    EXPECT_EQ(rig.Shell, a.before + a.after) << a.name;
  }
}

TEST(HotKeyInput, WhileAPopupRunsKeysGoToTheProgramAndNothingToTheShell) {
  Rig rig;
  rig.Machine.Dos.Resident = true;  // the current PSP is the program's own: a pop-up runs
  ASSERT_TRUE(rig.Machine.PopupRunning());
  rig.Read({"a\x1b", "[A\x1b[200~"});
  EXPECT_EQ(rig.Shell, "");
  ASSERT_EQ(rig.Machine.KeyBuffer.size(), 2u);
  EXPECT_EQ(rig.Machine.KeyBuffer[0].Char, 'a');
  EXPECT_EQ(rig.Machine.KeyBuffer[1].Scan, 0x48);  // Up
}

// Inside a bracketed paste the hot key's bytes are pasted text: however the reads cut the paste,
// it reaches the shell whole, marks included, and raises nothing; after its end mark the hot key
// works again.
TEST(HotKeyInput, InsideABracketedPasteTheHotKeyIsPastedText) {
  const std::string paste = "\x1b[200~ab" + AltHome + "c\x1b[A\x1b[201~";
  for (size_t i = 0; i + 1 < paste.size(); ++i) {
    for (size_t j = i + 1; j + 1 < paste.size(); ++j) {
      Rig rig;
      std::vector<std::string> pieces = Cut(paste, uint64_t{1} << i | uint64_t{1} << j);
      rig.Read(pieces);
      ASSERT_EQ(rig.HotKeys, 0) << Shown(pieces);
      ASSERT_FALSE(rig.Requested()) << Shown(pieces);
      ASSERT_EQ(rig.Shell, paste) << Shown(pieces);
    }
  }
  Rig rig;
  rig.Read({paste + "x" + AltHome});
  EXPECT_EQ(rig.HotKeys, 1);
  EXPECT_EQ(rig.Shell, paste + "x");
}

TEST(HotKeyInput, APasteWhoseEndMarkNeverComesEndsAfterAPause) {
  Rig rig;
  rig.Input.PasteIdleMs = 50;
  rig.Read({"\x1b[200~lost end", AltHome});
  EXPECT_EQ(rig.HotKeys, 0);  // no pause yet between the reads: still pasted
  struct timespec pause {0, 100000000};
  nanosleep(&pause, nullptr);
  rig.Read({AltHome});
  EXPECT_EQ(rig.HotKeys, 1);
  EXPECT_EQ(rig.Shell, "\x1b[200~lost end" + AltHome);
}

// The pieces of the bytes, each at most size long.
std::vector<std::string> Pieces(const std::string& bytes, size_t size) {
  std::vector<std::string> pieces;
  for (size_t at = 0; at < bytes.size(); at += size) pieces.push_back(bytes.substr(at, size));
  return pieces;
}

bool IsHotKey(const terminal::KeyEvent& key) { return key == terminal::KeyEvent{0, 0x47, 0x08}; }

// The bytes less a hot key they end with (in its 7-bit or 8-bit form).
std::string WithoutHotKey(const testing_support::HostileInput& hostile) {
  std::string bytes = hostile.Bytes;
  for (const std::string& form : {AltHome, std::string("\x9b" "1;3H")})
    if (bytes.size() >= form.size() && bytes.ends_with(form))
      return bytes.substr(0, bytes.size() - form.size());
  return bytes;
}

// While no pop-up runs, hostile input reaches the shell byte for byte and in order (mouse
// reports and the terminal's reports included), and the hot key after it still works.
TEST(HotKeyInput, HostileInputPassesThroughUnchangedAndTheHotKeyStillWorks) {
  for (const testing_support::HostileInput& hostile : testing_support::HostileInputs()) {
    int hotKeys = 1;
    for (const terminal::KeyEvent& key : hostile.Keys) hotKeys += IsHotKey(key) ? 1 : 0;
    for (size_t piece : {size_t{1}, size_t{5}, hostile.Bytes.size()}) {
      Rig rig;
      rig.Read(Pieces(hostile.Bytes, piece));
      rig.Read({AltHome + "x"});
      EXPECT_EQ(rig.Shell, WithoutHotKey(hostile) + "x")
          << hostile.Name << ", pieces of " << piece;
      EXPECT_EQ(rig.HotKeys, hotKeys) << hostile.Name << ", pieces of " << piece;
      EXPECT_TRUE(rig.Requested()) << hostile.Name;
    }
  }
}

// While a pop-up runs, hostile input gives the program exactly its own keys and the shell
// nothing: mouse reports and the terminal's reports are dropped.
TEST(HotKeyInput, HostileInputDuringAPopupGivesOnlyItsKeys) {
  for (const testing_support::HostileInput& hostile : testing_support::HostileInputs()) {
    Rig rig;
    rig.Machine.Dos.Resident = true;
    rig.Read(Pieces(hostile.Bytes, 3));
    rig.Read({"x"});
    std::vector<terminal::KeyEvent> expected;
    bool pasted = hostile.Bytes.starts_with("\x1b[200~");  // pasted text is no key
    for (const terminal::KeyEvent& key : hostile.Keys)
      if (!IsHotKey(key) && !pasted) expected.push_back(key);
    expected.push_back({'x', 0x2D, 0});
    std::vector<terminal::KeyEvent> got(rig.Machine.KeyBuffer.begin(),
                                        rig.Machine.KeyBuffer.end());
    EXPECT_EQ(got, expected) << hostile.Name;
    EXPECT_EQ(rig.Shell, "") << hostile.Name;
  }
}

// A run of printable text typed or pasted raw while no pop-up runs reaches the shell without a
// keyboard interrupt per character; the hot key inside such a run, right after it and after an
// Esc that makes its first letter Alt and a letter is still found, and the shell gets every other
// byte in order, however the reads cut them.
TEST(HotKeyInput, PrintableRunsPassWithoutAnInterruptEachAndTheHotKeyInsideIsFound) {
  const std::string run(3000, 'k');
  struct Case {
    const char* name;
    std::string bytes, shell;
    int raised, hotKeys;
  };
  const Case cases[] = {
      {"a run alone", run + "~ text", run + "~ text", 0, 0},
      {"the hot key inside", run + AltHome + "tail", run + "tail", 1, 1},
      {"the hot key right after", run + AltHome, run, 1, 1},
      {"Alt and a letter before the run", "\x1bq" + run + AltHome, "\x1bq" + run, 2, 1},
      {"a control and a cursor key between", run + "\r\x1b[A" + run + AltHome + "x",
       run + "\r\x1b[A" + run + "x", 3, 1},
  };
  for (const Case& c : cases)
    for (size_t piece : {size_t{1}, size_t{4}, size_t{1000}, c.bytes.size()}) {
      Rig rig;
      rig.Read(Pieces(c.bytes, piece));
      EXPECT_EQ(rig.Shell, c.shell) << c.name << ", pieces of " << piece;
      EXPECT_EQ(rig.HotKeys, c.hotKeys) << c.name << ", pieces of " << piece;
      EXPECT_EQ(rig.Requested(), c.hotKeys > 0) << c.name;
      // At one byte a read the held Esc and cursor key come one byte each: still keys only.
      EXPECT_EQ(rig.Raised, c.raised) << c.name << ", pieces of " << piece;
    }
}

}  // namespace
