#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "media/ThumbnailJob.h"
#include "platform/EventLoop.h"

namespace brisk {

// How the queue's worker paces its jobs.
struct ThumbnailTiming {
  uint32_t tickMs = 150;         // one wait of the worker
  int budgetTicks = 30;          // waits a job may take before it is given up
  uint32_t abandonWaitMs = 500;  // how long a given-up job is waited for
};

// How a job ended, for the queue's observer.
enum class ThumbnailJobEnd { kFinished, kAbandoned };

// The browser's background thumbnail maker: a pending and a finished list,
// each under its own lock, and a worker thread that runs one job at a time.
// When a job ends the worker puts it on the finished list if its result is 0
// and posts kMessage (lparam = the result) to the target; a job that runs
// past its budget is asked to stop, waited for a short while and left to end
// on its own, with nothing posted. The worker starts with the first batch of
// jobs; the destructor gives up a running job and joins every thread.
class ThumbnailQueue {
 public:
  static constexpr uint32_t kMessage = 0x0801;
  // Called on the worker thread when a job ends (diagnostics and tests),
  // before its notification is posted.
  using Observer = std::function<void(const ThumbnailPaths&, ThumbnailJobEnd, HRESULT)>;

  ThumbnailQueue(EventLoop& loop, TargetId target, DetectorFactory factory,
                 ThumbnailTiming timing = {}, Observer observer = {});
  ~ThumbnailQueue();
  ThumbnailQueue(const ThumbnailQueue&) = delete;
  ThumbnailQueue& operator=(const ThumbnailQueue&) = delete;

  // Appends a pending job when its video exists (and it is not pending
  // already); true when it was appended.
  bool Add(const ThumbnailPaths& job);
  // Appends the batch at once (the worker sees all of it or none) and starts
  // the worker if it is not running yet; the number appended.
  size_t AddBatch(const std::vector<ThumbnailPaths>& jobs);
  // The oldest entry, removed; false when the list is empty.
  bool TakePending(ThumbnailPaths* job);
  bool TakeFinished(ThumbnailPaths* job);

  // How many worker threads this queue has started (never more than one).
  int workersStarted() const;

 private:
  void StartWorker();
  void Loop();
  bool HasPending() const;
  // The job has ended: finished list, notification, observer.
  void Complete(const ThumbnailJob& job);
  void Abandon(std::unique_ptr<ThumbnailJob> job);
  void ReapAbandoned();
  void Wake();

  EventLoop& loop_;
  const TargetId target_;
  const DetectorFactory factory_;
  const ThumbnailTiming timing_;
  const Observer observer_;

  mutable std::mutex pendingLock_;
  std::deque<ThumbnailPaths> pending_;
  mutable std::mutex finishedLock_;
  std::deque<ThumbnailPaths> finished_;

  // The worker's wake-ups: stop, new jobs, a job's end. Shared with the job
  // threads, which may outlive a wait for them.
  struct Wakeup {
    std::mutex mutex;
    std::condition_variable cv;
    uint64_t generation = 0;
    bool stop = false;
  };
  std::shared_ptr<Wakeup> wakeup_ = std::make_shared<Wakeup>();

  mutable std::mutex workerLock_;  // starting the worker
  std::thread worker_;
  int workersStarted_ = 0;
  // Given-up jobs still running; the worker's own until it is joined.
  std::vector<std::unique_ptr<ThumbnailJob>> abandoned_;
};

}  // namespace brisk
