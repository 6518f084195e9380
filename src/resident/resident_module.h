// The resident module: the record by which a resident copy publishes itself, the keyboard-BIOS
// query (16h, AX F0F0h or E0E0h) through which another copy finds the newest record, the unload
// request that runs inside the resident copy as a pop-up, and the exit handler that keeps the
// manager consistent whenever the program ends.
#pragma once

#include <string_view>

#include "resident/engine.h"

namespace resident {

// Answers the module query when this copy is published (the 16h handler calls it first).
bool AnswerModuleQuery(Engine& e, machine::Regs& r);
// The newest published record, through the query; the inter-application area is kept intact.
ModuleRecord* QueryNewestModule(Engine& e);
ModuleRecord* FindResidentModule(Engine& e, std::string_view name);
bool ResidentModulePresent(Engine& e, std::string_view name);
void PublishModule(Engine& e, std::string_view name, Routine handler);
// The far call into the resident copy through the record's unload entry.
void CallUnloadEntry(Engine& e, const ModuleRecord& record);
bool UnloadSucceeded(const ModuleRecord& record);

// The manager's unload routine, as PublishModule takes it.
Routine UnloadRequestHandler(Engine& e);
bool UnloadSelf(Engine& e);
bool CanUnload(Engine& e);
void UnlinkModuleRecord(Engine& e);
// The manager's part of the program's end. Inside a pop-up the end is the pop-up's only: the copy
// unloads itself, or is taken out of service after the pop-up, and the pop-up ends as if its
// routine had returned (PopupEnds).
machine::ProgramExit ManagerExitHandler(Engine& e);

}  // namespace resident
