/*
 * Runs queued thumbnail jobs one at a time on a single worker thread. AddBatch fills the pending
 * list and wakes the worker. Loop turns one pending entry into a ThumbnailJob whose done callback
 * wakes it, then on each wake completes a finished job or spends that job's budget. Given-up jobs
 * stay in abandoned_ until they end.
 */
#include "media/ThumbnailQueue.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <system_error>

namespace brisk {

ThumbnailQueue::ThumbnailQueue(EventLoop& loop, TargetId target, DetectorFactory factory,
                               ThumbnailTiming timing, Observer observer)
    : loop_(loop),
      target_(target),
      factory_(std::move(factory)),
      timing_(timing),
      observer_(std::move(observer)) {}

ThumbnailQueue::~ThumbnailQueue() {
  {
    std::lock_guard lock(wakeup_->mutex);
    wakeup_->stop = true;
  }
  wakeup_->cv.notify_all();
  {
    std::lock_guard lock(workerLock_);
    if (worker_.joinable()) {
      worker_.join();  // it gives up its running job on the way out
    }
  }
  // Given-up jobs were asked to stop; each is joined here.
  abandoned_.clear();
}

bool ThumbnailQueue::Add(const ThumbnailPaths& job) {
  return AddBatch({job}) == 1;
}

size_t ThumbnailQueue::AddBatch(const std::vector<ThumbnailPaths>& jobs) {
  size_t added = 0;
  {
    std::lock_guard lock(pendingLock_);
    for (const ThumbnailPaths& job : jobs) {
      std::error_code error;
      // Only an entry equal in both paths to one still pending is skipped. The same video with
      // another thumbnail path is not a duplicate, and entries the worker has already taken do not
      // count.
      if (job.video.empty() || !std::filesystem::exists(job.video, error) ||
          std::find(pending_.begin(), pending_.end(), job) != pending_.end()) {
        continue;
      }
      pending_.push_back(job);
      ++added;
    }
  }
  if (added > 0) {
    StartWorker();
    Wake();
  }
  return added;
}

bool ThumbnailQueue::TakePending(ThumbnailPaths* job) {
  std::lock_guard lock(pendingLock_);
  if (pending_.empty()) {
    return false;
  }
  *job = std::move(pending_.front());
  pending_.pop_front();
  return true;
}

bool ThumbnailQueue::TakeFinished(ThumbnailPaths* job) {
  std::lock_guard lock(finishedLock_);
  if (finished_.empty()) {
    return false;
  }
  *job = std::move(finished_.front());
  finished_.pop_front();
  return true;
}

int ThumbnailQueue::workersStarted() const {
  std::lock_guard lock(workerLock_);
  return workersStarted_;
}

bool ThumbnailQueue::HasPending() const {
  std::lock_guard lock(pendingLock_);
  return !pending_.empty();
}

void ThumbnailQueue::StartWorker() {
  std::lock_guard lock(workerLock_);
  if (worker_.joinable()) {
    return;
  }
  try {
    worker_ = std::thread([this] { Loop(); });
    ++workersStarted_;
  } catch (const std::system_error&) {
    // No thread now: the jobs stay pending for the next batch's try.
  }
}

void ThumbnailQueue::Wake() {
  {
    std::lock_guard lock(wakeup_->mutex);
    // generation is only ever bumped; the worker's wait predicate does not read it. The notify
    // therefore only ends a wait when stop, a pending entry or a finished job makes that predicate
    // true.
    ++wakeup_->generation;
  }
  wakeup_->cv.notify_all();
}

void ThumbnailQueue::Loop() {
  std::unique_ptr<ThumbnailJob> job;
  int budget = 0;
  for (;;) {
    bool timedOut = false;
    {
      std::unique_lock lock(wakeup_->mutex);
      // Only what the loop acts on ends a wait early: the stop, the running
      // job's end, or pending jobs while none runs. Waits that time out
      // while a job runs spend its budget.
      timedOut = !wakeup_->cv.wait_for(lock, std::chrono::milliseconds(timing_.tickMs), [&] {
        return wakeup_->stop || (job ? job->finished() : HasPending());
      });
      if (wakeup_->stop) {
        break;
      }
    }
    ReapAbandoned();
    // With no job running, a wake only starts the next job and resets the budget. The loop then
    // waits again, for the job's end or the next tick.
    if (!job) {
      ThumbnailPaths next;
      if (TakePending(&next)) {
        std::weak_ptr<Wakeup> wakeup = wakeup_;
        job = std::make_unique<ThumbnailJob>(std::move(next), factory_, [wakeup] {
          if (auto w = wakeup.lock()) {
            std::lock_guard lock(w->mutex);
            ++w->generation;
            w->cv.notify_all();
          }
        });
        budget = timing_.budgetTicks;
      }
      continue;
    }
    if (job->finished()) {
      Complete(*job);
      job.reset();
    } else if (timedOut && --budget <= 0) {
      Abandon(std::move(job));
    }
  }
  if (job) {
    Abandon(std::move(job));
  }
}

void ThumbnailQueue::Complete(const ThumbnailJob& job) {
  const HRESULT hr = job.result();
  // Only an S_OK result lands on the finished list. S_FALSE (missing video or stopped) and
  // failures still reach the observer and the posted message.
  if (hr == S_OK) {
    std::lock_guard lock(finishedLock_);
    finished_.push_back(job.paths());
  }
  if (observer_) {
    observer_(job.paths(), ThumbnailJobEnd::kFinished, hr);
  }
  // Fails quietly once the list window is gone.
  loop_.Post(target_, kMessage, 0, static_cast<intptr_t>(hr));
}

void ThumbnailQueue::Abandon(std::unique_ptr<ThumbnailJob> job) {
  job->RequestStop();
  const ThumbnailPaths paths = job->paths();
  // A job that ends within abandonWaitMs is destroyed right here, which joins its thread.
  // Otherwise it moves into abandoned_, which leaves job null, so the reset below does nothing.
  if (!job->WaitFinished(timing_.abandonWaitMs)) {
    abandoned_.push_back(std::move(job));  // ends on its own; joined later
  }
  job.reset();
  if (observer_) {
    observer_(paths, ThumbnailJobEnd::kAbandoned, E_ABORT);
  }
}

void ThumbnailQueue::ReapAbandoned() {
  std::erase_if(abandoned_, [](const std::unique_ptr<ThumbnailJob>& j) { return j->finished(); });
}

}  // namespace brisk
