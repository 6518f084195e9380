// A shared module loaded while the program runs (dlopen): opened by its path, its entry found
// by name, closed again. Failures are returned with the system's words.
#pragma once

#include <filesystem>
#include <string>

namespace platform::inline system {

// The module's handle; nullptr and why when it cannot be loaded.
void* OpenLoadableModule(const std::filesystem::path& path, std::string& why);
// The address of the named entry; nullptr and why when the module has none.
void* FindModuleEntry(void* module, const char* name, std::string& why);
void CloseLoadableModule(void* module);

}  // namespace platform::system
