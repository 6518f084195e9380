// Typed calls of the Machine's services: each builds the registers of one function, raises its
// interrupt through the vector table (so that whatever handlers are installed see the call) and
// reads the result back.
#pragma once

#include <cstdint>
#include <span>

#include "machine/machine.h"

namespace machine {

// A DOS call's outcome: on success Value is the result (a handle, a count, attributes), on
// failure the DOS error code.
struct DosResult {
  bool Ok = false;
  uint16_t Value = 0;
};

struct DosVersionNumber {
  uint8_t Major = 0;
  uint8_t Minor = 0;
};

// DOS (21h).
DosVersionNumber DosVersion(Machine& m);
FarPtr DosInDosFlag(Machine& m);
uint16_t DosGetPsp(Machine& m);
void DosSetPsp(Machine& m, uint16_t psp);
FarPtr DosGetDta(Machine& m);
void DosSetDta(Machine& m, FarPtr dta);
bool DosGetBreakChecking(Machine& m);
void DosSetBreakChecking(Machine& m, bool on);
uint8_t DosCurrentDrive(Machine& m);
// Free bytes on a drive (1 = A, 3 = C; 0 = current): sectors per cluster x bytes per sector x
// free clusters; -1 for an invalid drive.
int64_t DosFreeSpace(Machine& m, uint8_t drive);
DosResult DosCreate(Machine& m, const char* name, uint16_t attributes);
DosResult DosOpen(Machine& m, const char* name, uint8_t mode);
DosResult DosClose(Machine& m, uint16_t handle);
DosResult DosRead(Machine& m, uint16_t handle, std::span<uint8_t> bytes);
DosResult DosWrite(Machine& m, uint16_t handle, std::span<const uint8_t> bytes);
DosResult DosDelete(Machine& m, const char* name);
DosResult DosGetAttributes(Machine& m, const char* name);
DosResult DosSetAttributes(Machine& m, const char* name, uint16_t attributes);
DosResult DosRename(Machine& m, const char* from, const char* to);
// IOCTL: subfunction AL on a handle; Value is DX (00h, 0Ah) or AL (07h).
DosResult DosIoctl(Machine& m, uint8_t subfunction, uint16_t handle);
DosResult DosFreeMemory(Machine& m, uint16_t segment);
void DosSetVector(Machine& m, uint8_t vector, FarPtr routine);
FarPtr DosGetVector(Machine& m, uint8_t vector);
// Keeps the program resident. DOS never returns; a machine that returns with true keeps it
// resident from here (its host runs the resident program), with false has refused.
bool DosKeepResident(Machine& m, uint16_t paragraphs, uint8_t exitCode);
// Ends the program. DOS never returns; a machine that returns with true has ended a pop-up only
// (an exit handler said so): the pop-up's code returns at once.
bool DosEndProgram(Machine& m, uint8_t exitCode);
// The network shell's bindery access-level request (E3h, subfunction 46h): the object
// identifier of the logged-in user, 0 when nobody is logged in (or there is no network shell).
uint32_t NetworkObjectId(Machine& m);

// Video BIOS (10h).
struct VideoModeInfo {
  uint8_t Mode = 3;
  uint8_t Columns = 80;
  uint8_t Page = 0;
};
struct VideoCursor {
  uint8_t Row = 0;
  uint8_t Column = 0;
  uint16_t Shape = 0x0607;
};
VideoModeInfo VideoGetMode(Machine& m);
void VideoSetMode(Machine& m, uint8_t mode);
void VideoSetCursor(Machine& m, uint8_t page, uint8_t row, uint8_t column);
VideoCursor VideoGetCursor(Machine& m, uint8_t page);
// The character (low byte) and attribute (high byte) at the page's cursor.
uint16_t VideoReadCell(Machine& m, uint8_t page);
void VideoWriteCell(Machine& m, uint8_t page, uint8_t character, uint8_t attribute, uint16_t count);
bool TextMode(uint8_t mode);

// Mouse driver (33h).
bool MouseReset(Machine& m);  // true when a driver answered
void MouseShow(Machine& m);
void MouseHide(Machine& m);
struct MouseEventHandler {
  uint16_t Mask = 0;
  FarPtr Routine = NullFar;
};
MouseEventHandler MouseExchangeHandler(Machine& m, MouseEventHandler with);

// Expanded memory (67h): each gives the status byte (0 = done) and its result.
struct EmsResult {
  uint8_t Status = 0;
  uint16_t Value = 0;
  bool Ok() const { return Status == 0; }
};
EmsResult EmsPageFrame(Machine& m);
EmsResult EmsFreePages(Machine& m);
EmsResult EmsAllocate(Machine& m, uint16_t pages);
EmsResult EmsMap(Machine& m, uint16_t handle, uint16_t logicalPage, uint8_t physicalPage);
EmsResult EmsRelease(Machine& m, uint16_t handle);
EmsResult EmsSavePageMap(Machine& m, uint16_t handle);
EmsResult EmsRestorePageMap(Machine& m, uint16_t handle);

// Keyboard BIOS (16h).
bool KeyboardKeyWaiting(Machine& m, uint16_t& key);
uint16_t KeyboardReadKey(Machine& m);

}  // namespace machine
