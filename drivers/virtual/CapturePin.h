#pragma once

#include <string>

#include "graph/SourcePin.h"

namespace brisk {

class VirtualCaptureFilter;

// What the capture filter's output pins share: their pin category, and the
// wait that turns a sample's media time into its delivery time. A live source
// delivers only while its filter runs, and (when paced) not before the graph
// clock reaches the sample's time; while the box is unplugged nothing comes.
class CapturePin : public SourcePin {
 public:
  CapturePin(VirtualCaptureFilter* filter, std::string name, const Guid& category);

  Guid Category() const override { return category_; }

 protected:
  VirtualCaptureFilter& owner() const { return *owner_; }
  // Waits until the sample at media time t may go, or until Interrupted()
  // says the pin has something to do first. False when the pin is stopping.
  bool WaitForMediaTime(REFERENCE_TIME t);
  // Checked while the filter is paused: true ends the wait early.
  virtual bool Interrupted() const { return false; }
  // True for a pin that ends its stream when the box goes away: the wait
  // then returns at once and the pin closes its stream.
  virtual bool EndsOnDeviceLoss() const { return false; }
  // True when the stream is to end before media time t.
  bool PastLimit(REFERENCE_TIME t) const;

 private:
  VirtualCaptureFilter* owner_;
  Guid category_;
};

}  // namespace brisk
