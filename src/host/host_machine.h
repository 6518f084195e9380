// HostMachine: the Machine of the real program on Linux. Its memory is the PC's first megabyte
// with the program's records laid over the place of its image, its interrupt table holds "the
// BIOS" (host_machine.cpp) and "DOS" (host_dos.cpp) at the bottom of the vectors: decoded terminal
// keys raise 09h, whose lowest handler sends the key's bytes to the hosted shell or, while a
// pop-up runs, puts the key into the program's keyboard buffer; 16h reads that buffer and, asked
// for a resident copy, crosses to it over the module socket; DOS files map to the DOS root.
// There is no expanded or extended memory.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "machine/conventional_memory.h"
#include "machine/interrupt_table.h"
#include "machine/machine.h"
#include "machine/module_record.h"
#include "machine/table_machine.h"
#include "terminal/console.h"

namespace host {

constexpr uint16_t HostProgramPsp = 0x1000;
constexpr uint16_t HostShellPsp = 0x0100;  // the interrupted program's PSP while resident
constexpr uint16_t HostTopOfMemory = 0xA000;
constexpr uint32_t HostImageOffset = 6602;  // the program's records, from its PSP's first byte
constexpr machine::FarPtr HostInDosFlag =
    machine::MakeFar(0x0070, 0x0300);  // the critical-error flag just before

// What the machine reaches outside itself: the program's console and end, the hosted shell and
// the terminal. One object, made once by main and given to the machine as it is made; a call
// not overridden does nothing (the machines of the tests).
class HostLinks {
 public:
  virtual ~HostLinks() = default;
  // DOS 40h on handle 1 or 2: text for the program's console (the kit's text output).
  virtual void ConsoleWrite(std::string_view) {}
  // DOS 4Ch after the exit chain: the program's real end (does not return).
  virtual void EndProgram(int) {}
  // The lowest 09h handler outside a pop-up: the key's bytes for the hosted shell.
  virtual void SendToShell(std::string_view) {}
  // A cell written through the video BIOS, to be shown; the cells given go to the screen at
  // ShowCells, which DOS calls before it works (a swap takes time: its message must show).
  virtual void ShowCell(int /*column*/, int /*row*/, terminal::Cell) {}
  virtual void ShowCells() {}
  // Whether the terminal can show a pop-up now (else it has shown why).
  virtual bool ScreenFitsPopup() { return true; }
  // The resident copy: the pseudo-terminal its shell runs on, its device number and path
  // (device 0: no shell runs yet).
  virtual uint64_t ShellTerminalDevice() { return 0; }
  virtual std::string ShellTerminal() { return {}; }
  // Serving an unload request that the resident copy refused because its image is gone (the
  // swap file was deleted): removes the copy without it; true when done.
  virtual bool UnloadWithoutImage() { return false; }
};

// Where the machine works: the text screen the video BIOS works on (none: no video), and the
// socket directory of the module query: this terminal's resident copy's, else the one a copy
// started here would have (empty: no resident copy can be found).
struct HostPlaces {
  terminal::Frame* Screen = nullptr;
  std::string SocketDirectory;
};

// One open DOS handle.
struct HostHandle {
  int Fd = -1;          // -1: closed
  bool Device = false;  // a standard device (handles 0-4)
};

class HostMachine : public machine::TableMachine {
 public:
  // image: the program's records, laid over PSP:6602 on; links and places stay for its life.
  HostMachine(std::span<uint8_t> image, HostLinks& links, HostPlaces places = {});
  ~HostMachine() override;

  // Machine (the table and memory are TableMachine's).
  uint8_t InPort(uint16_t port) override;
  void OutPort(uint16_t port, uint8_t value) override;
  bool DisableInterrupts() override;
  void RestoreInterrupts(bool enabled) override;
  void TicksWanted(bool wanted) override { ticksWanted_ = wanted; }
  void HoldScreen() override { screenHeld_ = true; }
  bool ScreenFitsPopup() override { return Links.ScreenFitsPopup(); }
  // Since HoldScreen the host leaves the screen as it is, until a key lets it go.
  bool ScreenHeld() const { return screenHeld_; }
  void ReleaseScreen() { screenHeld_ = false; }
  machine::FarPtr VectorAtProgramStart(uint8_t vector) const override;
  uint16_t HeapTopSegment() const override { return heapTop_; }
  uint16_t FreeListSegment() const override { return freeList_; }
  void MoveFreeList(uint16_t segment) override { freeList_ = segment; }
  void AddExitHandler(std::function<machine::ProgramExit()> handler) override;

  // Events of the host.
  // A decoded key: the shift state and port 60h are set, 09h is raised; bytes are what the
  // terminal sent for it (empty for a further key of the same bytes).
  void RaiseKey(const terminal::KeyEvent& key, std::string_view bytes);
  void RaiseTick();
  void RaiseIdle();
  bool TicksAreWanted() const { return ticksWanted_; }
  // A pop-up is running exactly while the current PSP is the program's own.
  bool PopupRunning() const { return Dos.CurrentPsp == HostProgramPsp && Dos.Resident; }
  // The record of a resident copy that another process answered for (the module query).
  machine::ModuleRecord Found;
  std::string FoundName;
  machine::FarPtr FoundUnloadEntry =
      machine::NullFar;  // the routine that sends the unload request (made once)

  // DOS state (host_dos.cpp reads and writes it).
  struct DosState {
    uint16_t CurrentPsp = HostProgramPsp;
    machine::FarPtr Dta = machine::MakeFar(HostProgramPsp, 0x80);
    bool BreakChecking = true;
    bool Resident = false;    // 31h has run
    bool Released = false;    // the program's block was freed: the resident copy is gone
    std::vector<HostHandle> Handles;
    std::vector<std::string> HandlePaths = std::vector<std::string>(20);  // files created
    // Why the last file creation or write failed (a host path and the reason); cleared by a
    // creation that succeeds.
    std::string LastFileFailure;
    std::vector<std::function<machine::ProgramExit()>> ExitHandlers;
  } Dos;
  HostLinks& Links;
  const HostPlaces Places;
  std::deque<terminal::KeyEvent> KeyBuffer;  // the program's keyboard buffer (pop-ups only)

  uint32_t InDosLinear() const { return machine::Linear(HostInDosFlag); }
  uint32_t RegionStart() const { return machine::Linear(HostProgramPsp, 0) + HostImageOffset; }

 private:
  void InstallBios();
  void BiosKeyboard();
  void BiosKeyboardService(machine::Regs& r);
  void BiosVideo(machine::Regs& r);

  std::array<machine::FarPtr, 256> atStart_{};
  bool interruptsEnabled_ = true;
  bool ticksWanted_ = false;
  bool screenHeld_ = false;
  std::string pendingBytes_;  // the bytes of the key 09h is raised for
  std::deque<std::function<void()>> held_;
  uint8_t port60_ = 0, port61_ = 0;
  uint16_t heapTop_ = 0, freeList_ = 0;
  terminal::KeyEvent pendingKey_;
  struct {
    uint8_t Row = 0, Column = 0;
  } video_;
};

}  // namespace host
