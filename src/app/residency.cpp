#include "app/residency.h"

#include <string>
#include <vector>

#include "app/popup_routine.h"
#include "machine/machine_calls.h"
#include "resident/going_resident.h"
#include "resident/popup_manager.h"
#include "resident/resident_module.h"
#include "resident/swap_store.h"
#include "screen/text_output.h"
#include "screen/window.h"
#include "state/program_image.h"
#include "state/settings.h"
#include "os/program_layout.h"

namespace app {

namespace {

constexpr const char* ModuleName = "Brixl";
constexpr const char* SwapFile1 = "C:\\DEZUDAV1.$$$";
constexpr const char* SwapFile2 = "C:\\DEZUDAV2.$$$";
constexpr uint16_t HeapReserveParagraphs = 2304;

// The line after "not loaded": where the copies run, if anywhere.
std::string CopiesElsewhere(CopyTerminals copyTerminals) {
  std::vector<std::string> terminals = copyTerminals ? copyTerminals() : std::vector<std::string>{};
  if (terminals.empty()) return {};
  std::string unload = os::ProgramCommand() + " /U";
  if (terminals.size() == 1)
    return "A resident copy runs in " + terminals[0] + ": enter " + unload + " there.";
  std::string list;
  for (const std::string& terminal : terminals) list += (list.empty() ? "" : ", ") + terminal;
  return "Resident copies run in " + list + ": enter " + unload + " in one of them.";
}

// A refusal: the install did not happen.
[[noreturn]] void EndWith(const StartLinks& links, const std::string& message) {
  screen::WriteLine(message);
  EndProgram(links, ExitFailed, state::EndKind::WithMessage);
}

// Where the swap store will be on disk, each swap file is made once and removed again, so that
// what would stop the first save (a directory of someone else's, a link in the way) refuses the
// install before it says it is done; the failed call's reason follows the message.
void CheckSwapFiles(const StartLinks& links, resident::Engine& e) {
  if (resident::ExpandedMemoryManagerPresent(e)) return;
  for (const char* file : {SwapFile1, SwapFile2}) {
    machine::DosResult made = machine::DosCreate(e.M, file, 0);
    if (!made.Ok) EndWith(links, "Error attempting to swap memory - program aborting");
    if (!machine::DosClose(e.M, made.Value).Ok || !machine::DosDelete(e.M, file).Ok)
      EndWith(links, "Error attempting to swap memory - program aborting");
  }
}

}  // namespace

void InstallResident(const StartLinks& links) {
  resident::Engine* engine = links.Engine;
  const std::string name = ModuleName;
  screen::ClearWindow();
  screen::WriteLine();
  screen::BrightText();
  screen::WriteLine("Brixley");
  screen::DimText();
  screen::WriteLine("An accounting reference at the press of a key.");
  screen::WriteLine();
  // ScreenSaveBuffer in the program's image is where the pop-up routine saves the screen.
  if (!engine) EndWith(links, "Error going resident");
  resident::Engine& e = *engine;
  if (resident::SideKickPresent(e))
    EndWith(links, "  Can not load " + name + " after SideKick has been loaded.");
  if (resident::ResidentModulePresent(e, name)) EndWith(links, name + " is already installed");
  if (!state::LoadSettings()) EndProgram(links, ExitFailed, state::EndKind::WithMessage);
  bool messages = false;
  if (!resident::ExtendedMemoryPresent(e))
    messages = !resident::ExpandedMemoryFits(e, resident::ProgramParagraphs(e));
  resident::SetSwapMessages(e, messages);
  uint8_t choice = state::Image().Settings.HotKeyChoice;
  if (choice >= 1 && choice <= 12 && !state::HotKeyCanArrive(choice))
    EndWith(links, "The hot key " + state::HotKeyNameText() +
            " cannot work here: no terminal reports Num Lock or Scroll Lock to a program. "
            "Choose another hot key with F5 (Utilities) in " + os::ProgramCommand() +
            " /S, then install again.");
  CheckSwapFiles(links, e);
  if (!resident::DefinePopupRoutine(e, state::Image().Derived.HotKeyWord, PopupRoutine))
    EndWith(links, "Error defining popup procedure");
  resident::EnablePopupHotKey(e);
  resident::PublishModule(e, name, resident::UnloadRequestHandler(e));
  screen::BrightText();
  screen::WriteLine(name + " is now installed, use   " + state::HotKeyNameText() + "   to activate.");
  screen::DimText();
  screen::WriteLine();
  const std::string drive = state::DriveLetterText();
  screen::WriteLine("To unload Brixley, enter " + name + "/U if " + drive + ":\\Brixdesk");
  screen::WriteLine("is on the path= statement in your autoexec.bat file, else, return ");
  screen::WriteLine("to subdirectory " + drive + ":\\Brixdesk first, then enter " + name + "/U.");
  screen::WriteLine("Here, enter " + os::ProgramCommand() + " /U in this terminal.");
  screen::WriteLine();
  if (resident::StayResidentSwapped(
          e, static_cast<uint16_t>(resident::ProgramParagraphs(e) + HeapReserveParagraphs), 0,
          SwapFile1, SwapFile2, true))
    return;
  EndWith(links, "Error going resident");
}

bool UnloadResident(resident::Engine* engine, CopyTerminals copyTerminals) {
  const std::string name = ModuleName;
  resident::ModuleRecord* record = engine ? resident::FindResidentModule(*engine, name) : nullptr;
  if (!record) {
    screen::WriteLine(name + " is not loaded, so it cannot be unloaded!");
    std::string elsewhere = CopiesElsewhere(copyTerminals);
    if (!elsewhere.empty()) screen::WriteLine(elsewhere);
    return false;
  }
  resident::ReleaseHookedVectors(*engine);
  resident::CallUnloadEntry(*engine, *record);
  bool gone = resident::UnloadSucceeded(*record);
  screen::WriteLine(gone ? name + " is now unloaded" : "Unable to unload " + name);
  return gone;
}

}  // namespace app
