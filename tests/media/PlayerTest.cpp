// The player on real graphs of the outside components: every kind of file
// opens with its stream kind, filters and duration, plays to the end and
// gives stills; seeking, frame steps and trick play move the picture.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "components/ComponentIds.h"
#include "components/Components.h"
#include "graph/MediaGuids.h"
#include "media/PlaybackCommands.h"
#include "media/Player.h"
#include "tests/components/MediaMaker.h"
#include "tests/media/PlaybackFakes.h"
#include "tests/media/StillReader.h"
#include "tests/platform/TempDir.h"

namespace brisk {
namespace {

using test::MediaKind;
// One second in the player's time units. The clips hold 25 frames and should last about one
// second, so frame n sits at kSecond * n / 25. For example, frame 10 sits at 4,000,000.
constexpr int64_t kSecond = 10'000'000;
constexpr int kFrames = 25;

// Each row names a clip to make, the stream kind the player must report and the filter names
// expected in its graph. A null parser means player.parser() must be null, and a null still means
// neither still filter may appear.
struct FileCase {
  const char* name;
  MediaKind kind;
  const char* file;
  StreamKind stream;
  const char* parser;  // null: none
  const char* still;   // the still filter, null: none
};

// Index 1 must stay the MPEG-2 program stream, because PlayerTest takes its path from kFiles[1].
const FileCase kFiles[] = {
    {"Mpeg1", MediaKind::kMpeg1System, "clip1.mpg", StreamKind::kMpeg1, "Mpeg1 Splitter",
     "IVStillCap"},
    {"Mpeg2", MediaKind::kMpeg2Program, "clip2.mpg", StreamKind::kMpeg2, "Mpeg2 DeMux",
     "IVStillCap"},
    {"Avi", MediaKind::kAviMpeg4, "clip.avi", StreamKind::kAvi, "AVI Splitter", "Grabber"},
    {"Wav", MediaKind::kWav, "tone.wav", StreamKind::kAudioOnly, nullptr, nullptr},
    {"Mp3", MediaKind::kMp3, "tone.mp3", StreamKind::kAudioOnly, nullptr, nullptr},
};

// The files, made once for the whole program.
class MediaFiles {
 public:
  // Built on the first call and kept until the program ends, so each clip is written once however
  // many tests open it.
  static MediaFiles& Get() {
    static MediaFiles files;
    return files;
  }
  std::string Path(const FileCase& c) const { return dir_.File(c.file); }

 private:
  // dir_ is constructed before this body runs, so every clip lands in the same temporary folder
  // with kFrames pictures.
  MediaFiles() {
    for (const FileCase& c : kFiles) {
      test::MediaRecipe wanted;
      wanted.kind = c.kind;
      wanted.frames = kFrames;
      test::MakeMedia(dir_.File(c.file), wanted);
    }
  }
  test::TempDir dir_;
};

// Maps the frame's luma from the 16 to 235 video range to 0 to 255 with rounding, which is the
// level a decoded still's green channel should show. Luma 16 gives 0 and luma 235 gives 255.
int GreyOfFrame(int n) {
  return static_cast<int>((test::LumaOfFrame(n) - 16) * 255.0 / 219.0 + 0.5);
}

// The picture whose grey is nearest to grey (-1 for none).
int FrameOfGrey(int grey) {
  int best = -1;
  // A negative grey, as BottomGreen gives for an unreadable still, skips the loop and returns -1.
  // Ties keep the earlier frame because the comparison is strictly less.
  for (int n = 0; n < kFrames && grey >= 0; ++n) {
    if (best < 0 || std::abs(GreyOfFrame(n) - grey) < std::abs(GreyOfFrame(best) - grey)) {
      best = n;
    }
  }
  return best;
}

class PlayerFixture {
 public:
  // Empties the known modules before registering the components, so a test may then unregister a
  // class before calling MakePlayer.
  PlayerFixture() {
    registry_.SetKnownModules({});
    RegisterComponents(registry_);
  }
  // A player made once the registry is as the test wants it.
  Player& MakePlayer() {
    player_ = std::make_unique<Player>(registry_);
    // Stills are switched on here because Snapshot fails while the support is off, as the kind
    // test checks near its end.
    player_->SetStillSupport(true);
    return *player_;
  }
  // Opens without the clock, so pictures show as fast as they decode.
  HRESULT OpenFast(const std::string& path) {
    HRESULT hr = player_->Open(path);
    if (Succeeded(hr)) {
      // Done only after a successful Open. A failed Open's code is returned and nothing else is
      // done.
      player_->graph()->SetSyncSource(nullptr);
    }
    return hr;
  }
  int32_t PlayToEnd() {
    int32_t code = 0;
    // A failed Run or a wait past its 20000 limit returns 0 rather than an event code, so the
    // caller's comparison fails instead of hanging.
    if (Failed(player_->Run()) || Failed(player_->graph()->WaitForCompletion(20000, &code))) {
      return 0;
    }
    return code;
  }

  test::TempDir dir_;
  ClassRegistry registry_;
  std::unique_ptr<Player> player_;
};

// Runs once for each row of kFiles, named by CaseName.
class PlayerKindTest : public ::testing::TestWithParam<FileCase>, public PlayerFixture {};

TEST_P(PlayerKindTest, OpensWithItsKindPlaysAndGivesStills) {
  const FileCase& c = GetParam();
  Player& player = MakePlayer();
  EXPECT_TRUE(player.mixingRendererAvailable());
  ASSERT_EQ(OpenFast(MediaFiles::Get().Path(c)), S_OK);
  EXPECT_TRUE(player.isOpen());
  EXPECT_EQ(player.kind(), c.stream);
  // The duration must land within 0.15 s of one second, that is between 8,500,000 and 11,500,000
  // units.
  EXPECT_NEAR(static_cast<double>(player.GetDuration()), 1.0 * kSecond, 0.15 * kSecond);
  FilterGraph* graph = player.graph();
  ASSERT_NE(graph->FindFilterByName("Source File"), nullptr);
  EXPECT_EQ(player.source(), graph->FindFilterByName("Source File").get());
  if (c.parser != nullptr) {
    EXPECT_EQ(player.parser(), graph->FindFilterByName(c.parser).get());
  } else {
    EXPECT_EQ(player.parser(), nullptr);
  }
  // Every kind, the video ones included, must have an audio renderer.
  ASSERT_NE(player.audioRenderer(), nullptr);
  const bool video = c.stream != StreamKind::kAudioOnly;
  EXPECT_EQ(player.videoRenderer() != nullptr, video);
  EXPECT_EQ(player.videoWidth(), video ? 160 : 0);
  EXPECT_EQ(player.videoHeight(), video ? 120 : 0);
  // Only the still filter named in the row may be in the graph, and the other must be absent.
  // Audio-only rows have neither.
  for (const char* name : {"IVStillCap", "Grabber"}) {
    const bool wanted = c.still != nullptr && std::string(name) == c.still;
    EXPECT_EQ(graph->FindFilterByName(name) != nullptr, wanted) << name;
  }
  if (c.stream == StreamKind::kMpeg2) {
    EXPECT_NE(graph->FindFilterByName("IVVideo Decoder"), nullptr);
    EXPECT_NE(graph->FindFilterByName("IVAudio Decoder"), nullptr);
  }

  // Plays the whole clip, so the stills below must show the last picture, frame kFrames - 1 = 24.
  EXPECT_EQ(PlayToEnd(), EC_COMPLETE);
  for (const char* name : {"still.bmp", "still.jpg"}) {
    const std::string path = dir_.File(name);
    // The bmp flag is set only for still.bmp, and 90 is passed as the quality in both cases.
    const HRESULT hr = player.Snapshot(path, std::string(name) == "still.bmp", 90);
    // An audio-only player must refuse a still and leave no file behind.
    if (!video) {
      EXPECT_TRUE(Failed(hr));
      EXPECT_FALSE(std::filesystem::exists(path));
      continue;
    }
    ASSERT_EQ(hr, S_OK) << name;
    const test::DecodedStill still = test::ReadStill(path);
    ASSERT_TRUE(still.ok()) << name;
    EXPECT_EQ(still.width, 160);
    EXPECT_EQ(still.height, 120);
    EXPECT_EQ(FrameOfGrey(still.BottomGreen()), kFrames - 1) << name;
  }
  // Stills need the support switched on.
  player.SetStillSupport(false);
  EXPECT_TRUE(Failed(player.Snapshot(dir_.File("off.bmp"), true, 0)));

  // Close must bring the player back to its unopened state: no duration, unknown kind and no video
  // renderer.
  player.Close();
  EXPECT_FALSE(player.isOpen());
  EXPECT_EQ(player.GetDuration(), 0);
  EXPECT_EQ(player.kind(), StreamKind::kUnknown);
  EXPECT_EQ(player.videoRenderer(), nullptr);
}

// Gives each instantiated test its row's name, for example
// Files/PlayerKindTest.OpensWithItsKindPlaysAndGivesStills/Mpeg2.
std::string CaseName(const ::testing::TestParamInfo<FileCase>& param) {
  return param.param.name;
}

INSTANTIATE_TEST_SUITE_P(Files, PlayerKindTest, ::testing::ValuesIn(kFiles), CaseName);

class PlayerTest : public ::testing::Test, public PlayerFixture {
 protected:
  const std::string& Mpeg2() { return path2_; }
  // Taken from kFiles[1], the MPEG-2 program stream. The first call to MediaFiles::Get anywhere in
  // the program writes every clip.
  std::string path2_ = MediaFiles::Get().Path(kFiles[1]);
};

TEST_F(PlayerTest, WithoutTheMixingRendererMpegTakesTheGrabber) {
  // Unregistered before MakePlayer, so the new player sees no mixing renderer. The MPEG graph must
  // then carry the Grabber and a colour converter instead of IVStillCap.
  registry_.Unregister(CLSID_VideoMixingRenderer);
  Player& player = MakePlayer();
  EXPECT_FALSE(player.mixingRendererAvailable());
  ASSERT_EQ(OpenFast(Mpeg2()), S_OK);
  EXPECT_EQ(player.graph()->FindFilterByName("IVStillCap"), nullptr);
  ASSERT_NE(player.graph()->FindFilterByName("Grabber"), nullptr);
  EXPECT_NE(player.graph()->FindFilterByName("Colour Convertor"), nullptr);
  EXPECT_EQ(PlayToEnd(), EC_COMPLETE);
  const std::string path = dir_.File("grab.jpg");
  ASSERT_EQ(player.Snapshot(path, false, 75), S_OK);
  // The JPEG still taken at quality 75 must also read back as the last frame.
  EXPECT_EQ(FrameOfGrey(test::ReadStill(path).BottomGreen()), kFrames - 1);
}

TEST_F(PlayerTest, NothingLoadedAndFilesThatCannotPlay) {
  Player& player = MakePlayer();
  // Before any Open, the control calls return E_POINTER and the queries return 0 or false.
  EXPECT_EQ(player.Seek(kSecond), E_POINTER);
  EXPECT_EQ(player.GetPosition(), 0);
  EXPECT_EQ(player.GetDuration(), 0);
  EXPECT_EQ(player.SetTrick(2, false), E_POINTER);
  EXPECT_EQ(player.Step(false), E_POINTER);
  EXPECT_EQ(player.Run(), E_POINTER);
  EXPECT_TRUE(Failed(player.Snapshot(dir_.File("x.bmp"), true, 0)));
  int32_t code = 0;
  EXPECT_FALSE(player.NextEvent(&code));

  EXPECT_TRUE(Failed(player.Open(dir_.File("missing.mpg"))));
  EXPECT_FALSE(player.isOpen());
  const std::string junk = dir_.File("junk.mpg");
  // 4096 bytes of one repeated value, which the player must refuse to open.
  test::WriteFile(junk, std::string(4096, '\x5A'));
  EXPECT_TRUE(Failed(player.Open(junk)));
  EXPECT_FALSE(player.isOpen());
  // A good file after the failures opens as ever.
  EXPECT_EQ(OpenFast(Mpeg2()), S_OK);
}

TEST_F(PlayerTest, SeekAndFrameStepsMoveThePausedPicture) {
  Player& player = MakePlayer();
  ASSERT_EQ(OpenFast(Mpeg2()), S_OK);
  // Paused first, so Seek and Step move a still picture: the steps go from 10 to 11, then two
  // backward steps reach 9.
  ASSERT_EQ(player.Pause(), S_OK);
  ASSERT_EQ(player.Seek(kSecond * 10 / 25), S_OK);  // frame 10
  EXPECT_EQ(player.GetPosition(), kSecond * 10 / 25);
  ASSERT_EQ(player.Step(false), S_OK);
  EXPECT_EQ(player.GetPosition(), kSecond * 11 / 25);
  ASSERT_EQ(player.Step(true), S_OK);
  ASSERT_EQ(player.Step(true), S_OK);
  EXPECT_EQ(player.GetPosition(), kSecond * 9 / 25);
  Guid format;
  ASSERT_EQ(player.graph()->GetTimeFormat(&format), S_OK);
  EXPECT_EQ(format, TIME_FORMAT_MEDIA_TIME);  // given back after the step
  // The paused still is that picture, once it got through.
  const std::string path = dir_.File("step.bmp");
  int frame = -1;
  // Polls up to 500 times at 10 ms, about five seconds, because the stepped picture reaches the
  // renderer some time after Step returns. Earlier stills may show another frame.
  for (int i = 0; i < 500 && frame != 9; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (player.Snapshot(path, true, 0) == S_OK) {
      frame = FrameOfGrey(test::ReadStill(path).BottomGreen());
    }
  }
  EXPECT_EQ(frame, 9);
}

// Trick play through the play commands, with the view's event loop.
class TrickPlayTest : public PlayerTest {
 protected:
  // Members are built in declaration order: the loop before its target, and the player, guard and
  // view before the commands, which take all of them. PlayerFixture is already built, so
  // MakePlayer sees the registered components.
  TrickPlayTest()
      : target_(loop_.AddTarget([this](const Message& m) { Dispatch(m); })),
        player_(MakePlayer()),
        guard_(loop_.clock()),
        commands_(player_, view_, guard_, loop_, target_) {
    // Graph and trick-end notices are posted to the loop's target, so they are handled when
    // ProcessPending runs.
    player_.SetNotifyTarget(&loop_, target_);
  }
  void Dispatch(const Message& m) {
    // Counts every trick end and keeps its wparam before passing it on, so tests can wait for a
    // given count and check the end code.
    if (m.message == Player::kTrickEndMessage) {
      ++trickEnds_;
      lastWparam_ = m.wparam;
      commands_.OnTrickEnd();
    } else if (m.message == Player::kGraphEventMessage) {
      commands_.OnGraphEvent();
    }
  }
  // Delivers the view's messages until the trick worker told an end
  // (bounded: the graph works in real time).
  bool WaitForTrickEnd(int count) {
    // count is cumulative over the test, so a second trick waits for 2. The bound is 1000 rounds
    // of 10 ms, about ten seconds.
    for (int i = 0; i < 1000 && trickEnds_ < count; ++i) {
      loop_.ProcessPending();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return trickEnds_ >= count;
  }

  EventLoop loop_;
  TargetId target_;
  Player& player_;
  test::ClockGuard guard_;
  test::ScriptView view_;
  PlaybackCommands commands_;
  int trickEnds_ = 0;
  uintptr_t lastWparam_ = 0;
};

TEST_F(TrickPlayTest, FastBackNearTheStartClampsThenStopsAndRewinds) {
  view_.mode = 3;
  ASSERT_TRUE(commands_.OpenFile(Mpeg2()));
  EXPECT_TRUE(view_.playChecked);
  ASSERT_EQ(player_.Pause(), S_OK);
  // Starts 0.05 s in, which is 500,000 units, so fast-back reaches the start almost at once.
  ASSERT_EQ(player_.Seek(kSecond / 20), S_OK);  // 0.05 s
  ASSERT_TRUE(commands_.OnCommand(PlaybackCommands::kFastBack));
  EXPECT_TRUE(player_.trickPlaying());
  // Trick play is on while the graph itself stays paused.
  EXPECT_EQ(player_.graph()->state(), FilterState::kPaused);
  ASSERT_TRUE(WaitForTrickEnd(1));
  // The worker's end code for this trick must be 1.
  EXPECT_EQ(lastWparam_, 1u);
  // The Stop command's steps: stopped at 0, rate 1, no read-out timer.
  EXPECT_FALSE(player_.trickPlaying());
  EXPECT_EQ(player_.graph()->state(), FilterState::kStopped);
  EXPECT_EQ(player_.GetPosition(), 0);
  EXPECT_EQ(commands_.rate(), 1.0);
  EXPECT_FALSE(view_.playChecked);
  EXPECT_EQ(view_.positions.back(), "0:00:00:00");
}

TEST_F(TrickPlayTest, FastForwardRunsToTheEndAndPlayResumesNormally) {
  view_.mode = 3;
  ASSERT_TRUE(commands_.OpenFile(Mpeg2()));
  // A rate 8 trick from the start must end on its own. The second trick, with the flag set, must
  // end with the position back at 0.
  ASSERT_EQ(player_.SetTrick(8, false), S_OK);
  ASSERT_TRUE(WaitForTrickEnd(1));
  ASSERT_EQ(player_.SetTrick(4, true), S_OK);
  ASSERT_TRUE(WaitForTrickEnd(2));
  EXPECT_EQ(player_.GetPosition(), 0);
  // Play ends trick play and runs the graph at 1.0 again.
  commands_.Play();
  EXPECT_FALSE(player_.trickPlaying());
  EXPECT_EQ(player_.graph()->state(), FilterState::kRunning);
  EXPECT_EQ(commands_.rate(), 1.0);
  player_.Close();
}

}  // namespace
}  // namespace brisk
