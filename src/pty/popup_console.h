// The pop-up console: the kit's console while the program is resident. Its key reads go through
// the keyboard BIOS (16h) of the host machine, its wait raises 28h and then blocks until the host's
// next event; its frames are drawn by the renderer over the shell's screen (the terminal put into
// a known state first, the first frame drawn without clearing the screen, the shell's cells
// around the frame of a larger terminal drawn again from the mirror with each whole frame), or
// the notice while the terminal is too small, in which only Esc counts. The cursor's shape is left alone unless
// the shell set one. After each pop-up the renderer's memory of the terminal is forgotten, so
// that the next pop-up draws whole.
#pragma once

#include "pty/pty_host.h"
#include "terminal/console.h"
#include "terminal/terminal_output.h"

namespace platform::inline host {
class HostMachine;
}  // namespace platform::host

namespace platform::inline pty {

class PopupConsole : public Console {
 public:
  PopupConsole(Host& host, HostMachine& machine, const TerminalCaps& caps)
      : host_(host), machine_(machine), caps_(caps) {}

  VideoState DetectVideo() override;
  uint8_t AttributeAtStart() override { return 0x07; }
  void Present(const Frame& frame) override { Show(frame); }
  bool PollKey(const Frame& frame, KeyEvent& key) override;
  KeyEvent WaitKey(const Frame& frame) override;
  void Sleep(const Frame& frame, int milliseconds) override;
  void ToneOn(int) override { WriteHostTerminal(host_, "\a"); }
  void ToneOff() override {}
  DosDate Today() override { return LocalDate(); }

 private:
  KeyEvent Read();
  bool TooSmall() const;
  bool Counts(const KeyEvent& key) const;
  void Show(const Frame& frame);

  Host& host_;
  HostMachine& machine_;
  const TerminalCaps caps_;
  bool noticeShown_ = false;
  Frame shown_;
  int pen_ = -1;  // the attribute the terminal writes in after shown_ (see RenderFrame)
};

// A cell written through the video BIOS (the swap messages): shown on the terminal with the
// cells written with it, at the next ShowWrittenCells.
void ShowCellOnTerminal(Host& host, int column, int row, Cell cell);
// The cells written since the last time go to the terminal in one write, the cursor moved only
// where they do not follow each other, the colours only where they change. Called before the
// machine does DOS work (a swap takes time: its message must show), before anything else is
// written to the terminal, and before the host waits.
void ShowWrittenCells(Host& host);

}  // namespace platform::pty
