#pragma once

#include <QObject>
#include <QTimer>

#include "platform/EventLoop.h"

namespace brisk {

// Runs the program's event loop inside Qt's: posted messages are delivered
// on the GUI thread as soon as they are queued (also inside a modal
// dialog's loop), and the next timer deadline is waited for with a Qt timer.
class QtLoopPump : public QObject {
 public:
  explicit QtLoopPump(EventLoop& loop, QObject* parent = nullptr);
  ~QtLoopPump() override;

 private:
  void Pump();
  void ArmTimer();

  EventLoop& loop_;
  QTimer timer_;
};

}  // namespace brisk
