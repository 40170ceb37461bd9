#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "components/ComponentInterfaces.h"
#include "graph/ClassRegistry.h"
#include "graph/FilterGraph.h"
#include "media/PlaybackEngine.h"
#include "media/StreamKind.h"
#include "media/TrickWorker.h"
#include "platform/EventLoop.h"

namespace brisk {

// Plays a recording (MPEG-1 and MPEG-2 streams, AVI, audio files) on a
// graph of its own: the file source, the splitter and decoders chosen by
// the stream kind, and a still-capture filter so stills can be taken while
// it plays. Trick play pauses the graph and lets a worker thread move the
// position in small jumps.
//
// Calls come from the view's thread. The trick worker seeks from its own
// thread; every seeking call on either thread holds the player lock.
// Graph events reach the view as message kGraphEventMessage, the end of
// trick play as kTrickEndMessage (wparam 1).
class Player final : public PlaybackEngine, private TrickTarget {
 public:
  static constexpr uint32_t kTrickEndMessage = 1814;
  static constexpr uint32_t kGraphEventMessage = 1815;
  // Child window with clipped siblings.
  static constexpr uint32_t kVideoWindowStyle = 0x44000000;

  explicit Player(ClassRegistry& registry = ClassRegistry::Instance(),
                  Clock& clock = SystemClock());
  ~Player() override;
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;

  void SetNotifyTarget(EventLoop* loop, TargetId target);
  // Where the video renderer shows its pictures (the front end's video
  // area); given to each graph's renderer when its video is attached.
  void SetVideoSurface(std::shared_ptr<IVideoSurface> surface) { surface_ = std::move(surface); }
  // On: the still-capture filters go into every graph built from now on.
  void SetStillSupport(bool on) { stillSupport_ = on; }
  bool stillSupport() const { return stillSupport_; }
  // Whether the mixing renderer could be made when the player was created:
  // then MPEG graphs get the still-capture filter, else the grabber.
  bool mixingRendererAvailable() const { return mixingRenderer_; }

  // 0 on success, else the framework's code of the step that failed.
  HRESULT Open(const std::string& path) override;
  void Close() override;
  bool isOpen() const override { return graph_ != nullptr; }
  HRESULT Run() override;
  HRESULT Pause() override;
  HRESULT Stop() override;
  // Absolute; E_POINTER without a graph.
  HRESULT Seek(int64_t position) override;
  // 0 without a graph.
  int64_t GetDuration() override;
  int64_t GetPosition() override;
  HRESULT SetTrick(double rate, bool backward) override;
  // One frame back or forward.
  HRESULT Step(bool backward) override;
  HRESULT Snapshot(const std::string& path, bool bmp, int quality) override;
  HRESULT AttachVideo(const VideoArea& area) override;
  HRESULT ShowVideo(bool visible) override;
  bool NextEvent(int32_t* code) override;

  StreamKind kind() const { return kind_; }
  int32_t videoWidth() const { return videoWidth_; }
  int32_t videoHeight() const { return videoHeight_; }
  bool trickPlaying() const { return worker_ != nullptr; }
  FilterGraph* graph() const { return graph_.get(); }
  BaseFilter* source() const { return source_.get(); }
  BaseFilter* parser() const { return parser_.get(); }
  BaseFilter* videoRenderer() const { return videoRenderer_.get(); }
  BaseFilter* audioRenderer() const { return audioRenderer_.get(); }

 private:
  HRESULT Build(const std::string& path);
  void AddKindFilters();
  void AddStillFilters();
  void AddGrabber();
  void AddStillCapture();
  void FindFilters();
  // Stops and destroys the trick worker.
  void EndTrick();

  bool TrickPositions(int64_t* position, int64_t* duration) override;
  void TrickSeek(int64_t position) override;
  void TrickEnd() override;

  ClassRegistry& registry_;
  Clock& clock_;
  bool stillSupport_ = false;
  bool mixingRenderer_ = false;
  EventLoop* loop_ = nullptr;
  TargetId target_ = 0;

  std::mutex lock_;  // the player lock: graph_ and every seeking call
  std::shared_ptr<FilterGraph> graph_;
  std::shared_ptr<BaseFilter> source_;
  std::shared_ptr<BaseFilter> parser_;
  std::shared_ptr<BaseFilter> videoRenderer_;
  std::shared_ptr<BaseFilter> audioRenderer_;
  StreamKind kind_ = StreamKind::kUnknown;
  int32_t videoWidth_ = 0;
  int32_t videoHeight_ = 0;
  std::unique_ptr<TrickWorker> worker_;
  std::shared_ptr<IVideoSurface> surface_;
};

}  // namespace brisk
