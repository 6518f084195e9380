// The module query and the unload request across processes. A copy that looks for the resident
// one asks over the module socket and gets a local record whose unload entry sends the unload
// request; the resident host answers a request by raising the query in its own machine and, for
// an unload, calling the unload entry of its record at that safe moment.
#pragma once

#include <string>
#include <string_view>

#include "machine/machine.h"

namespace host {

class HostMachine;

// The requests of the socket, and the replies that carry a record or an unload result.
constexpr std::string_view QueryRequest = "query";
constexpr std::string_view UnloadRequest = "unload";

// The bottom of 16h for AX F0F0h / E0E0h: when a resident copy answers, the registers as a
// published copy would leave them, with the local record.
void QueryResidentCopy(HostMachine& m, machine::Regs& r);

// The resident side: the reply to one request (already checked as a short printable line): the
// record, the unload's result, or the terminal the copy hosts (resident_copies.h);
// empty when the request is malformed and is refused without effect. Unloaded is set when the
// resident copy removed itself.
std::string AnswerModuleRequest(HostMachine& m, std::string_view request, bool& unloaded);

// Parses a record reply ("module <name> <tag> <unload entry 0|1>"); false when malformed.
bool ParseModuleReply(std::string_view reply, std::string& name, uint16_t& tag, bool& entry);

}  // namespace host
