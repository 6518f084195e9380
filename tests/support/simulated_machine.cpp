#include "support/simulated_machine.h"

#include <stdexcept>

#include "machine/machine_services.h"
#include "support/simulated_devices.h"
#include "support/simulated_dos.h"

namespace support {

namespace {

constexpr uint16_t ShellPsp = 0x0800;
constexpr uint16_t TopOfMemory = 0xA000;
constexpr int StallPolls = 10000;  // empty keyboard polls with nothing left to happen

// The vectors a program's run-time library takes over when it starts.
constexpr uint8_t RuntimeVectors[] = {0x00, 0x02, 0x1B, 0x23, 0x24, 0x34, 0x35, 0x36, 0x37,
                                      0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x75};

void WriteMcb(SimulatedMachine& m, uint16_t segment, char type, uint16_t owner,
              uint16_t paragraphs) {
  uint32_t at = machine::Linear(segment, 0);
  m.PokeByte(at, static_cast<uint8_t>(type));
  m.PokeWord(at + 1, owner);
  m.PokeWord(at + 3, paragraphs);
}

}  // namespace

SimulatedMachine::SimulatedMachine() {
  SimProgram shell;
  shell.Psp = ShellPsp;
  for (int h = 0; h < 20; ++h) shell.Handles[h] = h < 5 ? h : -1;
  Dos.Programs[ShellPsp] = shell;
  for (int i = 0; i < 5; ++i) Dos.OpenFiles.push_back({"", true, 0, 2});
  InstallBios();
  InstallSimulatedDos(*this);
  InstallSimulatedDevices(*this);
  SetEnhancedKeyboard(true);
  SetDosVersion(5, 0);
}

uint8_t SimulatedMachine::InPort(uint16_t port) {
  if (port == machine::PortKeyboardData) return port60_;
  if (port == machine::PortSystemControl) return port61_;
  return 0xFF;
}

void SimulatedMachine::OutPort(uint16_t port, uint8_t value) {
  if (port == machine::PortInterruptController && value == machine::EndOfInterrupt)
    ++endOfInterrupts_;
  if (port == machine::PortSystemControl) {
    if ((port61_ & 0x80) && !(value & 0x80)) ++acknowledges_;  // bit 7 set, then cleared
    port61_ = value;
  }
}

bool SimulatedMachine::DisableInterrupts() {
  bool was = interruptsEnabled_;
  interruptsEnabled_ = false;
  return was;
}

void SimulatedMachine::RestoreInterrupts(bool enabled) {
  interruptsEnabled_ = enabled;
  while (interruptsEnabled_ && !held_.empty()) {
    HeldInterrupt event = held_.front();
    held_.pop_front();
    Deliver(event);
  }
}

machine::FarPtr SimulatedMachine::VectorAtProgramStart(uint8_t vector) const {
  auto it = Dos.Programs.find(Dos.CurrentPsp);
  return it == Dos.Programs.end() ? GetVector(vector) : it->second.VectorsAtStart[vector];
}
uint16_t SimulatedMachine::HeapTopSegment() const {
  return Dos.Programs.at(Dos.CurrentPsp).HeapTop;
}
uint16_t SimulatedMachine::FreeListSegment() const {
  return Dos.Programs.at(Dos.CurrentPsp).FreeList;
}
void SimulatedMachine::MoveFreeList(uint16_t segment) { CurrentProgram().FreeList = segment; }
void SimulatedMachine::AddExitHandler(std::function<machine::ProgramExit()> handler) {
  CurrentProgram().ExitHandlers.push_back(std::move(handler));
}

// Configuration.

void SimulatedMachine::SetDosVersion(uint8_t major, uint8_t minor, uint16_t inDosOffset) {
  Dos.Major = major;
  Dos.Minor = minor;
  Dos.InDosOffset = inDosOffset;
}

uint32_t SimulatedMachine::InDosLinear() const {
  return machine::Linear(Dos.DataSegment, Dos.InDosOffset);
}

// Where this DOS version keeps its critical-error flag.
uint32_t SimulatedMachine::CriticalErrorLinear() const {
  uint32_t inDos = InDosLinear();
  if (Dos.Major == 2) return inDos + 1;
  if (Dos.Major == 3 && Dos.Minor == 0) return Dos.InDosOffset == 412 ? inDos - 1 : inDos - 426;
  return inDos - 1;
}

void SimulatedMachine::SetInDos(uint8_t level) { PokeByte(InDosLinear(), level); }
uint8_t SimulatedMachine::InDos() const { return PeekByte(InDosLinear()); }
void SimulatedMachine::SetCriticalErrorFlag(uint8_t value) {
  PokeByte(CriticalErrorLinear(), value);
}
uint8_t SimulatedMachine::CriticalErrorFlag() const { return PeekByte(CriticalErrorLinear()); }

void SimulatedMachine::InstallExpandedMemory(uint16_t totalPages, uint16_t freePages) {
  Ems.Installed = true;
  Ems.TotalPages = totalPages;
  if (freePages < totalPages)
    Ems.Handles[0] = std::vector<std::vector<uint8_t>>(
        totalPages - freePages, std::vector<uint8_t>(16384, 0));  // pages held by others
  SetVector(
      machine::vec::Expanded,
      AddHandler([this](machine::Regs& r) { SimulatedEmsCall(*this, r); }, {{0xEB, 0x00}, 0}));
}

void SimulatedMachine::InstallExtendedMemoryDriver() { ExtendedMemoryDriver = true; }

void SimulatedMachine::InstallMouse() {
  Mouse.Installed = true;
  SetVector(machine::vec::Mouse,
            AddHandler([this](machine::Regs& r) { SimulatedMouseCall(*this, r); }));
}

void SimulatedMachine::InstallNetworkShell() { Dos.NetworkShell = true; }

void SimulatedMachine::SetEnhancedKeyboard(bool enhanced) {
  uint8_t status = PeekByte(machine::BiosKeyboardStatus);
  PokeByte(machine::BiosKeyboardStatus, enhanced ? (status | machine::EnhancedKeyboardBit)
                                                 : (status & ~machine::EnhancedKeyboardBit));
}

// Programs.

SimProgram& SimulatedMachine::LoadProgram(const ProgramLoad& load) {
  SimProgram p;
  p.Psp = load.Psp;
  p.Parent = Dos.CurrentPsp;
  p.Environment = static_cast<uint16_t>(load.Psp - 0x11);
  WriteMcb(*this, static_cast<uint16_t>(load.Psp - 0x12), 'M', load.Psp, 0x10);
  WriteMcb(*this, static_cast<uint16_t>(load.Psp - 1), 'M', load.Psp, load.Paragraphs);
  uint16_t after = static_cast<uint16_t>(load.Psp + load.Paragraphs);
  if (after < TopOfMemory)
    WriteMcb(*this, after, 'Z', 0, static_cast<uint16_t>(TopOfMemory - after - 1));
  uint32_t psp = machine::Linear(load.Psp, 0);
  PokeWord(psp, 0x20CD);
  PokeWord(psp + 2, after);
  PokeWord(psp + 0x2C, p.Environment);
  if (!load.Data.empty()) memory_.Overlay(psp + load.DataOffset, load.Data);
  uint32_t lastByte = psp + load.DataOffset + static_cast<uint32_t>(load.Data.size()) - 1;
  p.HeapTop = load.HeapTop ? load.HeapTop : static_cast<uint16_t>(lastByte / 16);
  p.FreeList = after;
  for (int h = 0; h < 20; ++h) p.Handles[h] = h < 5 ? h : -1;
  for (int v = 0; v < 256; ++v) p.VectorsAtStart[v] = GetVector(static_cast<uint8_t>(v));
  for (uint8_t v : RuntimeVectors)  // the run-time library's own handlers
    SetVector(v, AddHandler([](machine::Regs&) {}, {{0xFB, 0xCF}, 0}));
  Dos.CurrentPsp = load.Psp;
  Dos.Dta = machine::MakeFar(load.Psp, 0x80);
  return Dos.Programs[load.Psp] = p;
}

SimProgram& SimulatedMachine::CurrentProgram() { return Dos.Programs.at(Dos.CurrentPsp); }

SimulatedMachine::Outcome SimulatedMachine::Run(const std::function<void()>& code) {
  Outcome outcome;
  try {
    code();
    outcome.Returned = true;
  } catch (const SimulatedWentResident& resident) {
    outcome.WentResident = true;
    outcome.ExitCode = resident.ExitCode;
  } catch (const SimulatedProgramEnded& ended) {
    outcome.Ended = true;
    outcome.ExitCode = ended.ExitCode;
  }
  return outcome;
}

bool SimulatedMachine::RunExitSequence(SimProgram& program) {
  std::vector<std::function<machine::ProgramExit()>> handlers = program.ExitHandlers;
  program.ExitHandlers.clear();
  for (auto it = handlers.rbegin(); it != handlers.rend(); ++it)
    if ((*it)() == machine::ProgramExit::PopupEnds) return false;
  return true;
}

void SimulatedMachine::RestoreRuntimeVectors(const SimProgram& program) {
  for (uint8_t v : RuntimeVectors) SetVector(v, program.VectorsAtStart[v]);
}

// Events.

void SimulatedMachine::Hardware(const HeldInterrupt& event) {
  if (!interruptsEnabled_) {
    held_.push_back(event);
    return;
  }
  Deliver(event);
}

void SimulatedMachine::Deliver(const HeldInterrupt& event) {
  if (event.Vector == machine::vec::Keyboard) {
    PokeByte(machine::BiosShiftState, event.Shift);
    port60_ = event.Scan;
    nextCharacter_ = event.Character;
  }
  machine::Regs r;
  Raise(event.Vector, r);
}

void SimulatedMachine::Tick() { Hardware({machine::vec::Timer, 0, 0, 0}); }

void SimulatedMachine::Ticks(int count) {
  for (int i = 0; i < count; ++i) Tick();
}

void SimulatedMachine::Key(uint8_t scan, uint8_t character, uint8_t shift) {
  Hardware({machine::vec::Keyboard, scan, character, shift});
}

void SimulatedMachine::Service(uint8_t vector, const std::function<void()>& whileRunning) {
  serviceWork_[vector] = whileRunning;
  machine::Regs r;
  r.SetAH(vector == machine::vec::Video ? 0x0F : 0x00);
  Raise(vector, r);
  serviceWork_.erase(vector);
}

void SimulatedMachine::ServiceWork(uint8_t vector) {
  ++biosCalls_[vector];
  auto it = serviceWork_.find(vector);
  if (it == serviceWork_.end() || !it->second) return;
  std::function<void()> work = it->second;
  it->second = nullptr;  // a nested call of the same service does not run it again
  work();
}

void SimulatedMachine::InsideDos(const std::function<void()>& whileRunning) {
  SetInDos(static_cast<uint8_t>(InDos() + 1));
  struct Leave {
    SimulatedMachine& m;
    ~Leave() { m.SetInDos(static_cast<uint8_t>(m.InDos() - 1)); }
  } leave{*this};
  whileRunning();
}

void SimulatedMachine::Later(std::function<void()> event) { later_.push_back(std::move(event)); }

bool SimulatedMachine::Idle() {
  if (later_.empty()) return false;
  std::function<void()> event = std::move(later_.front());
  later_.pop_front();
  event();
  return true;
}

std::string SimulatedMachine::DosLineInput() {
  uint8_t buffer[258] = {255, 0};
  machine::Regs r;
  r.SetAH(0x0A);
  r.Out = buffer;
  Raise(machine::vec::Dos, r);
  return std::string(reinterpret_cast<const char*>(buffer + 2), buffer[1]);
}

// The BIOS at the bottom of its vectors.

void SimulatedMachine::InstallBios() {
  auto service = [this](uint8_t v) {
    SetVector(v, AddHandler([this, v](machine::Regs&) { ServiceWork(v); }, {{0xFB}, 0}));
  };
  for (uint8_t v : {machine::vec::PrintScreen, machine::vec::DiskBios, machine::vec::Serial,
                    machine::vec::Printer, machine::vec::AbsoluteRead, machine::vec::AbsoluteWrite,
                    machine::vec::DosIdle})
    service(v);
  SetVector(machine::vec::Timer, AddHandler([this](machine::Regs&) { BiosTimer(); }, {{0xFB}, 0}));
  SetVector(machine::vec::Keyboard,
            AddHandler([this](machine::Regs&) { BiosKeyboard(); }, {{0xFB}, 0}));
  SetVector(machine::vec::KeyboardBios,
            AddHandler([this](machine::Regs& r) { BiosKeyboardService(r); }, {{0xFB}, 0}));
  machine::FarPtr bare = AddHandler([](machine::Regs&) {}, {{machine::OpIret}, 0});
  SetVector(machine::vec::CtrlBreak, bare);
  SetVector(machine::vec::CtrlC, bare);
  SetVector(machine::vec::CriticalError,
            AddHandler([](machine::Regs& r) { r.SetAL(3); }, {{0xB0, 0x03}, 0}));
}

void SimulatedMachine::BiosTimer() {
  ++biosCalls_[machine::vec::Timer];
  PokeDword(machine::BiosTickCount, PeekDword(machine::BiosTickCount) + 1);
  OutPort(machine::PortInterruptController, machine::EndOfInterrupt);
}

void SimulatedMachine::BiosKeyboard() {
  ++biosCalls_[machine::vec::Keyboard];
  uint8_t scan = InPort(machine::PortKeyboardData);
  if (scan < 0x80) KeyboardBuffer.push_back(static_cast<uint16_t>(scan << 8 | nextCharacter_));
  OutPort(machine::PortInterruptController, machine::EndOfInterrupt);
}

void SimulatedMachine::BiosKeyboardService(machine::Regs& r) {
  ++biosCalls_[machine::vec::KeyboardBios];
  switch (r.AH()) {
    case 0x00:
    case 0x10:
      while (KeyboardBuffer.empty())
        if (!Idle()) throw SimulatedStall{};
      r.AX = KeyboardBuffer.front();
      KeyboardBuffer.pop_front();
      return;
    case 0x01:
    case 0x11:
      if (KeyboardBuffer.empty() && !Idle() && ++emptyPolls_ > StallPolls) {
        emptyPolls_ = 0;
        throw SimulatedStall{};
      }
      r.Zero = KeyboardBuffer.empty();
      if (!r.Zero) {
        emptyPolls_ = 0;
        r.AX = KeyboardBuffer.front();
      }
      return;
    case 0x02:
      r.SetAL(PeekByte(machine::BiosShiftState));
      return;
    default:
      return;  // unknown functions, module queries nobody answered: registers unchanged
  }
}

// Video.

void SimulatedMachine::SetVideoMode(uint8_t mode) { VideoSetModeDirect(*this, mode); }
uint8_t SimulatedMachine::ScreenColumns() const { return VideoColumns(Video.Mode); }

std::string SimulatedMachine::ScreenRow(int row) const {
  std::string text;
  for (int c = 1; c <= ScreenColumns(); ++c) text += static_cast<char>(ScreenChar(c, row));
  return text;
}

uint8_t SimulatedMachine::ScreenChar(int column, int row) const {
  return PeekByte(TextCellLinear(*this, column - 1, row - 1));
}

uint8_t SimulatedMachine::ScreenAttr(int column, int row) const {
  return PeekByte(TextCellLinear(*this, column - 1, row - 1) + 1);
}

void SimulatedMachine::WriteScreen(int column, int row, const std::string& text, uint8_t attr) {
  for (size_t i = 0; i < text.size(); ++i) {
    uint32_t at = TextCellLinear(*this, column - 1 + static_cast<int>(i), row - 1);
    PokeByte(at, static_cast<uint8_t>(text[i]));
    PokeByte(at + 1, attr);
  }
}

std::vector<uint8_t> SimulatedMachine::ExpandedPage(uint16_t handle, uint16_t page) {
  return SimulatedExpandedPage(*this, handle, page);
}

// Disk.

bool SimulatedMachine::FileExists(const std::string& name) const {
  return Dos.Files.count(SimulatedDosName(*this, name)) != 0;
}

uint16_t SimulatedMachine::FileAttributes(const std::string& name) const {
  return Dos.Files.at(SimulatedDosName(*this, name)).Attributes;
}

const std::vector<uint8_t>& SimulatedMachine::FileBytes(const std::string& name) const {
  return Dos.Files.at(SimulatedDosName(*this, name)).Bytes;
}

void SimulatedMachine::DeleteFile(const std::string& name) {
  auto it = Dos.Files.find(SimulatedDosName(*this, name));
  if (it == Dos.Files.end()) return;
  Dos.FreeBytes += static_cast<int64_t>(it->second.Bytes.size());
  Dos.Files.erase(it);
}

}  // namespace support
