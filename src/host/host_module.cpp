#include "host/host_module.h"

#include <unistd.h>

#include <charconv>

#include "host/host_machine.h"
#include "host/module_socket.h"
#include "host/resident_copies.h"
#include "machine/machine_services.h"

namespace host {

namespace {

constexpr size_t ModuleNameMax = 20;

std::string_view NextWord(std::string_view& text) {
  size_t space = text.find(' ');
  std::string_view word = text.substr(0, space);
  text = space == std::string_view::npos ? std::string_view{} : text.substr(space + 1);
  return word;
}

bool ValidName(std::string_view name) {
  if (name.empty() || name.size() > ModuleNameMax) return false;
  for (char c : name)
    if (c <= ' ' || c > '~') return false;
  return true;
}

// The unload entry of a record found in another process: the request, and its answer kept in
// the record.
void SendUnload(HostMachine& m) {
  std::string reply;
  m.Found.UnloadResult = 0;
  if (AskResidentModule(m.Places.SocketDirectory, UnloadRequest, reply) == AskResult::Answered &&
      reply == "unloaded 1")
    m.Found.UnloadResult = 1;
}

machine::ModuleRecord* LocalRecord(HostMachine& m) {
  machine::Regs r;
  r.AX = 0xF0F0;
  m.Raise(machine::vec::KeyboardBios, r);
  if (r.AX != 0x0F0F) return nullptr;
  return static_cast<machine::ModuleRecord*>(m.RecordAt(r.EsDi()));
}

}  // namespace

bool ParseModuleReply(std::string_view reply, std::string& name, uint16_t& tag, bool& entry) {
  if (NextWord(reply) != "module") return false;
  std::string_view nameWord = NextWord(reply), tagWord = NextWord(reply),
                   entryWord = NextWord(reply);
  if (!reply.empty() || !ValidName(nameWord) || (entryWord != "0" && entryWord != "1"))
    return false;
  auto [end, error] = std::from_chars(tagWord.data(), tagWord.data() + tagWord.size(), tag);
  if (error != std::errc{} || end != tagWord.data() + tagWord.size() || tagWord.empty())
    return false;
  name = nameWord;
  entry = entryWord == "1";
  return true;
}

void QueryResidentCopy(HostMachine& m, machine::Regs& r) {
  if (m.Places.SocketDirectory.empty()) return;
  std::string reply, name;
  uint16_t tag = 0;
  bool entry = false;
  if (AskResidentModule(m.Places.SocketDirectory, QueryRequest, reply) != AskResult::Answered ||
      !ParseModuleReply(reply, name, tag, entry)) {
    // Nothing resident: the registers stay as they were. A host that was killed left its
    // socket (removed by the ask) and its swap files behind: they go too.
    if (access(ModuleSocketPath(m.Places.SocketDirectory).c_str(), F_OK) != 0)
      RemoveStaleHostFiles(m.Places.SocketDirectory);
    return;
  }
  m.FoundName = name;
  m.Found = machine::ModuleRecord{};
  m.Found.Name = m.FoundName.c_str();
  m.Found.Tag = tag;
  if (entry) {
    // One routine of this machine serves each of its lookups.
    if (m.FoundUnloadEntry == machine::NullFar)
      m.FoundUnloadEntry = m.AddHandler([&m](machine::Regs&) { SendUnload(m); });
    m.Found.UnloadEntry = m.FoundUnloadEntry;
  }
  machine::FarPtr address = m.AddressOf(&m.Found);
  if (r.AX == 0xF0F0) {
    r.AX = 0x0F0F;
    r.ES = machine::FarSegment(address);
    r.DI = machine::FarOffset(address);
  } else {
    r.AX = 0x1F1F;
    m.PokeDword(machine::BiosInterApplication, address);
  }
}

std::string AnswerModuleRequest(HostMachine& m, std::string_view request, bool& unloaded) {
  unloaded = false;
  bool terminal = request == TerminalRequest;
  if (!terminal && request != QueryRequest && request != UnloadRequest) return {};
  machine::ModuleRecord* record = LocalRecord(m);
  // A copy whose record has gone (taken out of service) is the resident copy of no terminal.
  if (terminal)
    return record && record->Name
               ? TerminalReply(m.Links.ShellTerminalDevice(), m.Links.ShellTerminal())
               : TerminalReply(0, {});
  if (!record || !record->Name) return "none";
  if (request == QueryRequest)
    return "module " + std::string(record->Name) + " " + std::to_string(record->Tag) + " " +
           (record->UnloadEntry != machine::NullFar ? "1" : "0");
  // A pop-up that runs now cannot be interrupted by another: the unload is refused at once.
  if (record->UnloadEntry == machine::NullFar || m.PopupRunning()) return "unloaded 0";
  record->UnloadResult = 0;
  machine::Regs r;
  m.CallFar(record->UnloadEntry, r);
  if (record->UnloadResult != 1 && m.Links.UnloadWithoutImage())
    record->UnloadResult = 1;
  unloaded = record->UnloadResult == 1;
  return unloaded ? "unloaded 1" : "unloaded 0";
}

}  // namespace host
