// The Machine: what the residency engine uses of the PC. A 256-entry interrupt vector table whose
// entries are handlers, memory by linear address (the BIOS data bytes, the DOS flags, the
// program's memory and its control block, the page frame, the text screen), the ports, the
// interrupt flag, and what the program's run-time library knows of itself. DOS, the BIOS, the
// expanded-memory driver, the mouse driver and the others are reached by raising their interrupt
// with registers, exactly as a DOS program reaches them; machine_services.h lists the functions
// and the registers each one uses. The simulated machine of the tests and the host machine of the
// real program both implement this interface.
#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <span>
#include <vector>

namespace machine {

// A far address: segment in the high word, offset in the low word; 0 is the null pointer.
using FarPtr = uint32_t;
constexpr FarPtr NullFar = 0;
constexpr FarPtr MakeFar(uint16_t segment, uint16_t offset) {
  return (static_cast<FarPtr>(segment) << 16) | offset;
}
constexpr uint16_t FarSegment(FarPtr p) { return static_cast<uint16_t>(p >> 16); }
constexpr uint16_t FarOffset(FarPtr p) { return static_cast<uint16_t>(p & 0xFFFF); }
constexpr uint32_t Linear(uint16_t segment, uint16_t offset) {
  return static_cast<uint32_t>(segment) * 16 + offset;
}
constexpr uint32_t Linear(FarPtr p) { return Linear(FarSegment(p), FarOffset(p)); }

// The processor registers an interrupt is raised with and returns in. Data that DS:DX, DS:SI or
// ES:DI would point at (a file name, a read or write buffer, a request block) travels as a host
// pointer: In is what the service reads, In2 a second input (the new name of a rename), Out what
// it fills. Addresses the caller keeps as numbers (handlers, the DTA, the InDOS flag, a module
// record) travel in the segment and offset registers.
struct Regs {
  uint16_t AX = 0, BX = 0, CX = 0, DX = 0, SI = 0, DI = 0, DS = 0, ES = 0;
  bool Carry = false;
  bool Zero = false;
  const void* In = nullptr;
  const void* In2 = nullptr;
  void* Out = nullptr;

  uint8_t AH() const { return static_cast<uint8_t>(AX >> 8); }
  uint8_t AL() const { return static_cast<uint8_t>(AX); }
  uint8_t BH() const { return static_cast<uint8_t>(BX >> 8); }
  uint8_t BL() const { return static_cast<uint8_t>(BX); }
  uint8_t CH() const { return static_cast<uint8_t>(CX >> 8); }
  uint8_t CL() const { return static_cast<uint8_t>(CX); }
  uint8_t DH() const { return static_cast<uint8_t>(DX >> 8); }
  uint8_t DL() const { return static_cast<uint8_t>(DX); }
  void SetAH(uint8_t v) { AX = static_cast<uint16_t>((AX & 0x00FF) | (v << 8)); }
  void SetAL(uint8_t v) { AX = static_cast<uint16_t>((AX & 0xFF00) | v); }
  void SetBH(uint8_t v) { BX = static_cast<uint16_t>((BX & 0x00FF) | (v << 8)); }
  void SetBL(uint8_t v) { BX = static_cast<uint16_t>((BX & 0xFF00) | v); }
  void SetCH(uint8_t v) { CX = static_cast<uint16_t>((CX & 0x00FF) | (v << 8)); }
  void SetCL(uint8_t v) { CX = static_cast<uint16_t>((CX & 0xFF00) | v); }
  void SetDH(uint8_t v) { DX = static_cast<uint16_t>((DX & 0x00FF) | (v << 8)); }
  void SetDL(uint8_t v) { DX = static_cast<uint16_t>((DX & 0xFF00) | v); }
  // How a DOS service reports: Carry set and AX the error code, or Carry clear and AX the value.
  void Fail(uint16_t error) {
    Carry = true;
    AX = error;
  }
  void Done(uint16_t value) {
    Carry = false;
    AX = value;
  }
  FarPtr EsBx() const { return MakeFar(ES, BX); }
  FarPtr EsDi() const { return MakeFar(ES, DI); }
  FarPtr EsDx() const { return MakeFar(ES, DX); }
  FarPtr DsDx() const { return MakeFar(DS, DX); }
};

// The body of an interrupt handler or of a far routine: it receives the caller's registers and
// leaves its results in them. A handler chains by calling the one it replaced with CallFar. Any
// callable of the registers, kept (shared by copies) and called through one plain function, so
// that a chain of handlers costs two calls a handler (a std::function takes five).
class HandlerFn {
 public:
  using Thunk = void (*)(void* body, Regs& regs);

  HandlerFn() = default;
  template <typename F>
    requires(!std::same_as<std::remove_cvref_t<F>, HandlerFn> && std::invocable<F&, Regs&>)
  HandlerFn(F&& body)  // NOLINT: made from any callable, as std::function is
      : body_(std::make_shared<std::remove_cvref_t<F>>(std::forward<F>(body))),
        call_(&Run<std::remove_cvref_t<F>>) {}

  explicit operator bool() const { return call_ != nullptr; }
  void operator()(Regs& regs) const { call_(body_.get(), regs); }
  // For a table that calls the body straight: its thunk and its object.
  Thunk Entry() const { return call_; }
  void* Body() const { return body_.get(); }

 private:
  template <typename F>
  static void Run(void* body, Regs& regs) {
    (*static_cast<F*>(body))(regs);
  }

  std::shared_ptr<void> body_;
  Thunk call_ = nullptr;
};

// The machine code around a handler's entry, as far as anybody inspects it: Entry is the index
// in Bytes of the handler's first byte.
struct HandlerCode {
  std::vector<uint8_t> Bytes;
  int Entry = 0;
};

// What an exit handler makes of the program's end: it goes on (the next handler, then the end),
// or it was the end of a pop-up only, and DOS 4Ch returns to the pop-up's code, which returns.
enum class ProgramExit { Continues, PopupEnds };

class Machine {
 public:
  virtual ~Machine() = default;

  // Handlers. AddHandler gives a new routine its far address (never null); CallFar runs the
  // routine at an address (a null or unknown address does nothing, as a bare return would).
  virtual FarPtr AddHandler(HandlerFn body, HandlerCode code = {}) = 0;
  virtual void CallFar(FarPtr routine, Regs& regs) = 0;
  // The byte of a handler's code at offset from its entry (negative: before it); -1 where the
  // handler has no code. WriteCode changes it in place.
  virtual int ReadCode(FarPtr routine, int offset) const = 0;
  virtual void WriteCode(FarPtr routine, int offset, uint8_t value) = 0;

  // The interrupt vector table.
  virtual FarPtr GetVector(uint8_t vector) const = 0;
  virtual void SetVector(uint8_t vector, FarPtr routine) = 0;

  // A record that other programs reach by a far pointer (a published module record): its
  // address, given on first use, and the record at an address (nullptr when there is none).
  virtual FarPtr AddressOf(void* record) = 0;
  virtual void* RecordAt(FarPtr address) const = 0;

  // Memory by linear address (segment * 16 + offset), the I/O ports, the interrupt flag.
  virtual uint8_t PeekByte(uint32_t linear) const = 0;
  virtual void PokeByte(uint32_t linear, uint8_t value) = 0;
  virtual void ReadMemory(uint32_t linear, std::span<uint8_t> bytes) const = 0;
  virtual void WriteMemory(uint32_t linear, std::span<const uint8_t> bytes) = 0;
  virtual uint8_t InPort(uint16_t port) = 0;
  virtual void OutPort(uint16_t port, uint8_t value) = 0;
  // Clears the interrupt flag; gives whether it was set. Hardware interrupts that come while it
  // is clear are held until it is set again.
  virtual bool DisableInterrupts() = 0;
  virtual void RestoreInterrupts(bool enabled) = 0;
  // Whether the timer's ticks are needed: a machine whose timer can sleep lets it sleep while
  // nobody waits for a tick. On the PC it always runs.
  virtual void TicksWanted(bool wanted) = 0;
  // The screen as it stands holds a message the user must read: nothing may draw over it until
  // the next key (on the PC the machine simply stops there).
  virtual void HoldScreen() = 0;
  // Whether the screen can show a pop-up now. A machine whose screen may be too small for one
  // tells the user so itself and answers false, and the pop-up is not entered: nothing is
  // swapped in or drawn. On the PC the screen always fits.
  virtual bool ScreenFitsPopup() { return true; }

  // The running program's run-time library: the vectors it found when the program started
  // (before it installed its own handlers), the top of its heap and where its list of free heap
  // blocks lies (segments), and its exit sequence (handlers added later run first).
  virtual FarPtr VectorAtProgramStart(uint8_t vector) const = 0;
  virtual uint16_t HeapTopSegment() const = 0;
  virtual uint16_t FreeListSegment() const = 0;
  virtual void MoveFreeList(uint16_t segment) = 0;
  virtual void AddExitHandler(std::function<ProgramExit()> handler) = 0;

  // Raising an interrupt calls the handler in its vector.
  void Raise(uint8_t vector, Regs& regs) { CallFar(GetVector(vector), regs); }
  uint16_t PeekWord(uint32_t linear) const {
    return static_cast<uint16_t>(PeekByte(linear) | (PeekByte(linear + 1) << 8));
  }
  void PokeWord(uint32_t linear, uint16_t value) {
    PokeByte(linear, static_cast<uint8_t>(value));
    PokeByte(linear + 1, static_cast<uint8_t>(value >> 8));
  }
  uint32_t PeekDword(uint32_t linear) const {
    return PeekWord(linear) | (static_cast<uint32_t>(PeekWord(linear + 2)) << 16);
  }
  void PokeDword(uint32_t linear, uint32_t value) {
    PokeWord(linear, static_cast<uint16_t>(value));
    PokeWord(linear + 2, static_cast<uint16_t>(value >> 16));
  }
};

}  // namespace machine
