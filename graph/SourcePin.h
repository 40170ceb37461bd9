#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "graph/OutputPin.h"

namespace brisk {

// A push output pin with its own streaming thread: while the filter is
// active the thread takes a buffer, asks FillBuffer to fill it and delivers
// it. FillBuffer returns S_OK to deliver, S_FALSE at the end of the stream
// (end of stream goes downstream and the thread ends), or a failure (the
// graph gets EC_ERRORABORT and the thread ends).
class SourcePin : public OutputPin {
 public:
  SourcePin(BaseFilter* filter, std::recursive_mutex& lock, std::string name);
  ~SourcePin() override;

  HRESULT Active() override;
  HRESULT Inactive() override;

 protected:
  virtual HRESULT FillBuffer(MediaSample* sample) = 0;
  // Called on the streaming thread before the first and after the last
  // FillBuffer of a run.
  virtual void OnThreadStart() {}
  virtual void OnThreadEnd() {}
  // True once Inactive asked the thread to end.
  bool StopRequested() const { return stop_; }
  // Waits up to ms; false when the thread is asked to end meanwhile.
  bool WaitUnlessStopped(int64_t ms);

 private:
  void ThreadMain();
  void Join();

  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::mutex waitLock_;
  std::condition_variable wake_;
};

}  // namespace brisk
