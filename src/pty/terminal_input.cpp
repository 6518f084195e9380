#include "pty/terminal_input.h"

#include <string>
#include <vector>

#include "host/host_machine.h"
#include "os/clock.h"
#include "terminal/key_names.h"

namespace pty {

namespace {

// A token as it is routed: the key it names, or none, and its bytes. Tokens are collected
// before any is routed, so that whatever a key sets off cannot reach into the parser.
struct Routed {
  bool IsKey = false;
  terminal::KeyEvent Key;
  std::string Bytes;
};

// Esc [ 200 ~ or Esc [ 201 ~: the marks a terminal sends around pasted text.
bool IsPasteMark(const terminal::InputToken& token, uint16_t mark) {
  const terminal::ControlSequence* csi = token.Csi;
  return token.Kind == terminal::TokenKind::Csi && csi && csi->Final == '~' && csi->Marker == 0 &&
         csi->Intermediate == 0 && csi->Count == 1 && csi->Values[0][0] == mark;
}

void Route(const std::vector<Routed>& tokens, host::HostMachine& m, const ShellSink& toShell) {
  for (const Routed& token : tokens) {
    if (token.IsKey)
      m.RaiseKey(token.Key, token.Bytes);
    else if (!m.PopupRunning() && toShell)
      toShell(token.Bytes);
  }
}

// Collects the tokens; bytes of no key that follow each other travel together. Pasted text is
// no key.
terminal::TokenSink Collector(TerminalInput& input, std::vector<Routed>& tokens) {
  return [&input, &tokens](const terminal::InputToken& token) {
    if (IsPasteMark(token, 200)) input.InPaste = true;
    bool pasted = input.InPaste;
    if (IsPasteMark(token, 201)) input.InPaste = false;
    Routed routed;
    routed.IsKey = !pasted && NameKey(token, routed.Key);
    if (!routed.IsKey && !tokens.empty() && !tokens.back().IsKey) {
      tokens.back().Bytes.append(token.Bytes);
      return;
    }
    routed.Bytes.assign(token.Bytes);
    tokens.push_back(std::move(routed));
  };
}

bool IsPlainText(char ch) { return ch >= 0x20 && ch < 0x7F; }

// Bytes that name no key the handlers act on, behind the tokens collected so far.
void AddPlainText(std::vector<Routed>& tokens, std::string_view text) {
  if (tokens.empty() || tokens.back().IsKey) tokens.emplace_back();
  tokens.back().Bytes.append(text);
}

// Before new input: a paste whose end mark is long overdue has ended.
void EndStalePaste(TerminalInput& input) {
  long now = os::NowMs();
  if (input.InPaste && now - input.LastPasteMs > input.PasteIdleMs) input.InPaste = false;
}

void NotePaste(TerminalInput& input) {
  if (input.InPaste) input.LastPasteMs = os::NowMs();
}

}  // namespace

void RouteTerminalInput(TerminalInput& input, host::HostMachine& m, std::string_view bytes,
                        const ShellSink& toShell) {
  EndStalePaste(input);
  std::vector<Routed> tokens;
  terminal::TokenSink collect = Collector(input, tokens);
  // While no pop-up runs the handlers act on the hot key alone, which always has Alt or Ctrl
  // held: a run of printable ASCII that begins outside any token can hold no key they act on,
  // and goes to the shell as bytes, without a round through the keyboard interrupt each. Every
  // other byte, and a run that goes on a token in progress (Esc and a letter is Alt and that
  // letter), goes through the parser in order.
  // With interrupts off the keys wait to be raised, and the text behind them waits with them.
  bool interrupts = m.DisableInterrupts();
  m.RestoreInterrupts(interrupts);
  bool plainRuns = !m.PopupRunning() && interrupts;
  size_t at = 0;
  while (at < bytes.size()) {
    size_t end = at;
    if (plainRuns && !input.Tokens.Holding()) {
      while (end < bytes.size() && IsPlainText(bytes[end])) ++end;
      if (end > at) {
        AddPlainText(tokens, bytes.substr(at, end - at));
        at = end;
        continue;
      }
    }
    // Inside a token a byte at a time, so that the run after its end is found; else up to the
    // next printable byte.
    end = at + 1;
    if (!plainRuns) end = bytes.size();
    else if (!input.Tokens.Holding())
      while (end < bytes.size() && !IsPlainText(bytes[end])) ++end;
    terminal::ParseInput(input.Tokens, bytes.substr(at, end - at), collect);
    at = end;
  }
  NotePaste(input);
  Route(tokens, m, toShell);
}

void RouteHeldInput(TerminalInput& input, host::HostMachine& m, const ShellSink& toShell) {
  std::vector<Routed> tokens;
  terminal::FinishHeldInput(input.Tokens, Collector(input, tokens));
  NotePaste(input);
  Route(tokens, m, toShell);
}

}  // namespace pty
