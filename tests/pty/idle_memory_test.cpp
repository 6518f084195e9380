// Giving back the pages of code and constants while the host waits: the program runs on after
// the wait exactly as before (relocated data, virtual calls, constant tables, the heap).
#include "pty/idle_memory.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace {

struct Shape {
  virtual ~Shape() = default;
  virtual int Sides() const = 0;
};
struct Square : Shape {
  int Sides() const override { return 4; }
};

TEST(IdleMemory, TheProgramRunsOnAfterItsPagesWentBack) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  ASSERT_EQ(write(fds[1], "x", 1), 1);
  std::map<std::string, int> before = {{"debit", 1}, {"credit", 2}};
  std::unique_ptr<Shape> shape = std::make_unique<Square>();
  for (int round = 0; round < 3; ++round) {
    pollfd wait{fds[0], POLLIN, 0};
    ASSERT_EQ(pty::PollAfterRelease(&wait, 1), 1);
    EXPECT_TRUE(wait.revents & POLLIN);
    EXPECT_EQ(shape->Sides(), 4);
    EXPECT_EQ(before.at("credit"), 2);
    std::function<std::string(int)> name = [](int n) { return "line " + std::to_string(n); };
    EXPECT_EQ(name(round), "line " + std::to_string(round));
  }
  close(fds[0]);
  close(fds[1]);
}

}  // namespace
