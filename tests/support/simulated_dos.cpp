#include "support/simulated_dos.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "machine/machine_services.h"
#include "support/simulated_machine.h"

namespace support {

namespace {

constexpr const char* ExpandedMemoryDevice = "EMMXXXX0";

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

bool IsDevice(const SimulatedMachine& m, const std::string& name) {
  std::string base = Upper(name.substr(name.find_last_of("\\:") + 1));
  return m.Ems.Installed && base == ExpandedMemoryDevice;
}

bool DriveValid(const SimulatedMachine& m, char letter) {
  return m.Dos.ValidDrives.find(letter) != std::string::npos;
}

// Free space as DOS reports it: sectors per cluster x bytes per sector x free clusters, each a
// 16-bit number; the simulation needs an exact representation of the byte count.
bool Factor(int64_t bytes, machine::Regs* r) {
  if (bytes < 0) bytes = 0;
  for (uint32_t perSector : {512u, 256u, 128u, 64u, 32u, 16u, 8u, 4u, 2u, 1u}) {
    if (bytes % perSector) continue;
    int64_t sectors = bytes / perSector;
    for (int64_t perCluster = std::max<int64_t>(1, (sectors + 65534) / 65535);
         perCluster <= 65535 && perCluster <= std::max<int64_t>(sectors, 1); ++perCluster) {
      if (sectors % perCluster) continue;
      if (r) {
        r->AX = static_cast<uint16_t>(perCluster);
        r->CX = static_cast<uint16_t>(perSector);
        r->BX = static_cast<uint16_t>(sectors / perCluster);
        r->DX = 0xFFFF;
      }
      return true;
    }
  }
  return false;
}

void ReportFreeSpace(int64_t bytes, machine::Regs& r) {
  if (!Factor(bytes, &r))
    throw std::logic_error("the simulated free space has no DOS representation");
}

SimOpenFile* Open(SimulatedMachine& m, uint16_t handle) {
  SimProgram& p = m.CurrentProgram();
  if (handle >= p.Handles.size() || p.Handles[handle] < 0) return nullptr;
  return &m.Dos.OpenFiles[static_cast<size_t>(p.Handles[handle])];
}

bool NewHandle(SimulatedMachine& m, SimOpenFile file, machine::Regs& r) {
  SimProgram& p = m.CurrentProgram();
  auto slot = std::find(p.Handles.begin(), p.Handles.end(), -1);
  if (slot == p.Handles.end()) {
    r.Fail(4);
    return false;
  }
  m.Dos.OpenFiles.push_back(std::move(file));
  *slot = static_cast<int>(m.Dos.OpenFiles.size() - 1);
  r.Done(static_cast<uint16_t>(slot - p.Handles.begin()));
  return true;
}

enum class CriticalAnswer { None, Proceed, Fail, Ignore };

// A disk error that DOS reports to the critical-error handler (24h) before the call completes.
CriticalAnswer CriticalError(SimulatedMachine& m) {
  if (m.Dos.CriticalErrorOnNextFileCall < 0) return CriticalAnswer::None;
  machine::Regs c;
  c.DI = static_cast<uint16_t>(m.Dos.CriticalErrorOnNextFileCall);
  m.Dos.CriticalErrorOnNextFileCall = -1;
  m.Raise(machine::vec::CriticalError, c);
  if (c.AL() == 3 && m.Dos.Major >= 3) return CriticalAnswer::Fail;
  if (c.AL() == 0 || c.AL() == 3) return CriticalAnswer::Ignore;
  return CriticalAnswer::Proceed;
}

constexpr uint16_t DosErrorWriteProtect = 19;

void Create(SimulatedMachine& m, machine::Regs& r, const std::string& name) {
  if (!DriveValid(m, name[0])) return r.Fail(3);
  if (m.Dos.WriteProtected) return r.Fail(DosErrorWriteProtect);
  auto it = m.Dos.Files.find(name);
  if (it != m.Dos.Files.end()) {
    if (it->second.Attributes & (machine::AttrReadOnly | machine::AttrHidden | machine::AttrSystem))
      return r.Fail(machine::DosErrorAccessDenied);
    m.Dos.FreeBytes += static_cast<int64_t>(it->second.Bytes.size());
  }
  m.Dos.Files[name] = {{}, static_cast<uint16_t>(r.CX & 0x27)};
  NewHandle(m, {name, false, 0, 2}, r);
}

void OpenFile(SimulatedMachine& m, machine::Regs& r, const std::string& raw,
              const std::string& name) {
  if (IsDevice(m, raw)) {
    NewHandle(m, {ExpandedMemoryDevice, true, 0, r.AL()}, r);
    return;
  }
  auto it = m.Dos.Files.find(name);
  if (it == m.Dos.Files.end()) return r.Fail(machine::DosErrorFileNotFound);
  if ((r.AL() & 7) != 0 && (it->second.Attributes & machine::AttrReadOnly))
    return r.Fail(machine::DosErrorAccessDenied);
  NewHandle(m, {name, false, 0, static_cast<uint8_t>(r.AL() & 7)}, r);
}

void Read(SimulatedMachine& m, machine::Regs& r) {
  SimOpenFile* f = Open(m, r.BX);
  if (!f) return r.Fail(machine::DosErrorBadHandle);
  if (f->Device || f->Mode == 1) return r.Done(0);
  std::vector<uint8_t>& bytes = m.Dos.Files.at(f->Name).Bytes;
  size_t count = std::min<size_t>(r.CX, bytes.size() - std::min(f->Position, bytes.size()));
  std::copy_n(bytes.begin() + static_cast<long>(f->Position), count, static_cast<uint8_t*>(r.Out));
  f->Position += count;
  r.Done(static_cast<uint16_t>(count));
}

void Write(SimulatedMachine& m, machine::Regs& r) {
  SimOpenFile* f = Open(m, r.BX);
  if (!f) return r.Fail(machine::DosErrorBadHandle);
  const uint8_t* in = static_cast<const uint8_t*>(r.In);
  if (f->Name.empty()) {  // the console and the other standard devices
    if (r.BX == 1 || r.BX == 2) m.Dos.Output.append(reinterpret_cast<const char*>(in), r.CX);
    return r.Done(r.CX);
  }
  if (f->Device) return r.Done(r.CX);
  if (f->Mode == 0) return r.Fail(machine::DosErrorAccessDenied);
  if (m.Dos.WriteProtected) return r.Fail(DosErrorWriteProtect);
  std::vector<uint8_t>& bytes = m.Dos.Files.at(f->Name).Bytes;
  size_t count = r.CX;
  size_t end = f->Position + count;
  if (end > bytes.size()) {  // the file grows: only as far as the disk has room
    int64_t growth = static_cast<int64_t>(end - bytes.size());
    if (growth > m.Dos.FreeBytes) count -= static_cast<size_t>(growth - m.Dos.FreeBytes);
    end = f->Position + count;
    if (end > bytes.size()) {
      m.Dos.FreeBytes -= static_cast<int64_t>(end - bytes.size());
      bytes.resize(end);
    }
  }
  std::copy_n(in, count, bytes.begin() + static_cast<long>(f->Position));
  f->Position += count;
  r.Done(static_cast<uint16_t>(count));
}

void Delete(SimulatedMachine& m, machine::Regs& r, const std::string& name) {
  auto it = m.Dos.Files.find(name);
  if (it == m.Dos.Files.end() ||
      (it->second.Attributes & (machine::AttrHidden | machine::AttrSystem)))
    return r.Fail(machine::DosErrorFileNotFound);
  if (it->second.Attributes & machine::AttrReadOnly) return r.Fail(machine::DosErrorAccessDenied);
  m.Dos.FreeBytes += static_cast<int64_t>(it->second.Bytes.size());
  m.Dos.Files.erase(it);
  r.Done(0);
}

void Rename(SimulatedMachine& m, machine::Regs& r, const std::string& from, const std::string& to) {
  auto it = m.Dos.Files.find(from);
  if (it == m.Dos.Files.end() ||
      (it->second.Attributes & (machine::AttrHidden | machine::AttrSystem)))
    return r.Fail(machine::DosErrorFileNotFound);
  if (m.Dos.Files.count(to)) return r.Fail(machine::DosErrorAccessDenied);
  SimFile file = std::move(it->second);
  m.Dos.Files.erase(it);
  m.Dos.Files[to] = std::move(file);
  r.Done(0);
}

void Attributes(SimulatedMachine& m, machine::Regs& r, const std::string& name) {
  auto it = m.Dos.Files.find(name);
  if (it == m.Dos.Files.end()) return r.Fail(machine::DosErrorFileNotFound);
  if (r.AL() == 0) {
    r.CX = it->second.Attributes;
    return r.Done(r.AX);
  }
  it->second.Attributes = static_cast<uint16_t>(r.CX & 0x27);
  r.Done(0);
}

void Ioctl(SimulatedMachine& m, machine::Regs& r) {
  SimOpenFile* f = Open(m, r.BX);
  if (!f) return r.Fail(machine::DosErrorBadHandle);
  switch (r.AL()) {
    case 0x00:
      r.DX = f->Device || f->Name.empty() ? 0x80 : 0x00;
      return r.Done(r.AX);
    case 0x07:
      r.SetAL(f->Device && m.Ems.DeviceNotReady ? 0x00 : 0xFF);
      r.Carry = false;
      return;
    case 0x0A:
      r.DX = f->Device && m.Ems.DeviceRemote ? 0x8000 : 0x0000;
      return r.Done(r.AX);
    default:
      return r.Fail(1);
  }
}

void Close(SimulatedMachine& m, machine::Regs& r) {
  SimProgram& p = m.CurrentProgram();
  if (r.BX >= p.Handles.size() || p.Handles[r.BX] < 0) return r.Fail(machine::DosErrorBadHandle);
  p.Handles[r.BX] = -1;
  r.Done(0);
}

void FreeMemory(SimulatedMachine& m, machine::Regs& r) {
  uint32_t mcb = machine::Linear(static_cast<uint16_t>(r.ES - 1), 0);
  uint8_t type = m.PeekByte(mcb);
  if (type != 'M' && type != 'Z') return r.Fail(9);
  m.PokeWord(mcb + 1, 0);
  m.Dos.FreedBlocks.push_back(r.ES);
  r.Done(0);
}

void KeepResident(SimulatedMachine& m, machine::Regs& r) {
  SimProgram& p = m.CurrentProgram();
  p.Resident = true;
  p.ResidentParagraphs = r.DX;
  uint32_t mcb = machine::Linear(static_cast<uint16_t>(p.Psp - 1), 0);
  m.PokeWord(mcb + 3, r.DX);
  m.Dos.CurrentPsp = p.Parent;
  throw SimulatedWentResident{r.DX, r.AL()};
}

void EndProgram(SimulatedMachine& m, machine::Regs& r) {
  SimProgram& p = m.CurrentProgram();
  // An exit handler may find that the end is a pop-up's only: the call returns to the pop-up.
  if (!m.RunExitSequence(p)) {
    r.Carry = false;
    return;
  }
  m.RestoreRuntimeVectors(p);
  p.ExitCode = r.AL();
  m.PokeWord(machine::Linear(static_cast<uint16_t>(p.Psp - 1), 1), 0);
  m.Dos.CurrentPsp = p.Parent;
  throw SimulatedProgramEnded{r.AL()};
}

void LineInput(SimulatedMachine& m, machine::Regs& r) {
  uint8_t* buffer = static_cast<uint8_t*>(r.Out);
  std::string typed;
  m.SetInDos(static_cast<uint8_t>(m.InDos() + 1));
  for (;;) {
    machine::Regs poll;
    poll.SetAH(0x01);
    m.Raise(machine::vec::KeyboardBios, poll);
    if (poll.Zero) {  // nothing typed: DOS is idle in its console wait
      machine::Regs idle;
      m.Raise(machine::vec::DosIdle, idle);
      continue;
    }
    machine::Regs read;
    read.SetAH(0x00);
    m.Raise(machine::vec::KeyboardBios, read);
    char c = static_cast<char>(read.AL());
    if (c == '\r') break;
    if (typed.size() + 1 < buffer[0]) typed += c;
  }
  m.SetInDos(static_cast<uint8_t>(m.InDos() - 1));
  buffer[1] = static_cast<uint8_t>(typed.size());
  std::copy(typed.begin(), typed.end(), buffer + 2);
}

void Network(SimulatedMachine& m, machine::Regs& r) {
  const uint8_t* request = static_cast<const uint8_t*>(r.In);
  uint8_t* reply = static_cast<uint8_t*>(r.Out);
  r.SetAL(0);
  if (!m.Dos.NetworkShell || request[2] != 0x46 || m.Dos.LoggedInObject == 0) return;
  reply[2] = 0x01;
  for (int i = 0; i < 4; ++i)
    reply[3 + i] = static_cast<uint8_t>(m.Dos.LoggedInObject >> (24 - 8 * i));
}

void PspSwitch(SimulatedMachine& m) {
  if (m.Dos.Major == 2 && m.CriticalErrorFlag() != 0xFF) ++m.Dos.UnguardedPspSwitches;
}

void Call(SimulatedMachine& m, machine::Regs& r) {
  SimDosState& dos = m.Dos;
  uint8_t function = r.AH();
  bool takesName = function == 0x3C || function == 0x3D || function == 0x41 || function == 0x43 ||
                   function == 0x56;
  std::string raw = takesName && r.In ? static_cast<const char*>(r.In) : "";
  std::string name = SimulatedDosName(m, raw);
  bool fileCall = (function >= 0x3C && function <= 0x43 && function != 0x3E) || function == 0x56;
  if (fileCall) {
    CriticalAnswer answer = CriticalError(m);
    if (answer == CriticalAnswer::Fail) return r.Fail(machine::DosErrorFailOnCritical);
    if (answer == CriticalAnswer::Ignore) return r.Done(0);
  }
  switch (function) {
    case 0x0A:
      return LineInput(m, r);
    case 0x19:
      r.SetAL(dos.CurrentDrive);
      return;
    case 0x1A:
      dos.Dta = r.DsDx();
      return;
    case 0x25:
      m.SetVector(r.AL(), r.DsDx());
      return;
    case 0x2F:
      r.ES = machine::FarSegment(dos.Dta);
      r.BX = machine::FarOffset(dos.Dta);
      return;
    case 0x30:
      r.SetAL(dos.Major);
      r.SetAH(dos.Minor);
      return;
    case 0x31:
      return KeepResident(m, r);
    case 0x33:
      if (r.AL() == 0) r.SetDL(dos.BreakChecking ? 1 : 0);
      if (r.AL() == 1) dos.BreakChecking = r.DL() != 0;
      return;
    case 0x34:
      r.ES = dos.DataSegment;
      r.BX = dos.InDosOffset;
      return;
    case 0x35:
      r.ES = machine::FarSegment(m.GetVector(r.AL()));
      r.BX = machine::FarOffset(m.GetVector(r.AL()));
      return;
    case 0x36: {
      uint8_t drive = r.DL() ? static_cast<uint8_t>(r.DL() - 1) : dos.CurrentDrive;
      if (drive > 25 || !DriveValid(m, static_cast<char>('A' + drive))) {
        r.AX = 0xFFFF;
        return;
      }
      return ReportFreeSpace(dos.FreeBytes, r);
    }
    case 0x3C:
      return Create(m, r, name);
    case 0x3D:
      return OpenFile(m, r, raw, name);
    case 0x3E:
      return Close(m, r);
    case 0x3F:
      return Read(m, r);
    case 0x40:
      return Write(m, r);
    case 0x41:
      return Delete(m, r, name);
    case 0x43:
      return Attributes(m, r, name);
    case 0x44:
      return Ioctl(m, r);
    case 0x49:
      return FreeMemory(m, r);
    case 0x4C:
      return EndProgram(m, r);
    case 0x50:
      PspSwitch(m);
      dos.CurrentPsp = r.BX;
      return;
    case 0x51:
      PspSwitch(m);
      r.BX = dos.CurrentPsp;
      return;
    case 0x56:
      return Rename(m, r, name, SimulatedDosName(m, static_cast<const char*>(r.In2)));
    case 0xE3:
      return Network(m, r);
    default:
      r.SetAL(0);
      return;
  }
}

}  // namespace

void InstallSimulatedDos(SimulatedMachine& m) {
  m.SetVector(machine::vec::Dos,
              m.AddHandler([&m](machine::Regs& r) { Call(m, r); }, {{0x90, 0x90, 0xE8}, 0}));
}

bool FreeSpaceRepresentable(int64_t bytes) { return Factor(bytes, nullptr); }

std::string SimulatedDosName(const SimulatedMachine& m, const std::string& name) {
  if (name.empty()) return name;
  std::string full = Upper(name);
  if (full.size() < 2 || full[1] != ':')
    full = std::string(1, static_cast<char>('A' + m.Dos.CurrentDrive)) + ":" + full;
  if (full.size() < 3 || full[2] != '\\') full.insert(2, "\\");
  return full;
}

}  // namespace support
