#include "support/simulated_devices.h"

#include "machine/machine_calls.h"
#include "machine/machine_services.h"
#include "support/simulated_machine.h"

namespace support {

namespace {

constexpr uint32_t PageBytes = 16384;
constexpr int TextRows = 25;

void Video(SimulatedMachine& m, machine::Regs& r) {
  m.ServiceWork(machine::vec::Video);
  SimVideoState& v = m.Video;
  bool text = machine::TextMode(v.Mode);
  int columns = VideoColumns(v.Mode);
  switch (r.AH()) {
    case 0x00:
      VideoSetModeDirect(m, r.AL());
      return;
    case 0x02:
      v.CursorRow = r.DH();
      v.CursorColumn = r.DL();
      return;
    case 0x03:
      r.SetDH(v.CursorRow);
      r.SetDL(v.CursorColumn);
      r.CX = v.CursorShape;
      return;
    case 0x08:
      if (!text) {
        r.AX = 0;
        return;
      }
      r.SetAL(m.PeekByte(TextCellLinear(m, v.CursorColumn, v.CursorRow)));
      r.SetAH(m.PeekByte(TextCellLinear(m, v.CursorColumn, v.CursorRow) + 1));
      return;
    case 0x09: {
      if (!text) return;
      int cell = v.CursorRow * columns + v.CursorColumn;
      for (int i = 0; i < r.CX && cell + i < columns * TextRows; ++i) {
        uint32_t at = TextCellLinear(m, (cell + i) % columns, (cell + i) / columns);
        m.PokeByte(at, r.AL());
        m.PokeByte(at + 1, r.BL());
      }
      return;
    }
    case 0x0F:
      r.SetAL(v.Mode);
      r.SetAH(static_cast<uint8_t>(columns));
      r.SetBH(v.Page);
      return;
    default:
      return;
  }
}

void WriteBack(SimulatedMachine& m, int physical) {
  SimEmsMapping& map = m.Ems.Physical[physical];
  auto it = m.Ems.Handles.find(static_cast<uint16_t>(map.Handle));
  if (map.Handle < 0 || it == m.Ems.Handles.end()) return;
  m.ReadMemory(machine::Linear(m.Ems.FrameSegment, 0) + physical * PageBytes, it->second[map.Page]);
}

void Load(SimulatedMachine& m, int physical, SimEmsMapping map) {
  auto it = m.Ems.Handles.find(static_cast<uint16_t>(map.Handle));
  if (map.Handle >= 0 && it != m.Ems.Handles.end())
    m.WriteMemory(machine::Linear(m.Ems.FrameSegment, 0) + physical * PageBytes,
                  it->second[map.Page]);
  m.Ems.Physical[physical] = map;
}

uint16_t FreePages(const SimEmsState& ems) {
  size_t used = 0;
  for (const auto& [handle, pages] : ems.Handles) used += pages.size();
  return static_cast<uint16_t>(ems.TotalPages - used);
}

uint8_t Map(SimulatedMachine& m, machine::Regs& r) {
  SimEmsState& ems = m.Ems;
  ++ems.Maps;
  if (ems.FailMapAt == 0) {
    if (!ems.KeepFailing) ems.FailMapAt = -1;
    return 0x80;
  }
  if (ems.FailMapAt > 0) --ems.FailMapAt;
  auto it = ems.Handles.find(r.DX);
  if (it == ems.Handles.end()) return 0x83;
  if (r.AL() > 3) return 0x8B;
  if (r.BX >= it->second.size()) return 0x8A;
  WriteBack(m, r.AL());
  Load(m, r.AL(), {static_cast<int>(r.DX), static_cast<int>(r.BX)});
  return 0;
}

uint8_t Ems(SimulatedMachine& m, machine::Regs& r) {
  SimEmsState& ems = m.Ems;
  switch (r.AH()) {
    case 0x40:
      return 0;
    case 0x41:
      r.BX = ems.FrameSegment;
      return 0;
    case 0x42:
      r.BX = FreePages(ems);
      r.DX = ems.TotalPages;
      return 0;
    case 0x43:
      if (ems.FailAllocate || r.BX > FreePages(ems)) return 0x88;
      if (r.BX == 0) return 0x89;
      r.DX = ems.NextHandle++;
      ems.Handles[r.DX] = std::vector<std::vector<uint8_t>>(r.BX, std::vector<uint8_t>(PageBytes));
      return 0;
    case 0x44:
      return Map(m, r);
    case 0x45:
      if (!ems.Handles.count(r.DX)) return 0x83;
      for (SimEmsMapping& map : ems.Physical)
        if (map.Handle == r.DX) map = {};
      ems.Handles.erase(r.DX);
      ems.SavedMaps.erase(r.DX);
      return 0;
    case 0x47:
      if (ems.FailSaveMap) return 0x8C;
      if (ems.SavedMaps.count(r.DX)) return 0x8D;
      ems.SavedMaps[r.DX] = ems.Physical;
      return 0;
    case 0x48: {
      auto it = ems.SavedMaps.find(r.DX);
      if (it == ems.SavedMaps.end()) return 0x8E;
      for (int p = 0; p < 4; ++p) {
        WriteBack(m, p);
        Load(m, p, it->second[p]);
      }
      ems.SavedMaps.erase(it);
      return 0;
    }
    default:
      return 0x84;
  }
}

}  // namespace

void InstallSimulatedDevices(SimulatedMachine& m) {
  m.SetVector(machine::vec::Video,
              m.AddHandler([&m](machine::Regs& r) { Video(m, r); }, {{0xFB}, 0}));
  machine::FarPtr xmsEntry = m.AddHandler([](machine::Regs& r) { r.AX = 0; }, {{0xEB, 0x03}, 0});
  m.SetVector(machine::vec::Multiplex, m.AddHandler(
                                  [&m, xmsEntry](machine::Regs& r) {
                                    if (!m.ExtendedMemoryDriver) return;
                                    if (r.AX == 0x4300) r.SetAL(0x80);
                                    if (r.AX == 0x4310) {
                                      r.ES = machine::FarSegment(xmsEntry);
                                      r.BX = machine::FarOffset(xmsEntry);
                                    }
                                  },
                                  {{0xFB}, 0}));
  VideoSetModeDirect(m, 3);
}

void SimulatedEmsCall(SimulatedMachine& m, machine::Regs& r) { r.SetAH(Ems(m, r)); }

void SimulatedMouseCall(SimulatedMachine& m, machine::Regs& r) {
  SimMouseState& mouse = m.Mouse;
  switch (r.AX) {
    case 0x00:
      r.AX = 0xFFFF;
      r.BX = 2;
      mouse = {true, -1, 0, machine::NullFar};
      return;
    case 0x01:
      if (mouse.CursorLevel < 0) ++mouse.CursorLevel;
      return;
    case 0x02:
      --mouse.CursorLevel;
      return;
    case 0x14: {
      uint16_t oldMask = mouse.Mask;
      machine::FarPtr oldHandler = mouse.Handler;
      mouse.Mask = r.CX;
      mouse.Handler = r.EsDx();
      r.CX = oldMask;
      r.ES = machine::FarSegment(oldHandler);
      r.DX = machine::FarOffset(oldHandler);
      return;
    }
    default:
      return;
  }
}

uint8_t VideoColumns(uint8_t mode) {
  switch (mode) {
    case 0:
    case 1:
    case 4:
    case 5:
    case 0x0D:
      return 40;
    default:
      return 80;
  }
}

uint32_t TextCellLinear(const SimulatedMachine& m, int column, int row) {
  uint16_t segment = m.Video.Mode == 7 ? 0xB000 : 0xB800;
  return machine::Linear(segment, 0) +
         static_cast<uint32_t>((row * VideoColumns(m.Video.Mode) + column) * 2);
}

void VideoSetModeDirect(SimulatedMachine& m, uint8_t mode) {
  m.Video.Mode = mode;
  m.Video.CursorRow = m.Video.CursorColumn = 0;
  if (!machine::TextMode(mode)) return;
  for (int row = 0; row < TextRows; ++row)
    for (int column = 0; column < VideoColumns(mode); ++column) {
      m.PokeByte(TextCellLinear(m, column, row), ' ');
      m.PokeByte(TextCellLinear(m, column, row) + 1, 0x07);
    }
}

std::vector<uint8_t> SimulatedExpandedPage(SimulatedMachine& m, uint16_t handle, uint16_t page) {
  for (int p = 0; p < 4; ++p)
    if (m.Ems.Physical[p] == SimEmsMapping{handle, page}) {
      std::vector<uint8_t> bytes(PageBytes);
      m.ReadMemory(machine::Linear(m.Ems.FrameSegment, 0) + p * PageBytes, bytes);
      return bytes;
    }
  return m.Ems.Handles.at(handle).at(page);
}

}  // namespace support
