#include "topics/search_engine.h"

#include <system_error>

#include "system/dos_files.h"
#include "system/loadable_module.h"
#include "system/program_layout.h"
#include "topics/search_module.h"
#include "topics/topic_text.h"

namespace topics {

namespace {

struct LoadedEngine {
  void* Module = nullptr;
  const SearchModule* Api = nullptr;
  void* Engine = nullptr;
};

LoadedEngine& TheEngine() {
  static LoadedEngine engine;
  return engine;
}

std::filesystem::path& ModulePathSet() {
  static std::filesystem::path path;
  return path;
}

std::filesystem::path ModulePath() {
  if (!ModulePathSet().empty()) return ModulePathSet();
  std::filesystem::path program = platform::ExecutablePath();
  std::filesystem::path beside = program.parent_path() / SearchModuleFile;
  std::error_code ec;
  if (std::filesystem::exists(beside, ec)) return beside;
  return program.parent_path().parent_path() / "lib" / "brixley" / SearchModuleFile;
}

// Loads the module and opens the index; false and why when either fails.
bool Load(std::string& why) {
  LoadedEngine& loaded = TheEngine();
  if (loaded.Engine) return true;
  auto index = platform::ResolveDosPath(TopicDosPath(SearchIndexFile));
  if (!index) {
    why = "the search index " + std::string(SearchIndexFile) + " is missing";
    return false;
  }
  std::filesystem::path path = ModulePath();
  std::string error;
  void* module = platform::OpenLoadableModule(path, error);
  if (!module) {
    why = "the search module cannot be loaded: " + error;
    return false;
  }
  void* entry = platform::FindModuleEntry(module, SearchModuleEntry, error);
  const SearchModule* api = entry ? reinterpret_cast<SearchModuleEntryFunction>(entry)() : nullptr;
  if (!api || api->Version != SearchModuleVersion) {
    why = "the search module " + path.string() + " is not this program's";
    platform::CloseLoadableModule(module);
    return false;
  }
  void* engine = api->Open(index->c_str(), &error);
  if (!engine) {
    why = "the search index cannot be read: " + error;
    platform::CloseLoadableModule(module);
    return false;
  }
  loaded = LoadedEngine{module, api, engine};
  return true;
}

}  // namespace

SearchResult Search(std::string_view text, SearchScope scope, size_t max) {
  SearchResult result;
  if (text.find_first_not_of(" \t") == std::string_view::npos) return result;
  if (!Load(result.Problem)) return result;
  const LoadedEngine& loaded = TheEngine();
  loaded.Api->Search(loaded.Engine, SearchRequest{std::string(text), scope, max}, result);
  return result;
}

bool SearchEngineLoaded() { return TheEngine().Engine != nullptr; }

void FreeSearchEngine() {
  LoadedEngine& loaded = TheEngine();
  if (!loaded.Engine) return;
  loaded.Api->Close(loaded.Engine);
  platform::CloseLoadableModule(loaded.Module);
  loaded = LoadedEngine{};
}

void SetSearchModulePath(const std::filesystem::path& path) { ModulePathSet() = path; }

}  // namespace topics
