// The host's whole input routing on any bytes, in reads of any sizes (the first byte chooses
// them and whether a pop-up runs), with the residency engine's hot key (Alt + Home) defined:
// while no pop-up runs the shell gets every byte in order less the hot key's own (outside a
// bracketed paste); while one runs it gets nothing.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "host/host_machine.h"
#include "pty/terminal_input.h"
#include "resident/engine.h"
#include "resident/popup_manager.h"
#include "resident/program_data.h"
#include "terminal/key_names.h"

namespace {

constexpr uint16_t AltHomeWord = 0x0847;

bool IsPasteMark(const terminal::InputToken& token, uint16_t mark) {
  return token.Kind == terminal::TokenKind::Csi && token.Csi->Final == '~' &&
         token.Csi->Count == 1 && token.Csi->Values[0][0] == mark;
}

// The bytes the shell must get: those of every token but the hot key's, except that inside a
// bracketed paste the hot key's bytes are pasted text too. Fed the same reads and waits.
struct Model {
  terminal::EscapeParser Parser{"xterm"};
  std::string Expected;
  bool Pasted = false;

  terminal::TokenSink Sink() {
    return [this](const terminal::InputToken& token) {
      if (IsPasteMark(token, 200)) Pasted = true;
      bool inPaste = Pasted;
      if (IsPasteMark(token, 201)) Pasted = false;
      terminal::KeyEvent key;
      if (!inPaste && terminal::NameKey(token, key) && key == terminal::KeyEvent{0, 0x47, 0x08})
        return;
      Expected.append(token.Bytes);
    };
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  bool popup = data[0] & 1;
  unsigned seed = data[0] >> 1;
  std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

  std::vector<uint8_t> image(4096);
  resident::ProgramData programData;
  std::string shell;
  struct ShellLinks : host::HostLinks {
    explicit ShellLinks(std::string& to) : Shell(to) {}
    void SendToShell(std::string_view b) override { Shell.append(b); }
    std::string& Shell;
  } links{shell};
  host::HostMachine machine(image, links);
  resident::Engine engine(machine, programData);
  resident::StartEngine(engine);
  if (!resident::DefinePopupRoutine(engine, AltHomeWord, [] {})) std::abort();
  resident::EnablePopupHotKey(engine);
  machine.Dos.Resident = popup;  // the program's own PSP is current: a pop-up runs

  pty::TerminalInput input("xterm");
  Model model;
  terminal::TokenSink modelSink = model.Sink();
  auto toShell = [&shell](std::string_view b) { shell.append(b); };
  while (!bytes.empty()) {
    seed = seed * 1103515245u + 12345u;
    size_t piece = 1 + (seed >> 16) % 64;
    if (piece > bytes.size()) piece = bytes.size();
    pty::RouteTerminalInput(input, machine, bytes.substr(0, piece), toShell);
    terminal::ParseInput(model.Parser, bytes.substr(0, piece), modelSink);
    bytes.remove_prefix(piece);
    if ((seed >> 8) % 4 == 0) {  // the wait runs out between two reads
      pty::RouteHeldInput(input, machine, toShell);
      terminal::FinishHeldInput(model.Parser, modelSink);
    }
  }
  pty::RouteHeldInput(input, machine, toShell);
  terminal::FinishHeldInput(model.Parser, modelSink);
  if (input.Tokens.Holding()) std::abort();
  if (popup ? !shell.empty() : shell != model.Expected) std::abort();
  return 0;
}
