// A session on the built reference: its data directory holds the packed topic files and the
// search index, and the search module is the one built beside the program.
#pragma once

#include <filesystem>

#include "state/program_image.h"
#include "support/session.h"
#include "topics/search_engine.h"

namespace testing_support {

struct ShippedSearch : Session {
  ShippedSearch() {
    InstallSettings();
    Run(state::LoadStartupSettings);
    Run(state::LoadSettings);
    state::Image().TitlePending = false;
    for (const auto& entry : std::filesystem::directory_iterator(BRIXDESK_DIR))
      if (entry.path().filename().string().rfind("BRIX", 0) == 0 && entry.is_regular_file())
        std::filesystem::copy_file(entry.path(), DataDir / entry.path().filename(),
                                   std::filesystem::copy_options::overwrite_existing);
    topics::SetSearchHelperPath(std::filesystem::path(BRIXDESK_DIR) / "brixsrch");
    topics::FreeSearchEngine();
  }
  ~ShippedSearch() { topics::FreeSearchEngine(); }
};

}  // namespace testing_support
