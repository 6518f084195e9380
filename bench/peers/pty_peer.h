// A program on a pseudo-terminal of the benchmark's own, read as fast as it writes (the fastest
// terminal there can be), with what it wrote counted and its tail kept for markers; and the
// peers the resident host is measured against (the shell directly, dtach, tmux), each started
// over the same login shell in the same directory and environment.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace peers {

double NowMs();

struct PtyPeer {
  std::string Name;
  pid_t Pid = -1;
  int Master = -1;
  size_t Bytes = 0;   // what it wrote since the last Take
  std::string Tail;   // the last bytes it wrote, without control sequences
  std::string Socket; // dtach's or tmux's
};

// Starts argv on a new pseudo-terminal of the given size, in the directory, with the environment
// (NAME=value) added. false when it cannot be started.
bool StartPeer(PtyPeer& peer, const std::vector<std::string>& argv, int rows, int columns,
               const std::string& directory, const std::vector<std::string>& environment);
void StopPeer(PtyPeer& peer);

// Reads what is there, waiting at most waitMs for the first byte; false when the peer has gone.
bool Pump(PtyPeer& peer, int waitMs);
// Reads until the text (without control sequences) ends with... holds the marker: the time it
// came, or -1 after boundMs.
double WaitForMarker(PtyPeer& peer, const std::string& marker, int boundMs);
// Reads until nothing has come for quietMs: the bytes that came.
size_t ReadUntilQuiet(PtyPeer& peer, int quietMs, int boundMs);
// Writes all of the bytes, reading what the peer writes meanwhile; false when it has gone.
bool WriteAll(PtyPeer& peer, const std::string& bytes);

// The CPU time, user and system, of a process and all its threads so far, in seconds (-1 when it
// cannot be read).
double CpuSeconds(pid_t pid);
// The proportional set size of a process, in KB (-1 when it cannot be read).
long PssKb(pid_t pid);

// The median and the spread (lowest and highest) of figures.
struct Spread {
  double Median = 0, Low = 0, High = 0;
};
Spread SpreadOf(std::vector<double> figures);

}  // namespace peers
