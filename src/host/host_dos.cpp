#include "host/host_dos.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "host/host_machine.h"
#include "machine/machine_services.h"
#include "os/dos_files.h"

namespace host {

namespace {

constexpr const char* AttributeName = "user.DOSATTRIB";
constexpr uint16_t DosErrorTooManyFiles = 4, DosErrorPathNotFound = 3;
constexpr uint16_t AttrMask = 0x27;

std::optional<std::string> HostPath(const void* name) {
  if (!name) return std::nullopt;
  std::optional<std::filesystem::path> path = os::ResolveDosPath(static_cast<const char*>(name));
  if (!path) return std::nullopt;
  return path->string();
}

// Attributes as the Samba convention keeps them: "0x" and the hexadecimal byte. A file system
// without extended attributes keeps none.
uint16_t ReadAttributes(const std::string& path) {
  char text[16] = {};
  ssize_t length = lgetxattr(path.c_str(), AttributeName, text, sizeof text - 1);
  if (length <= 0) return 0;
  return static_cast<uint16_t>(std::strtoul(text, nullptr, 16) & AttrMask);
}

void WriteAttributes(const std::string& path, uint16_t attributes) {
  char text[16];
  int length = std::snprintf(text, sizeof text, "0x%x", attributes & AttrMask);
  if (lsetxattr(path.c_str(), AttributeName, text, static_cast<size_t>(length), 0) != 0 &&
      errno != ENOTSUP && errno != EPERM)
    return;  // the attribute stays as it was; DOS reports no failure here either
}

uint16_t ErrorOf(int error) {
  switch (error) {
    case ENOENT:
      return machine::DosErrorFileNotFound;
    case ENOTDIR:
      return DosErrorPathNotFound;
    case EMFILE:
    case ENFILE:
      return DosErrorTooManyFiles;
    default:
      return machine::DosErrorAccessDenied;
  }
}

bool RegularFile(const std::string& path, struct stat& info) {
  return lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

int NewHandle(HostMachine& m, int fd) {
  for (size_t h = 0; h < m.Dos.Handles.size(); ++h)
    if (!m.Dos.Handles[h].Device && m.Dos.Handles[h].Fd < 0) {
      m.Dos.Handles[h].Fd = fd;
      return static_cast<int>(h);
    }
  return -1;
}

HostHandle* Handle(HostMachine& m, uint16_t handle) {
  if (handle >= m.Dos.Handles.size()) return nullptr;
  HostHandle& h = m.Dos.Handles[handle];
  if (!h.Device && h.Fd < 0) return nullptr;
  return &h;
}

// A file call failed: why, in the host's words, for the message a failed end gives.
void NoteFailure(HostMachine& m, const std::string& path, const std::string& why) {
  m.Dos.LastFileFailure = path + ": " + why;
}

void Create(HostMachine& m, machine::Regs& r) {
  std::optional<std::string> path = HostPath(r.In);
  if (!path) return r.Fail(DosErrorPathNotFound);
  std::string directory = std::filesystem::path(*path).parent_path().string();
  if (!DirectoryPrivate(directory)) {
    NoteFailure(m, directory, "not a directory of this user that only this user can write to");
    return r.Fail(machine::DosErrorAccessDenied);
  }
  struct stat info {};
  if (lstat(path->c_str(), &info) == 0) {
    // A link or anything but a plain file of the user's is never written through.
    if (!S_ISREG(info.st_mode) || info.st_uid != geteuid()) {
      NoteFailure(m, *path, S_ISLNK(info.st_mode) ? "a symbolic link is in the way"
                            : S_ISREG(info.st_mode) ? "belongs to another user"
                                                    : "something that is not a file is in the way");
      return r.Fail(machine::DosErrorAccessDenied);
    }
    if (ReadAttributes(*path) &
        (machine::AttrReadOnly | machine::AttrHidden | machine::AttrSystem)) {
      NoteFailure(m, *path, "a read-only, hidden or system file is in the way");
      return r.Fail(machine::DosErrorAccessDenied);
    }
    if (unlink(path->c_str()) != 0) {
      NoteFailure(m, *path, std::strerror(errno));
      return r.Fail(ErrorOf(errno));
    }
  }
  int fd = open(path->c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    NoteFailure(m, *path, std::strerror(errno));
    return r.Fail(ErrorOf(errno));
  }
  int handle = NewHandle(m, fd);
  if (handle < 0) {
    close(fd);
    return r.Fail(DosErrorTooManyFiles);
  }
  WriteAttributes(*path, r.CX);
  m.Dos.LastFileFailure.clear();
  m.Dos.HandlePaths[static_cast<size_t>(handle)] = *path;
  r.Done(static_cast<uint16_t>(handle));
}

void Open(HostMachine& m, machine::Regs& r) {
  std::optional<std::string> path = HostPath(r.In);
  if (!path) return r.Fail(machine::DosErrorFileNotFound);
  uint8_t mode = r.AL() & 7;
  int flags = mode == 0 ? O_RDONLY : mode == 1 ? O_WRONLY : O_RDWR;
  struct stat info {};
  if (!RegularFile(*path, info)) return r.Fail(machine::DosErrorFileNotFound);
  if (mode != 0 && (ReadAttributes(*path) & machine::AttrReadOnly))
    return r.Fail(machine::DosErrorAccessDenied);
  int fd = open(path->c_str(), flags | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return r.Fail(ErrorOf(errno));
  int handle = NewHandle(m, fd);
  if (handle < 0) {
    close(fd);
    return r.Fail(DosErrorTooManyFiles);
  }
  r.Done(static_cast<uint16_t>(handle));
}

void Close(HostMachine& m, machine::Regs& r) {
  HostHandle* h = Handle(m, r.BX);
  if (!h) return r.Fail(machine::DosErrorBadHandle);
  if (h->Device) {
    h->Device = false;  // a standard device handle closes without touching the terminal
  } else {
    close(h->Fd);
    h->Fd = -1;
  }
  r.Done(0);
}

void Read(HostMachine& m, machine::Regs& r) {
  HostHandle* h = Handle(m, r.BX);
  if (!h) return r.Fail(machine::DosErrorBadHandle);
  if (h->Device) return r.Done(0);
  size_t total = 0;
  auto* out = static_cast<uint8_t*>(r.Out);
  while (total < r.CX) {
    ssize_t n = read(h->Fd, out + total, r.CX - total);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return r.Fail(ErrorOf(errno));
    if (n == 0) break;
    total += static_cast<size_t>(n);
  }
  r.Done(static_cast<uint16_t>(total));
}

void Write(HostMachine& m, machine::Regs& r) {
  HostHandle* h = Handle(m, r.BX);
  if (!h) return r.Fail(machine::DosErrorBadHandle);
  const auto* in = static_cast<const uint8_t*>(r.In);
  if (h->Device) {
    if (r.BX == 1 || r.BX == 2)
      m.Links.ConsoleWrite({reinterpret_cast<const char*>(in), r.CX});
    return r.Done(r.CX);
  }
  size_t total = 0;
  while (total < r.CX) {
    ssize_t n = write(h->Fd, in + total, r.CX - total);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // A full disk: DOS reports the count that was written.
      NoteFailure(m, m.Dos.HandlePaths[r.BX], std::strerror(errno));
      break;
    }
    total += static_cast<size_t>(n);
  }
  r.Done(static_cast<uint16_t>(total));
}

void Delete(machine::Regs& r) {
  std::optional<std::string> path = HostPath(r.In);
  struct stat info {};
  if (!path || !RegularFile(*path, info)) return r.Fail(machine::DosErrorFileNotFound);
  uint16_t attributes = ReadAttributes(*path);
  if (attributes & (machine::AttrHidden | machine::AttrSystem))
    return r.Fail(machine::DosErrorFileNotFound);
  if (attributes & machine::AttrReadOnly) return r.Fail(machine::DosErrorAccessDenied);
  if (unlink(path->c_str()) != 0) return r.Fail(ErrorOf(errno));
  r.Done(0);
}

void Attributes(machine::Regs& r) {
  std::optional<std::string> path = HostPath(r.In);
  struct stat info {};
  if (!path || !RegularFile(*path, info)) return r.Fail(machine::DosErrorFileNotFound);
  if (r.AL() == 0) {
    r.CX = ReadAttributes(*path);
    return r.Done(r.AX);
  }
  WriteAttributes(*path, r.CX);
  r.Done(0);
}

void Rename(machine::Regs& r) {
  std::optional<std::string> from = HostPath(r.In), to = HostPath(r.In2);
  struct stat info {};
  if (!from || !to || !RegularFile(*from, info)) return r.Fail(machine::DosErrorFileNotFound);
  if (ReadAttributes(*from) & (machine::AttrHidden | machine::AttrSystem))
    return r.Fail(machine::DosErrorFileNotFound);
  if (lstat(to->c_str(), &info) == 0) return r.Fail(machine::DosErrorAccessDenied);
  if (rename(from->c_str(), to->c_str()) != 0) return r.Fail(ErrorOf(errno));
  r.Done(0);
}

void FreeSpace(machine::Regs& r) {
  uint8_t drive = r.DL();
  if (drive == 1 || drive == 2 || drive > 26) {  // A and B are no drives here
    r.AX = 0xFFFF;
    return;
  }
  struct statvfs info {};
  if (statvfs(os::DosRoot().c_str(), &info) != 0) {
    r.AX = 0xFFFF;
    return;
  }
  DosFreeFactors f = FreeSpaceFactors(static_cast<uint64_t>(info.f_bavail) * info.f_frsize);
  r.AX = f.SectorsPerCluster;
  r.BX = f.FreeClusters;
  r.CX = f.BytesPerSector;
  r.DX = 0xFFFF;
}

void Ioctl(HostMachine& m, machine::Regs& r) {
  HostHandle* h = Handle(m, r.BX);
  if (!h) return r.Fail(machine::DosErrorBadHandle);
  switch (r.AL()) {
    case 0x00:
      r.DX = h->Device ? 0x80 : 0x00;
      return r.Done(r.AX);
    case 0x07:
      r.SetAL(0xFF);
      r.Carry = false;
      return;
    case 0x0A:
      r.DX = 0;
      return r.Done(r.AX);
    default:
      return r.Fail(1);
  }
}

void FreeMemory(HostMachine& m, machine::Regs& r) {
  uint32_t mcb = machine::Linear(static_cast<uint16_t>(r.ES - 1), 0);
  uint8_t type = m.PeekByte(mcb);
  if (type != 'M' && type != 'Z') return r.Fail(9);
  m.PokeWord(mcb + 1, 0);
  if (r.ES == HostProgramPsp) m.Dos.Released = true;
  r.Done(0);
}

// The memory above the stub is given back: the program's image in it is gone (it lives in the
// swap store now), so it is zeroed; the call returns (carry clear) to the program's start, which
// hands the process to the resident host.
void KeepResident(HostMachine& m, machine::Regs& r) {
  uint32_t start = m.RegionStart();
  uint32_t end = machine::Linear(HostTopOfMemory, 0);
  m.ClearMemory(start, end - start);
  m.PokeWord(machine::Linear(static_cast<uint16_t>(HostProgramPsp - 1), 3), r.DX);
  m.Dos.Resident = true;
  m.Dos.CurrentPsp = HostShellPsp;
  r.Carry = false;
}

void EndProgram(HostMachine& m, machine::Regs& r) {
  std::vector<std::function<machine::ProgramExit()>> handlers = std::move(m.Dos.ExitHandlers);
  m.Dos.ExitHandlers.clear();
  // A handler may find that the end is a pop-up's only: the call returns (carry clear) to the
  // pop-up's code, which returns.
  for (auto it = handlers.rbegin(); it != handlers.rend(); ++it) {
    if ((*it)() == machine::ProgramExit::PopupEnds) {
      r.Carry = false;
      return;
    }
  }
  // A failed end after a failed file call: the reason goes under the program's message.
  if (r.AL() != 0 && !m.Dos.LastFileFailure.empty())
    m.Links.ConsoleWrite(m.Dos.LastFileFailure + "\r\n");
  m.Links.EndProgram(r.AL());
  std::exit(r.AL());
}

void Call(HostMachine& m, machine::Regs& r) {
  auto& dos = m.Dos;
  uint8_t inDos = m.PeekByte(m.InDosLinear());
  m.PokeByte(m.InDosLinear(), static_cast<uint8_t>(inDos + 1));
  struct Leave {
    HostMachine& m;
    uint8_t level;
    ~Leave() { m.PokeByte(m.InDosLinear(), level); }
  } leave{m, inDos};
  switch (r.AH()) {
    case 0x19: r.SetAL(2); return;
    case 0x1A: dos.Dta = r.DsDx(); return;
    case 0x25: m.SetVector(r.AL(), r.DsDx()); return;
    case 0x2F: r.ES = machine::FarSegment(dos.Dta); r.BX = machine::FarOffset(dos.Dta); return;
    case 0x30: r.SetAL(5); r.SetAH(0); return;
    case 0x31: m.PokeByte(m.InDosLinear(), inDos); return KeepResident(m, r);
    case 0x33:
      if (r.AL() == 0) r.SetDL(dos.BreakChecking ? 1 : 0);
      if (r.AL() == 1) dos.BreakChecking = r.DL() != 0;
      return;
    case 0x34:
      r.ES = machine::FarSegment(HostInDosFlag);
      r.BX = machine::FarOffset(HostInDosFlag);
      return;
    case 0x35:
      r.ES = machine::FarSegment(m.GetVector(r.AL()));
      r.BX = machine::FarOffset(m.GetVector(r.AL()));
      return;
    case 0x36: return FreeSpace(r);
    case 0x3C: return Create(m, r);
    case 0x3D: return Open(m, r);
    case 0x3E: return Close(m, r);
    case 0x3F: return Read(m, r);
    case 0x40: return Write(m, r);
    case 0x41: return Delete(r);
    case 0x43: return Attributes(r);
    case 0x44: return Ioctl(m, r);
    case 0x49: return FreeMemory(m, r);
    case 0x4C: m.PokeByte(m.InDosLinear(), inDos); return EndProgram(m, r);
    case 0x50: dos.CurrentPsp = r.BX; return;
    case 0x51: r.BX = dos.CurrentPsp; return;
    case 0x56: return Rename(r);
    default: r.SetAL(0); return;  // E3h and the rest: no network shell answers
  }
}

}  // namespace

void InstallHostDos(HostMachine& m) {
  m.SetVector(machine::vec::Dos, m.AddHandler(
                            [&m](machine::Regs& r) {
                              m.Links.ShowCells();
                              Call(m, r);
                            },
                            {{0x90, 0x90, 0xE8}, 0}));
}

DosFreeFactors FreeSpaceFactors(uint64_t bytes) {
  DosFreeFactors f;
  f.BytesPerSector = 512;
  uint64_t sectors = bytes / 512;
  uint64_t perCluster = (sectors + 65534) / 65535;
  if (perCluster == 0) perCluster = 1;
  if (perCluster > 65535) perCluster = 65535;
  uint64_t clusters = sectors / perCluster;
  if (clusters > 65535) clusters = 65535;
  f.SectorsPerCluster = static_cast<uint16_t>(perCluster);
  f.FreeClusters = static_cast<uint16_t>(clusters);
  return f;
}

bool DirectoryPrivate(const std::string& directory) {
  struct stat info {};
  if (stat(directory.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
  return info.st_uid == geteuid() && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

}  // namespace host
