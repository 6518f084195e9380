// The numbers of the PC that the Machine's services use: interrupt vectors, BIOS data addresses,
// ports, and the functions each service answers with the registers they read and set. Both
// machines implement these functions in the handlers at the bottom of their vectors.
//
// DOS, interrupt 21h (AH = function; on failure Carry is set and AX is the DOS error code):
//   19h current drive -> AL (0 = A)          1Ah set DTA: DS:DX          2Fh get DTA -> ES:BX
//   25h set vector AL from DS:DX             35h get vector AL -> ES:BX
//   30h version -> AL major, AH minor        31h keep resident: AL exit code, DX paragraphs
//   33h Ctrl-Break checking: AL 0 get -> DL, AL 1 set from DL
//   34h InDOS flag -> ES:BX                  36h free space of drive DL (0 = current):
//       AX sectors per cluster (FFFFh: invalid drive), BX free clusters, CX bytes per sector
//   3Ch create: CX attributes, In name -> AX handle     3Dh open: AL mode, In name -> AX handle
//   3Eh close BX      3Fh read: BX, CX count, Out buffer -> AX count read
//   40h write: BX, CX count, In buffer -> AX count written      41h delete: In name
//   43h attributes: AL 0 get -> CX, AL 1 set from CX; In name
//   44h IOCTL on handle BX: AL 00h device information -> DX (bit 7: a device),
//       AL 07h output status -> AL (non-zero: ready), AL 0Ah remote handle -> DX (bit 15)
//   49h free the memory block at segment ES  4Ch end the program with exit code AL
//   50h set current PSP from BX              51h current PSP -> BX
//   56h rename: In old name, In2 new name
//   E3h network shell request: In request block, Out reply block -> AL (0: done)
// Video BIOS, 10h: 00h set mode AL; 02h set cursor of page BH to row DH, column DL (from 0);
//   03h cursor of page BH -> DH, DL, CX shape; 08h character and attribute at the cursor -> AL,
//   AH; 09h write AL in attribute BL, CX times, at the cursor (which does not move);
//   0Fh mode -> AL, AH columns, BH page.
// Keyboard BIOS, 16h: 00h / 10h wait for a key -> AX; 01h / 11h key waiting -> Zero clear and
//   AX the key, Zero set when none; 02h shift state -> AL.
// Mouse driver, 33h: 0 reset -> AX FFFFh when present; 1 show cursor; 2 hide cursor;
//   14h exchange event handlers: CX call mask, ES:DX handler -> the old ones in CX, ES:DX.
// Multiplex, 2Fh: 4300h extended-memory driver -> AL 80h when present; 4310h its entry ES:BX.
// Expanded memory, 67h (AH -> status in AH, 0 = done): 41h page frame -> BX segment;
//   42h pages -> BX free, DX total; 43h allocate BX pages -> DX handle; 44h map logical page BX
//   of handle DX into physical page AL; 45h release handle DX; 47h / 48h save / restore the page
//   map under handle DX.
// Critical error, 24h (raised by DOS): DI low byte the error code -> AL 0 ignore, 1 retry,
//   2 abort, 3 fail.
#pragma once

#include <cstdint>

namespace machine {

namespace vec {
constexpr uint8_t PrintScreen = 0x05, Timer = 0x08, Keyboard = 0x09, Video = 0x10, DiskBios = 0x13,
                  Serial = 0x14, KeyboardBios = 0x16, Printer = 0x17, CtrlBreak = 0x1B, Dos = 0x21,
                  CtrlC = 0x23, CriticalError = 0x24, AbsoluteRead = 0x25, AbsoluteWrite = 0x26,
                  DosIdle = 0x28, Multiplex = 0x2F, Mouse = 0x33, Expanded = 0x67;
}  // namespace vec

// BIOS data area (linear addresses).
constexpr uint32_t BiosShiftState = 0x0417;
constexpr uint32_t BiosKeyboardStatus = 0x0496;  // bit 4: enhanced (101/102-key) keyboard
constexpr uint8_t EnhancedKeyboardBit = 0x10;
constexpr uint32_t BiosInterApplication = 0x04F0;  // a double word for programs' own use
constexpr uint32_t BiosTickCount = 0x046C;

// Ports.
constexpr uint16_t PortInterruptController = 0x20;  // 20h written here: end of interrupt
constexpr uint8_t EndOfInterrupt = 0x20;
constexpr uint16_t PortKeyboardData = 0x60;
constexpr uint16_t PortSystemControl = 0x61;  // bit 7 pulsed: keyboard acknowledge

// Shift-state bits of 0040:0017.
constexpr uint8_t ShiftRight = 0x01, ShiftLeft = 0x02, ShiftCtrl = 0x04, ShiftAlt = 0x08,
                  ShiftScrollLock = 0x10, ShiftNumLock = 0x20, ShiftCapsLock = 0x40;

// File attributes and DOS error codes.
constexpr uint16_t AttrReadOnly = 0x01, AttrHidden = 0x02, AttrSystem = 0x04;
constexpr uint16_t DosErrorFileNotFound = 2, DosErrorAccessDenied = 5, DosErrorBadHandle = 6,
                   DosErrorInvalidDrive = 15, DosErrorFailOnCritical = 83;

// The first byte of a bare interrupt return.
constexpr uint8_t OpIret = 0xCF;

}  // namespace machine
