// SimulatedMachine: a PC for the tests. DOS, the BIOS, expanded memory, the mouse, the network
// shell and the extended-memory driver are handlers at the bottom of their vectors, and every
// one of them is a knob: the DOS version and its flags, ticks stepped one by one, keys with any
// shift state, the video mode, expanded memory with N free pages or none or failing a map, the
// free disk space to the byte, files deleted behind the program's back, later programs that take
// over vectors, a SideKick-like timer handler, a network log-in. Programs are test code: a
// foreground program calls services; a loaded program (the copy under test) has a PSP, a memory
// block, an environment and a run-time library that installed its handlers.
#pragma once

#include <array>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "machine/conventional_memory.h"
#include "machine/interrupt_table.h"
#include "machine/machine.h"
#include "machine/table_machine.h"

namespace support {

// Thrown out of DOS 4Ch when a program has ended (after its exit handlers ran).
struct SimulatedProgramEnded {
  int ExitCode;
};
// Thrown out of DOS 31h when a program has gone resident.
struct SimulatedWentResident {
  uint16_t Paragraphs;
  int ExitCode;
};
// Thrown when something waits for a key that can never come: the keyboard is empty and no
// event is left to happen.
struct SimulatedStall {};

struct SimFile {
  std::vector<uint8_t> Bytes;
  uint16_t Attributes = 0;
};

// One entry of the system file table: a standard device, a device, or an open file.
struct SimOpenFile {
  std::string Name;  // upper-case, with its drive; empty for the standard devices
  bool Device = false;
  size_t Position = 0;
  uint8_t Mode = 0;
};

// A loaded program: its PSP, memory, run-time library state and exit sequence.
struct SimProgram {
  uint16_t Psp = 0;
  uint16_t Parent = 0;
  uint16_t Environment = 0;
  uint16_t HeapTop = 0;
  uint16_t FreeList = 0;
  std::array<machine::FarPtr, 256> VectorsAtStart{};
  std::vector<std::function<machine::ProgramExit()>> ExitHandlers;
  std::array<int, 20> Handles{};  // job file table: system file table index, -1 closed
  bool Resident = false;
  uint16_t ResidentParagraphs = 0;
  int ExitCode = -1;
};

struct ProgramLoad {
  uint16_t Psp = 0x2000;
  uint16_t Paragraphs = 0x8000;  // the memory block DOS gives it, counted from the PSP
  uint32_t DataOffset = 0;       // where its records lie, from the PSP's first byte
  std::span<uint8_t> Data;       // the records themselves, laid over its memory there
  uint16_t HeapTop = 0;          // segment; 0: the paragraph holding the last byte of Data
};

struct SimDosState {
  uint8_t Major = 5, Minor = 0;
  uint16_t DataSegment = 0x0100;  // where the InDOS and critical-error flags lie
  uint16_t InDosOffset = 0x0300;
  uint16_t CurrentPsp = 0x0800;  // the command shell's until a program is loaded
  machine::FarPtr Dta = machine::MakeFar(0x0800, 0x80);
  bool BreakChecking = true;
  uint8_t CurrentDrive = 2;  // 0 = A
  std::string ValidDrives = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  int64_t FreeBytes = 10'000'000;           // on every valid drive
  std::map<std::string, SimFile> Files;     // by upper-case name with drive
  std::vector<SimOpenFile> OpenFiles;       // the system file table
  std::map<uint16_t, SimProgram> Programs;  // by PSP
  std::string Output;                       // what was written to the console device
  int CriticalErrorOnNextFileCall = -1;     // the error code DOS reports to 24h, or -1
  bool WriteProtected = false;              // creating and writing files fails
  std::vector<uint16_t> FreedBlocks;        // segments freed with 49h
  bool NetworkShell = false;
  uint32_t LoggedInObject = 0;
  int UnguardedPspSwitches = 0;  // DOS 2 calls 50h/51h while the critical-error flag is clear
};

struct SimVideoState {
  uint8_t Mode = 3;
  uint8_t Page = 0;
  uint8_t CursorRow = 0, CursorColumn = 0;
  uint16_t CursorShape = 0x0607;
};

struct SimEmsMapping {
  int Handle = -1;
  int Page = -1;
  bool operator==(const SimEmsMapping&) const = default;
};

struct SimEmsState {
  bool Installed = false;
  bool DeviceRemote = false;
  bool DeviceNotReady = false;
  uint16_t FrameSegment = 0xE000;
  uint16_t TotalPages = 0;
  std::map<uint16_t, std::vector<std::vector<uint8_t>>> Handles;
  std::array<SimEmsMapping, 4> Physical{};
  std::map<uint16_t, std::array<SimEmsMapping, 4>> SavedMaps;
  uint16_t NextHandle = 1;
  int FailMapAt = -1;        // the map call (counted down from now) that fails, -1 none
  bool KeepFailing = false;  // and every map after it
  bool FailSaveMap = false;
  bool FailAllocate = false;
  int Maps = 0;
};

struct SimMouseState {
  bool Installed = false;
  int CursorLevel = -1;  // shown when 0
  uint16_t Mask = 0;
  machine::FarPtr Handler = machine::NullFar;
};

class SimulatedMachine : public machine::TableMachine {
 public:
  SimulatedMachine();

  // Machine (the table and memory are TableMachine's).
  uint8_t InPort(uint16_t port) override;
  void OutPort(uint16_t port, uint8_t value) override;
  bool DisableInterrupts() override;
  void RestoreInterrupts(bool enabled) override;
  void TicksWanted(bool wanted) override { TicksAreWanted = wanted; }
  void HoldScreen() override { ++ScreenHolds; }
  int ScreenHolds = 0;  // how often a message was to stay on the screen
  machine::FarPtr VectorAtProgramStart(uint8_t vector) const override;
  uint16_t HeapTopSegment() const override;
  uint16_t FreeListSegment() const override;
  void MoveFreeList(uint16_t segment) override;
  void AddExitHandler(std::function<machine::ProgramExit()> handler) override;

  // The state behind the knobs.
  SimDosState Dos;
  SimVideoState Video;
  SimEmsState Ems;
  SimMouseState Mouse;
  bool ExtendedMemoryDriver = false;
  bool TicksAreWanted = false;
  std::deque<uint16_t> KeyboardBuffer;      // what reached the foreground: scan << 8 | character
  std::map<machine::FarPtr, int>
      LaterHandlerCalls;  // by handler of a later program (simulated_programs.h)

  // Configuration (before a program is loaded).
  void SetDosVersion(uint8_t major, uint8_t minor, uint16_t inDosOffset = 0x0300);
  void InstallExpandedMemory(uint16_t totalPages, uint16_t freePages);
  void InstallExtendedMemoryDriver();
  void InstallMouse();
  void InstallNetworkShell();
  void SetEnhancedKeyboard(bool enhanced);

  // Programs.
  SimProgram& LoadProgram(const ProgramLoad& load);
  SimProgram& CurrentProgram();
  // Runs a program's code: gives whether it returned, went resident or ended (and how).
  struct Outcome {
    bool Returned = false, WentResident = false, Ended = false;
    int ExitCode = -1;
  };
  Outcome Run(const std::function<void()>& code);

  // Events. A hardware interrupt that comes while interrupts are disabled waits for them.
  void Tick();
  void Ticks(int count);
  void Key(uint8_t scan, uint8_t character = 0, uint8_t shift = 0);
  // The foreground program calls a BIOS service (05h, 10h, 13h, 14h, 17h, 25h, 26h) that runs
  // the given events while it is in progress.
  void Service(uint8_t vector, const std::function<void()>& whileRunning = {});
  // The foreground program inside a DOS function: InDOS is 1 while the events run.
  void InsideDos(const std::function<void()>& whileRunning);
  // Events that happen later, one at each moment something waits for a key.
  void Later(std::function<void()> event);
  // DOS line input (0Ah) of the foreground program: reads keys up to Enter, calling 28h while
  // it waits; gives the characters.
  std::string DosLineInput();
  void SetInDos(uint8_t level);
  uint8_t InDos() const;
  void SetCriticalErrorFlag(uint8_t value);
  uint8_t CriticalErrorFlag() const;
  int BiosCalls(uint8_t vector) const { return biosCalls_[vector]; }
  int EndOfInterrupts() const { return endOfInterrupts_; }
  int KeyboardAcknowledges() const { return acknowledges_; }

  // Video.
  void SetVideoMode(uint8_t mode);
  uint8_t ScreenColumns() const;
  // Text of a screen row (1-based) and one cell's character and attribute (1-based).
  std::string ScreenRow(int row) const;
  uint8_t ScreenChar(int column, int row) const;
  uint8_t ScreenAttr(int column, int row) const;
  void WriteScreen(int column, int row, const std::string& text, uint8_t attr);

  // Expanded memory: one logical page of a handle as it stands (the page frame included).
  std::vector<uint8_t> ExpandedPage(uint16_t handle, uint16_t page);

  // Disk.
  bool FileExists(const std::string& name) const;
  uint16_t FileAttributes(const std::string& name) const;
  const std::vector<uint8_t>& FileBytes(const std::string& name) const;
  void DeleteFile(const std::string& name);  // behind the program's back
  void SetFreeBytes(int64_t bytes) { Dos.FreeBytes = bytes; }

  void NetworkLogIn(uint32_t objectId) { Dos.LoggedInObject = objectId; }

  // Service of the handlers at the bottom of the vectors (used by their implementations).
  bool Idle();  // runs the next later event; false when none is left
  // False when an exit handler ended a pop-up only.
  bool RunExitSequence(SimProgram& program);
  // The run-time library's end: the vectors it took over get their old handlers back.
  void RestoreRuntimeVectors(const SimProgram& program);
  void ServiceWork(uint8_t vector);  // a BIOS service's work while it is in progress
  uint32_t CriticalErrorLinear() const;
  uint32_t InDosLinear() const;

 private:
  struct HeldInterrupt {
    uint8_t Vector, Scan, Character, Shift;
  };
  void Hardware(const HeldInterrupt& event);
  void Deliver(const HeldInterrupt& event);
  void InstallBios();
  void BiosKeyboard();
  void BiosKeyboardService(machine::Regs& r);
  void BiosTimer();

  bool interruptsEnabled_ = true;
  std::deque<HeldInterrupt> held_;
  std::deque<std::function<void()>> later_;
  std::map<uint8_t, std::function<void()>> serviceWork_;
  std::array<int, 256> biosCalls_{};
  uint8_t port60_ = 0, port61_ = 0, nextCharacter_ = 0;
  int emptyPolls_ = 0;
  int endOfInterrupts_ = 0, acknowledges_ = 0;
};

}  // namespace support
