#include "system/loadable_module.h"

#include <dlfcn.h>

namespace platform::inline system {

namespace {

std::string LastError() {
  const char* text = dlerror();
  return text ? text : "unknown error";
}

}  // namespace

void* OpenLoadableModule(const std::filesystem::path& path, std::string& why) {
  // Local symbols: what the module brings (its library's names) stays its own.
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) why = LastError();
  return module;
}

void* FindModuleEntry(void* module, const char* name, std::string& why) {
  dlerror();
  void* entry = dlsym(module, name);
  if (!entry) why = LastError();
  return entry;
}

void CloseLoadableModule(void* module) {
  if (module) dlclose(module);
}

}  // namespace platform::system
