// Where a resident copy can be found: a Unix-domain socket in a directory of the user's own
// (mode 0700, under XDG_RUNTIME_DIR, else /tmp/brixley-<uid>). A request is one short line; the
// resident side answers only peers of its own user and refuses anything malformed, and serves
// its clients without ever waiting on one, each as soon as its request is complete.
#pragma once

#include <poll.h>
#include <sys/types.h>

#include <functional>
#include <vector>

#include <string>
#include <string_view>

namespace host {

constexpr size_t MaxRequestBytes = 64;

// Where the socket's directory is: under the user's runtime directory (which must then be the
// user's own and private too), else a directory of the user's under /tmp.
struct ModuleSocketPlace {
  std::string Parent;  // checked as the user's private directory too; empty: none
  std::string Directory;
};
ModuleSocketPlace ChooseModuleSocketDirectory();
// The socket directory, made or checked: a directory of the user's own, not a link, mode 0700.
// false with a message naming the directory and what is wrong with it. Each resident copy has a
// directory of its own inside it (resident_copies.h).
bool ModuleSocketDirectory(std::string& directory, std::string& error);
// A directory made when missing and checked as the user's own and private, the same way.
bool MakePrivateDirectory(const std::string& directory, std::string& error);
std::string ModuleSocketPath(const std::string& directory);

// The server never waits on a client: every connection waiting is taken at once, each client has
// a short deadline to send its request and take its reply, and at most MaxModuleClients are held;
// a new one beyond that takes the place of the oldest (which has had the longest to ask).
constexpr int ModuleClientDeadlineMs = 1000;
constexpr size_t MaxModuleClients = 64;

struct ModuleClient {
  int Fd = -1;
  long Deadline = 0;     // monotonic milliseconds
  std::string Received;  // the request so far
  std::string Reply;     // the answer still to send
  bool Answered = false;
};

class ModuleServer {
 public:
  // The reply to one request, a short printable line without its line end; empty: refused
  // (the connection is closed without an answer).
  using Answer = std::function<std::string(std::string_view request)>;

  ModuleServer();
  ~ModuleServer();
  ModuleServer(const ModuleServer&) = delete;
  ModuleServer& operator=(const ModuleServer&) = delete;

  // Binds the socket; false when another copy answers there or a call fails. A stale socket
  // (nobody answers) is removed first.
  bool Listen(const std::string& directory, std::string& error);
  bool Listening() const { return fd_ >= 0; }
  // Appends what to wait for: the listening socket and each client's socket.
  void AddPollFds(std::vector<pollfd>& fds) const;
  // Milliseconds until the earliest client deadline; -1 when no client is served.
  int MsToDeadline(long now) const;
  // Without ever blocking: takes the waiting connections of the allowed user, reads every
  // client's request, answers each complete one, sends the replies, and drops clients past
  // their deadline or with a malformed request.
  void Serve(long now, const Answer& answer);
  // Stops listening and removes the socket; replies already given still go out.
  void Close();
  size_t Clients() const { return clients_.size(); }

  uid_t AllowedUid;  // the user whose requests are answered (the process's own)

 private:
  void Take(long now);
  // false when the client is done with (answered, refused, gone or late).
  bool Progress(ModuleClient& client, long now, const Answer& answer);

  int fd_ = -1;
  std::string path_;
  std::vector<ModuleClient> clients_;
  bool serving_ = false;
};

enum class AskResult { Answered, NotLoaded };

// Asks the resident copy; NotLoaded when nothing answers within the time (a stale socket is
// removed). An unload may take the copy a while (it swaps its image in and out); a question that
// needs nothing of its image is answered at once.
constexpr int ModuleReplyTimeoutMs = 10000;
AskResult AskResidentModule(const std::string& directory, std::string_view request,
                            std::string& reply, int timeoutMs = ModuleReplyTimeoutMs);

// The list of the swap files a resident host keeps beside its socket, so that what a killed host
// left behind can be removed.
std::string StaleListPath(const std::string& socketDirectory);
// Writes the list; false when it cannot be written.
bool WriteStaleList(const std::string& socketDirectory, const std::vector<std::string>& files);
// A host that ends: its list is removed, and its directory once nothing else is left in it.
void ClearCopyDirectory(const std::string& socketDirectory);
// The files a resident host left behind when it was killed: the listed swap files (plain files
// of the user only) and the list itself. Called when no resident copy answers.
void RemoveStaleHostFiles(const std::string& socketDirectory);

}  // namespace host
