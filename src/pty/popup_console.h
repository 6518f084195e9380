// The pop-up console: the kit's console while the program is resident. Its key reads go through
// the keyboard BIOS (16h) of the host machine, its wait raises 28h and then blocks until the host's
// next event; its frames are drawn by the renderer over the shell's screen (the terminal put into
// a known state first, the first frame drawn without clearing the screen, the shell's cells
// around the frame of a larger terminal drawn again from the mirror with each whole frame), or
// the notice while the terminal is too small, in which only Esc counts. The cursor's shape is left alone unless
// the shell set one. The host learns whether the last frame hides the cursor, to park it while
// the console waits (ParkCursor); the renderer never relies on where a hidden cursor stands, so
// the next frame places it as ever. After each pop-up the renderer's memory of the terminal is
// forgotten, so that the next pop-up draws whole.
#pragma once

#include "pty/pty_host.h"
#include "terminal/console.h"
#include "terminal/terminal_output.h"

namespace host {
class HostMachine;
}  // namespace host

namespace pty {

class PopupConsole : public terminal::Console {
 public:
  PopupConsole(Host& host, host::HostMachine& machine, const terminal::TerminalCaps& caps)
      : host_(host), machine_(machine), caps_(caps) {}

  terminal::VideoState DetectVideo() override;
  uint8_t AttributeAtStart() override { return 0x07; }
  void Present(const terminal::Frame& frame) override { Show(frame); }
  bool PollKey(const terminal::Frame& frame, terminal::KeyEvent& key) override;
  terminal::KeyEvent WaitKey(const terminal::Frame& frame) override;
  void Sleep(const terminal::Frame& frame, int milliseconds) override;
  void ToneOn(int) override { WriteHostTerminal(host_, "\a"); }
  void ToneOff() override {}
  os::DosDate Today() override { return os::LocalDate(); }

 private:
  terminal::KeyEvent Read();
  bool TooSmall() const;
  bool Counts(const terminal::KeyEvent& key) const;
  void Show(const terminal::Frame& frame);

  Host& host_;
  host::HostMachine& machine_;
  const terminal::TerminalCaps caps_;
  bool noticeShown_ = false;
  terminal::Frame shown_;
  int pen_ = -1;  // the attribute the terminal writes in after shown_ (see RenderFrame)
};

// A cell written through the video BIOS (the swap messages): shown on the terminal with the
// cells written with it, at the next ShowWrittenCells.
void ShowCellOnTerminal(Host& host, int column, int row, terminal::Cell cell);
// The cells written since the last time go to the terminal in one write, the cursor moved only
// where they do not follow each other, the colours only where they change. Called before the
// machine does DOS work (a swap takes time: its message must show), before anything else is
// written to the terminal, and before the host waits.
void ShowWrittenCells(Host& host);

}  // namespace pty
