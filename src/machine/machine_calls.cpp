#include "machine/machine_calls.h"

#include "machine/machine_services.h"

namespace machine {

namespace {

Regs Dos(Machine& m, uint8_t function, Regs r = {}) {
  r.SetAH(function);
  m.Raise(vec::Dos, r);
  return r;
}

DosResult Outcome(const Regs& r) { return {!r.Carry, r.AX}; }

Regs Video(Machine& m, uint8_t function, Regs r = {}) {
  r.SetAH(function);
  m.Raise(vec::Video, r);
  return r;
}

EmsResult Ems(Machine& m, uint8_t function, Regs r, bool fromDx = false) {
  r.SetAH(function);
  m.Raise(vec::Expanded, r);
  return {r.AH(), fromDx ? r.DX : r.BX};
}

}  // namespace

DosVersionNumber DosVersion(Machine& m) {
  Regs r = Dos(m, 0x30);
  return {r.AL(), r.AH()};
}

FarPtr DosInDosFlag(Machine& m) { return Dos(m, 0x34).EsBx(); }
uint16_t DosGetPsp(Machine& m) { return Dos(m, 0x51).BX; }

void DosSetPsp(Machine& m, uint16_t psp) {
  Regs r;
  r.BX = psp;
  Dos(m, 0x50, r);
}

FarPtr DosGetDta(Machine& m) { return Dos(m, 0x2F).EsBx(); }

void DosSetDta(Machine& m, FarPtr dta) {
  Regs r;
  r.DS = FarSegment(dta);
  r.DX = FarOffset(dta);
  Dos(m, 0x1A, r);
}

bool DosGetBreakChecking(Machine& m) {
  Regs r;
  r.SetAL(0);
  return Dos(m, 0x33, r).DL() != 0;
}

void DosSetBreakChecking(Machine& m, bool on) {
  Regs r;
  r.SetAL(1);
  r.SetDL(on ? 1 : 0);
  Dos(m, 0x33, r);
}

uint8_t DosCurrentDrive(Machine& m) { return Dos(m, 0x19).AL(); }

int64_t DosFreeSpace(Machine& m, uint8_t drive) {
  Regs r;
  r.SetDL(drive);
  r = Dos(m, 0x36, r);
  if (r.AX == 0xFFFF) return -1;
  return static_cast<int64_t>(r.AX) * r.CX * r.BX;
}

DosResult DosCreate(Machine& m, const char* name, uint16_t attributes) {
  Regs r;
  r.CX = attributes;
  r.In = name;
  return Outcome(Dos(m, 0x3C, r));
}

DosResult DosOpen(Machine& m, const char* name, uint8_t mode) {
  Regs r;
  r.SetAL(mode);
  r.In = name;
  return Outcome(Dos(m, 0x3D, r));
}

DosResult DosClose(Machine& m, uint16_t handle) {
  Regs r;
  r.BX = handle;
  return Outcome(Dos(m, 0x3E, r));
}

DosResult DosRead(Machine& m, uint16_t handle, std::span<uint8_t> bytes) {
  Regs r;
  r.BX = handle;
  r.CX = static_cast<uint16_t>(bytes.size());
  r.Out = bytes.data();
  return Outcome(Dos(m, 0x3F, r));
}

DosResult DosWrite(Machine& m, uint16_t handle, std::span<const uint8_t> bytes) {
  Regs r;
  r.BX = handle;
  r.CX = static_cast<uint16_t>(bytes.size());
  r.In = bytes.data();
  return Outcome(Dos(m, 0x40, r));
}

DosResult DosDelete(Machine& m, const char* name) {
  Regs r;
  r.In = name;
  return Outcome(Dos(m, 0x41, r));
}

DosResult DosGetAttributes(Machine& m, const char* name) {
  Regs r;
  r.SetAL(0);
  r.In = name;
  r = Dos(m, 0x43, r);
  return {!r.Carry, r.Carry ? r.AX : r.CX};
}

DosResult DosSetAttributes(Machine& m, const char* name, uint16_t attributes) {
  Regs r;
  r.SetAL(1);
  r.CX = attributes;
  r.In = name;
  return Outcome(Dos(m, 0x43, r));
}

DosResult DosRename(Machine& m, const char* from, const char* to) {
  Regs r;
  r.In = from;
  r.In2 = to;
  return Outcome(Dos(m, 0x56, r));
}

DosResult DosIoctl(Machine& m, uint8_t subfunction, uint16_t handle) {
  Regs r;
  r.SetAL(subfunction);
  r.BX = handle;
  r = Dos(m, 0x44, r);
  if (r.Carry) return {false, r.AX};
  return {true, subfunction == 0x07 ? static_cast<uint16_t>(r.AL()) : r.DX};
}

DosResult DosFreeMemory(Machine& m, uint16_t segment) {
  Regs r;
  r.ES = segment;
  return Outcome(Dos(m, 0x49, r));
}

void DosSetVector(Machine& m, uint8_t vector, FarPtr routine) {
  Regs r;
  r.SetAL(vector);
  r.DS = FarSegment(routine);
  r.DX = FarOffset(routine);
  Dos(m, 0x25, r);
}

FarPtr DosGetVector(Machine& m, uint8_t vector) {
  Regs r;
  r.SetAL(vector);
  return Dos(m, 0x35, r).EsBx();
}

// Either returns only on a machine that marks its return with the carry flag clear.
bool DosKeepResident(Machine& m, uint16_t paragraphs, uint8_t exitCode) {
  Regs r;
  r.SetAL(exitCode);
  r.DX = paragraphs;
  r.Carry = true;
  return !Dos(m, 0x31, r).Carry;
}

bool DosEndProgram(Machine& m, uint8_t exitCode) {
  Regs r;
  r.SetAL(exitCode);
  r.Carry = true;
  return !Dos(m, 0x4C, r).Carry;
}

uint32_t NetworkObjectId(Machine& m) {
  const uint8_t request[3] = {1, 0, 0x46};   // length 1, subfunction 46h
  uint8_t reply[7] = {5, 0, 0, 0, 0, 0, 0};  // length 5, access level, object identifier
  Regs r;
  r.In = request;
  r.Out = reply;
  r = Dos(m, 0xE3, r);
  if (r.AL() != 0) return 0;
  return static_cast<uint32_t>(reply[3]) << 24 | static_cast<uint32_t>(reply[4]) << 16 |
         static_cast<uint32_t>(reply[5]) << 8 | reply[6];
}

VideoModeInfo VideoGetMode(Machine& m) {
  Regs r = Video(m, 0x0F);
  return {r.AL(), r.AH(), r.BH()};
}

void VideoSetMode(Machine& m, uint8_t mode) {
  Regs r;
  r.SetAL(mode);
  Video(m, 0x00, r);
}

void VideoSetCursor(Machine& m, uint8_t page, uint8_t row, uint8_t column) {
  Regs r;
  r.SetBH(page);
  r.SetDH(row);
  r.SetDL(column);
  Video(m, 0x02, r);
}

VideoCursor VideoGetCursor(Machine& m, uint8_t page) {
  Regs r;
  r.SetBH(page);
  r = Video(m, 0x03, r);
  return {r.DH(), r.DL(), r.CX};
}

uint16_t VideoReadCell(Machine& m, uint8_t page) {
  Regs r;
  r.SetBH(page);
  return Video(m, 0x08, r).AX;
}

void VideoWriteCell(Machine& m, uint8_t page, uint8_t character, uint8_t attribute,
                    uint16_t count) {
  Regs r;
  r.SetAL(character);
  r.SetBH(page);
  r.SetBL(attribute);
  r.CX = count;
  Video(m, 0x09, r);
}

bool TextMode(uint8_t mode) { return mode <= 3 || mode == 7; }

bool MouseReset(Machine& m) {
  Regs r;
  r.AX = 0;
  m.Raise(vec::Mouse, r);
  return r.AX == 0xFFFF;
}

void MouseShow(Machine& m) {
  Regs r;
  r.AX = 1;
  m.Raise(vec::Mouse, r);
}

void MouseHide(Machine& m) {
  Regs r;
  r.AX = 2;
  m.Raise(vec::Mouse, r);
}

MouseEventHandler MouseExchangeHandler(Machine& m, MouseEventHandler with) {
  Regs r;
  r.AX = 0x14;
  r.CX = with.Mask;
  r.ES = FarSegment(with.Routine);
  r.DX = FarOffset(with.Routine);
  m.Raise(vec::Mouse, r);
  return {r.CX, r.EsDx()};
}

EmsResult EmsPageFrame(Machine& m) { return Ems(m, 0x41, {}); }
EmsResult EmsFreePages(Machine& m) { return Ems(m, 0x42, {}); }

EmsResult EmsAllocate(Machine& m, uint16_t pages) {
  Regs r;
  r.BX = pages;
  return Ems(m, 0x43, r, true);
}

EmsResult EmsMap(Machine& m, uint16_t handle, uint16_t logicalPage, uint8_t physicalPage) {
  Regs r;
  r.SetAL(physicalPage);
  r.BX = logicalPage;
  r.DX = handle;
  return Ems(m, 0x44, r);
}

EmsResult EmsRelease(Machine& m, uint16_t handle) {
  Regs r;
  r.DX = handle;
  return Ems(m, 0x45, r);
}

EmsResult EmsSavePageMap(Machine& m, uint16_t handle) {
  Regs r;
  r.DX = handle;
  return Ems(m, 0x47, r);
}

EmsResult EmsRestorePageMap(Machine& m, uint16_t handle) {
  Regs r;
  r.DX = handle;
  return Ems(m, 0x48, r);
}

bool KeyboardKeyWaiting(Machine& m, uint16_t& key) {
  Regs r;
  r.SetAH(0x01);
  m.Raise(vec::KeyboardBios, r);
  key = r.AX;
  return !r.Zero;
}

uint16_t KeyboardReadKey(Machine& m) {
  Regs r;
  r.SetAH(0x00);
  m.Raise(vec::KeyboardBios, r);
  return r.AX;
}

}  // namespace machine
