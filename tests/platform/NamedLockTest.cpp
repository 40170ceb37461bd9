/*
 * Checks a named lock shared across threads and processes. Two NamedLock objects with one name on
 * the same thread both acquire it, and other threads are shut out until every hold is released. A
 * lock held by a process that was killed can be taken again by another process. Each name carries
 * the process id so that separate runs of the suite use separate locks.
 */
#include "platform/NamedLock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <thread>

namespace brisk {
namespace {

std::string UniqueName(const char* base) {
  return std::string(base) + "-" + std::to_string(::getpid());
}

TEST(NamedLockTest, RecursiveForTheHoldingThreadExclusiveForOthers) {
  const std::string name = UniqueName("recursive");
  NamedLock a(name);
  NamedLock b(name);
  ASSERT_TRUE(a.Wait(1000));
  ASSERT_TRUE(b.Wait(0));  // same thread, same name: recursive
  std::atomic<bool> other{true};
  std::thread([&] { other = NamedLock(name).Wait(20); }).join();
  EXPECT_FALSE(other.load());
  b.Release();
  std::thread([&] { other = NamedLock(name).Wait(20); }).join();
  EXPECT_FALSE(other.load());  // still held once
  a.Release();
  std::thread([&] {
    NamedLock lock(name);
    other = lock.Wait(1000);
    lock.Release();
  }).join();
  EXPECT_TRUE(other.load());
}

// A process that dies while holding the lock does not block the others.
TEST(NamedLockTest, SurvivesAHolderThatDied) {
  const std::string name = UniqueName("crash");
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  // The child takes the lock, reports through the pipe whether it got it, and then blocks in pause
  // so that the lock stays held until the parent kills it.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    NamedLock lock(name);
    char ok = lock.Wait(1000) ? 1 : 0;
    (void)!write(ready[1], &ok, 1);
    pause();  // holds the lock until killed
    _exit(0);
  }
  char ok = 0;
  ASSERT_EQ(read(ready[0], &ok, 1), 1);
  ASSERT_EQ(ok, 1);
  NamedLock lock(name);
  // While the child is alive, a 50 ms wait must fail. After SIGKILL and waitpid, the same object
  // must acquire the lock.
  EXPECT_FALSE(lock.Wait(50));
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  EXPECT_TRUE(lock.Wait(1000));
  lock.Release();
  close(ready[0]);
  close(ready[1]);
}

}  // namespace
}  // namespace brisk
