// The host machine's memory, interrupt table and ports, and the BIOS at the bottom of its
// vectors: the timer (08h), the keyboard (09h, 16h), the video BIOS over the kit's text screen
// (10h), the DOS idle call (28h) and bare services for the others.
#include "host/host_machine.h"

#include "host/host_dos.h"
#include "host/host_module.h"
#include "machine/machine_services.h"

namespace host {

namespace {

constexpr int TextRows = terminal::ScreenHeight;

// The lock keys change only the shift state; they never reach the keyboard buffer.
bool Buffered(const terminal::KeyEvent& key) {
  return !(key.Char == 0 && (key.Scan == 0x45 || key.Scan == 0x46));
}

void WriteMcb(HostMachine& m, uint16_t segment, char type, uint16_t owner, uint16_t paragraphs) {
  uint32_t at = machine::Linear(segment, 0);
  m.PokeByte(at, static_cast<uint8_t>(type));
  m.PokeWord(at + 1, owner);
  m.PokeWord(at + 3, paragraphs);
}

}  // namespace

HostMachine::HostMachine(std::span<uint8_t> image, HostLinks& links, HostPlaces places)
    : Links(links), Places(std::move(places)) {
  for (int h = 0; h < 20; ++h) Dos.Handles.push_back({-1, h < 5});
  uint32_t psp = machine::Linear(HostProgramPsp, 0);
  uint16_t environment = static_cast<uint16_t>(HostProgramPsp - 0x11);
  WriteMcb(*this, static_cast<uint16_t>(HostProgramPsp - 0x12), 'M', HostProgramPsp, 0x10);
  WriteMcb(*this, static_cast<uint16_t>(HostProgramPsp - 1), 'Z', HostProgramPsp,
           static_cast<uint16_t>(HostTopOfMemory - HostProgramPsp));
  PokeWord(psp, 0x20CD);
  PokeWord(psp + 2, HostTopOfMemory);
  PokeWord(psp + 0x2C, environment);
  memory_.Overlay(psp + HostImageOffset, image);
  heapTop_ = static_cast<uint16_t>((psp + HostImageOffset + image.size() - 1) / 16);
  freeList_ = HostTopOfMemory;
  PokeByte(machine::BiosKeyboardStatus, machine::EnhancedKeyboardBit);
  InstallBios();
  InstallHostDos(*this);
  for (size_t v = 0; v < atStart_.size(); ++v) atStart_[v] = GetVector(static_cast<uint8_t>(v));
}

HostMachine::~HostMachine() = default;

uint8_t HostMachine::InPort(uint16_t port) {
  if (port == machine::PortKeyboardData) return port60_;
  if (port == machine::PortSystemControl) return port61_;
  return 0xFF;
}

void HostMachine::OutPort(uint16_t port, uint8_t value) {
  if (port == machine::PortSystemControl) port61_ = value;
}

bool HostMachine::DisableInterrupts() {
  bool was = interruptsEnabled_;
  interruptsEnabled_ = false;
  return was;
}

void HostMachine::RestoreInterrupts(bool enabled) {
  interruptsEnabled_ = enabled;
  while (interruptsEnabled_ && !held_.empty()) {
    std::function<void()> event = std::move(held_.front());
    held_.pop_front();
    event();
  }
}

machine::FarPtr HostMachine::VectorAtProgramStart(uint8_t vector) const { return atStart_[vector]; }

void HostMachine::AddExitHandler(std::function<machine::ProgramExit()> handler) {
  Dos.ExitHandlers.push_back(std::move(handler));
}

// Events.

void HostMachine::RaiseKey(const terminal::KeyEvent& key, std::string_view bytes) {
  auto deliver = [this, key, owned = std::string(bytes)] {
    PokeByte(machine::BiosShiftState,
             static_cast<uint8_t>((PeekByte(machine::BiosShiftState) & 0xF0) | (key.Shift & 0x0F)));
    port60_ = key.Scan;
    pendingBytes_ = owned;
    pendingKey_ = key;
    machine::Regs r;
    Raise(machine::vec::Keyboard, r);
    pendingBytes_.clear();
  };
  if (!interruptsEnabled_) {
    held_.push_back(deliver);
    return;
  }
  deliver();
}

void HostMachine::RaiseTick() {
  auto deliver = [this] {
    machine::Regs r;
    Raise(machine::vec::Timer, r);
  };
  if (!interruptsEnabled_) {
    held_.push_back(deliver);
    return;
  }
  deliver();
}

void HostMachine::RaiseIdle() {
  machine::Regs r;
  CallFar(GetVector(machine::vec::DosIdle), r);
}

// The BIOS.

void HostMachine::InstallBios() {
  machine::FarPtr service = AddHandler([](machine::Regs&) {}, {{0xFB, 0xCF}, 0});
  for (uint8_t v : {machine::vec::PrintScreen, machine::vec::DiskBios, machine::vec::Serial,
                    machine::vec::Printer, machine::vec::AbsoluteRead, machine::vec::AbsoluteWrite,
                    machine::vec::DosIdle, machine::vec::Multiplex})
    SetVector(v, service);
  machine::FarPtr bare = AddHandler([](machine::Regs&) {}, {{machine::OpIret}, 0});
  SetVector(machine::vec::CtrlBreak, bare);
  SetVector(machine::vec::CtrlC, bare);
  SetVector(machine::vec::CriticalError,
            AddHandler([](machine::Regs& r) { r.SetAL(3); }, {{0xB0, 0x03}, 0}));
  // No expanded memory: 67h stays null.
  SetVector(machine::vec::Timer, AddHandler(
                                     [this](machine::Regs&) {
                                       PokeDword(machine::BiosTickCount,
                                                 PeekDword(machine::BiosTickCount) + 1);
                                     },
                                     {{0xFB}, 0}));
  SetVector(machine::vec::Keyboard,
            AddHandler([this](machine::Regs&) { BiosKeyboard(); }, {{0xFB}, 0}));
  SetVector(machine::vec::KeyboardBios,
            AddHandler([this](machine::Regs& r) { BiosKeyboardService(r); }, {{0xFB}, 0}));
  SetVector(machine::vec::Video,
            AddHandler([this](machine::Regs& r) { BiosVideo(r); }, {{0xFB}, 0}));
}

// The key goes to the program while a pop-up runs, to the hosted shell otherwise.
void HostMachine::BiosKeyboard() {
  if (PopupRunning()) {
    if (Buffered(pendingKey_)) KeyBuffer.push_back(pendingKey_);
  } else if (!pendingBytes_.empty()) {
    Links.SendToShell(pendingBytes_);
  }
  pendingBytes_.clear();
}

void HostMachine::BiosKeyboardService(machine::Regs& r) {
  if (r.AX == 0xF0F0 || r.AX == 0xE0E0) {
    // Nobody in this process answered: ask the resident copy of another one. The resident
    // host itself is the one copy of its user and never asks.
    if (!Dos.Resident) QueryResidentCopy(*this, r);
    return;
  }
  switch (r.AH()) {
    case 0x00:
    case 0x10:
      // The kit asks only once a key is waiting; an empty buffer gives no key.
      if (KeyBuffer.empty()) {
        r.AX = 0;
        return;
      }
      r.AX = static_cast<uint16_t>(KeyBuffer.front().Scan << 8 | KeyBuffer.front().Char);
      KeyBuffer.pop_front();
      return;
    case 0x01:
    case 0x11:
      r.Zero = KeyBuffer.empty();
      if (!r.Zero) r.AX = static_cast<uint16_t>(KeyBuffer.front().Scan << 8 | KeyBuffer.front().Char);
      return;
    case 0x02:
      r.SetAL(PeekByte(machine::BiosShiftState));
      return;
    default:
      return;
  }
}

void HostMachine::BiosVideo(machine::Regs& r) {
  terminal::Frame* screen = Places.Screen;
  if (!screen) return;
  switch (r.AH()) {
    case 0x02:
      video_.Row = r.DH();
      video_.Column = r.DL();
      return;
    case 0x03:
      r.SetDH(video_.Row);
      r.SetDL(video_.Column);
      r.CX = static_cast<uint16_t>(screen->Cursor.Start << 8 | screen->Cursor.End);
      return;
    case 0x08:
      if (video_.Row < TextRows && video_.Column < terminal::ScreenWidth) {
        terminal::Cell cell = screen->Cells[video_.Row][video_.Column];
        r.SetAL(cell.Char);
        r.SetAH(cell.Attr);
      }
      return;
    case 0x09: {
      int cell = video_.Row * terminal::ScreenWidth + video_.Column;
      for (int i = 0; i < r.CX && cell + i < terminal::ScreenWidth * TextRows; ++i) {
        int row = (cell + i) / terminal::ScreenWidth, column = (cell + i) % terminal::ScreenWidth;
        screen->Cells[row][column] = terminal::Cell{r.AL(), r.BL()};
        Links.ShowCell(column + 1, row + 1, screen->Cells[row][column]);
      }
      return;
    }
    case 0x0F:
      r.SetAL(3);
      r.SetAH(terminal::ScreenWidth);
      r.SetBH(0);
      return;
    default:
      return;
  }
}

}  // namespace host
