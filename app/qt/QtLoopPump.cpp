/*
 * Drives an EventLoop from Qt's loop. Its wakeup callback posts a queued Pump to this object. Each
 * Pump runs the pending work and then rearms a single-shot timer for the next deadline.
 */
#include "app/qt/QtLoopPump.h"

#include <QMetaObject>
#include <QPointer>
#include <algorithm>

namespace brisk {

QtLoopPump::QtLoopPump(EventLoop& loop, QObject* parent) : QObject(parent), loop_(loop) {
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, [this] { Pump(); });
  QPointer<QtLoopPump> self(this);
  // From any thread: schedule a pass on the GUI thread.
  loop_.SetWakeup([self] {
    // Checked both at wake time and on delivery, since the pump may be deleted in between.
    if (self) {
      QMetaObject::invokeMethod(
          self.data(),
          [self] {
            if (self) {
              self->Pump();
            }
          },
          Qt::QueuedConnection);
    }
  });
  QMetaObject::invokeMethod(
      this, [this] { Pump(); }, Qt::QueuedConnection);
}

QtLoopPump::~QtLoopPump() {
  loop_.SetWakeup(nullptr);
}

void QtLoopPump::Pump() {
  loop_.ProcessPending();
  ArmTimer();
}

void QtLoopPump::ArmTimer() {
  const uint64_t deadline = loop_.NextDeadlineMs();
  if (deadline == UINT64_MAX) {
    timer_.stop();
    return;
  }
  const uint64_t now = loop_.clock().MonotonicMs();
  const uint64_t wait = deadline > now ? deadline - now : 0;
  // Waits are capped at 60 s to fit the int. A deadline 90 s away fires after 60 s, and that Pump
  // rearms for the remaining 30 s.
  timer_.start(static_cast<int>(std::min<uint64_t>(wait, 60000)));
}

}  // namespace brisk
