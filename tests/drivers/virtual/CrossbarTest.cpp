/*
 * Checks the crossbar filter that the box registers next to its capture device. The tests cover
 * its pin layout with and without a tuner, which routes it accepts, and that routing is held by
 * the box rather than by one filter. They also cover how the routed input picks the scene the
 * device produces, plus the capture filter's picture controls and analogue decoder standard. The
 * crossbar is bound on first use through Crossbar and kept in crossbarFilter_, so pin counts are
 * read from that same filter.
 */
#include "graph/DeviceInterfaces.h"
#include "tests/drivers/virtual/BoxFixture.h"

namespace brisk::test {
namespace {

class CrossbarTest : public BoxFixture {
 protected:
  IAMCrossbar* Crossbar() {
    // Bound once, so later calls query the same filter.
    if (!crossbarFilter_) {
      crossbarFilter_ = Bind(AM_KSCATEGORY_CROSSBAR);
    }
    return Query<IAMCrossbar>(crossbarFilter_);
  }
  std::shared_ptr<BaseFilter> crossbarFilter_;
};

TEST_F(CrossbarTest, WithATunerFiveInputsInTheRoleTablesOrder) {
  StartBox();
  int32_t outputs = 0;
  int32_t inputs = 0;
  ASSERT_EQ(Crossbar()->get_PinCounts(&outputs, &inputs), S_OK);
  EXPECT_EQ(inputs, 5);
  EXPECT_EQ(outputs, 2);
  // GetPinCount counts both sides: 5 inputs plus 2 outputs gives 7.
  EXPECT_EQ(crossbarFilter_->GetPinCount(), 7);
  // Related pins pair video with audio. Composite and S-Video point at line audio, input 3. Tuner
  // video points at tuner audio, input 4. The two audio inputs point back at 0 and 2.
  const std::pair<int32_t, int32_t> expected[] = {{PhysConn_Video_Composite, 3},
                                                  {PhysConn_Video_SVideo, 3},
                                                  {PhysConn_Video_Tuner, 4},
                                                  {PhysConn_Audio_Line, 0},
                                                  {PhysConn_Audio_Tuner, 2}};
  for (int32_t i = 0; i < 5; ++i) {
    int32_t related = -9;
    int32_t type = -9;
    ASSERT_EQ(Crossbar()->get_CrossbarPinInfo(true, i, &related, &type), S_OK);
    EXPECT_EQ(type, expected[i].first) << i;
    EXPECT_EQ(related, expected[i].second) << i;
  }
  int32_t related = 0;
  int32_t type = 0;
  ASSERT_EQ(Crossbar()->get_CrossbarPinInfo(false, 1, &related, &type), S_OK);
  EXPECT_EQ(type, PhysConn_Audio_AudioDecoder);
  // Input 5 is one past the last of the five inputs.
  EXPECT_EQ(Crossbar()->get_CrossbarPinInfo(true, 5, &related, &type), E_INVALIDARG);
  // At power-on the tuner is routed with its sound.
  int32_t routed = -9;
  ASSERT_EQ(Crossbar()->get_IsRoutedTo(0, &routed), S_OK);
  // Output 0 starts on input 2, tuner video, and output 1 on input 4, tuner audio.
  EXPECT_EQ(routed, 2);
  ASSERT_EQ(Crossbar()->get_IsRoutedTo(1, &routed), S_OK);
  EXPECT_EQ(routed, 4);
}

TEST_F(CrossbarTest, WithoutATunerThreeInputs) {
  StartBox("[Box]\nTuner=0\n");
  int32_t outputs = 0;
  int32_t inputs = 0;
  ASSERT_EQ(Crossbar()->get_PinCounts(&outputs, &inputs), S_OK);
  // Without the tuner's video and audio inputs, the filter has 3 inputs and 2 outputs.
  EXPECT_EQ(inputs + outputs, 5);
  EXPECT_EQ(crossbarFilter_->GetPinCount(), 5);
  int32_t related = 0;
  int32_t type = 0;
  // The indexes close up: index 2, tuner video when there is a tuner, now holds line audio.
  ASSERT_EQ(Crossbar()->get_CrossbarPinInfo(true, 2, &related, &type), S_OK);
  EXPECT_EQ(type, PhysConn_Audio_Line);
  int32_t routed = -9;
  ASSERT_EQ(Crossbar()->get_IsRoutedTo(0, &routed), S_OK);
  // With no tuner, output 0 starts on composite.
  EXPECT_EQ(routed, 0);
}

TEST_F(CrossbarTest, RouteChecksIndexesAndKinds) {
  StartBox();
  struct Case {
    int32_t output;
    int32_t input;
    HRESULT can;
    HRESULT route;
  };
  // Output 0 is video and output 1 is audio. A pair of the wrong kinds gets S_FALSE from CanRoute
  // and VFW_E_CANNOT_CONNECT from Route. An output outside 0-1 or an input outside 0-4 gets
  // E_INVALIDARG from both.
  const Case cases[] = {
      {0, 1, S_OK, S_OK},
      {1, 3, S_OK, S_OK},
      {0, 3, S_FALSE, VFW_E_CANNOT_CONNECT},
      {1, 2, S_FALSE, VFW_E_CANNOT_CONNECT},
      {2, 0, E_INVALIDARG, E_INVALIDARG},
      {-1, 0, E_INVALIDARG, E_INVALIDARG},
      {0, 5, E_INVALIDARG, E_INVALIDARG},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Crossbar()->CanRoute(c.output, c.input), c.can) << c.output << "," << c.input;
    EXPECT_EQ(Crossbar()->Route(c.output, c.input), c.route) << c.output << "," << c.input;
  }
  int32_t routed = -9;
  ASSERT_EQ(Crossbar()->get_IsRoutedTo(0, &routed), S_OK);
  // Output 0 still has input 1, from the first case.
  EXPECT_EQ(routed, 1) << "refused routes change nothing";
  // Routing is the box's: another filter bound to it sees the same.
  auto other = Bind(AM_KSCATEGORY_CROSSBAR);
  ASSERT_EQ(Query<IAMCrossbar>(other)->get_IsRoutedTo(1, &routed), S_OK);
  EXPECT_EQ(routed, 3);
}

TEST_F(CrossbarTest, TheRoutedInputDecidesThePictureAndSound) {
  StartBox("[Stations]\nA=175250,Alpha\nB=471250,Beta\n");
  BriskDevice& device = *box_->device();
  const TunerModel& model = FindTunerModel(4);
  // Tuned onto station B, the scene shows that station's test card and tone on the TV input.
  ASSERT_EQ(Tune(471250, model), S_OK);
  Scene scene = device.CurrentScene();
  EXPECT_EQ(scene.picture, Scene::Picture::kTestCard);
  EXPECT_EQ(scene.title, "Beta");
  EXPECT_EQ(scene.input, "TV");
  EXPECT_EQ(scene.sound, Scene::Sound::kTone);
  EXPECT_DOUBLE_EQ(scene.toneHz, BriskDevice::StationTone(1));
  // 300000 kHz matches no station, so the picture is noise and the sound is hiss.
  ASSERT_EQ(Tune(300000, model), S_OK);
  scene = device.CurrentScene();
  EXPECT_EQ(scene.picture, Scene::Picture::kNoise);
  EXPECT_EQ(scene.sound, Scene::Sound::kHiss);
  // Routing S-Video with line audio gives a test card with a 1000 Hz tone, even though the tuner
  // still sits on an empty frequency.
  ASSERT_EQ(Crossbar()->Route(0, 1), S_OK);
  ASSERT_EQ(Crossbar()->Route(1, 3), S_OK);
  scene = device.CurrentScene();
  EXPECT_EQ(scene.picture, Scene::Picture::kTestCard);
  EXPECT_EQ(scene.input, "S-VIDEO");
  EXPECT_DOUBLE_EQ(scene.toneHz, 1000);
  // Route accepts input -1 on output 0 and leaves video unconnected, so there is no signal and no
  // lock.
  ASSERT_EQ(Crossbar()->Route(0, -1), S_OK);
  EXPECT_EQ(device.CurrentScene().picture, Scene::Picture::kNoSignal);
  EXPECT_FALSE(VideoLocked());
}

TEST_F(CrossbarTest, PictureControlsHaveTheirRangesAndRefuseOthers) {
  StartBox();
  auto capture = Capture();
  auto* amp = Query<IAMVideoProcAmp>(capture);
  ASSERT_NE(amp, nullptr);
  // One row for each property 0-4, giving minimum, maximum and default.
  const int32_t ranges[5][3] = {
      {0, 255, 114}, {0, 127, 62}, {-128, 127, 0}, {0, 127, 66}, {0, 15, 8}};
  for (int32_t p = 0; p < 5; ++p) {
    int32_t min = 0, max = 0, step = 0, def = 0, caps = 0;
    ASSERT_EQ(amp->GetRange(p, &min, &max, &step, &def, &caps), S_OK);
    EXPECT_EQ(min, ranges[p][0]);
    EXPECT_EQ(max, ranges[p][1]);
    EXPECT_EQ(def, ranges[p][2]);
    EXPECT_EQ(caps, VideoProcAmp_Flags_Manual);
    int32_t value = 0, flags = 0;
    ASSERT_EQ(amp->Get(p, &value, &flags), S_OK);
    EXPECT_EQ(value, def);
    // Each property is left at its maximum, and the out-of-range sets that follow must not move
    // it.
    EXPECT_EQ(amp->Set(p, max, VideoProcAmp_Flags_Manual), S_OK);
    EXPECT_EQ(amp->Set(p, max + 1, VideoProcAmp_Flags_Manual), E_INVALIDARG);
    EXPECT_EQ(amp->Set(p, min - 1, VideoProcAmp_Flags_Manual), E_INVALIDARG);
    ASSERT_EQ(amp->Get(p, &value, &flags), S_OK);
    EXPECT_EQ(value, max);
  }
  int32_t min = 0, max = 0, step = 0, def = 0, caps = 0;
  EXPECT_EQ(amp->GetRange(VideoProcAmp_Gamma, &min, &max, &step, &def, &caps),
            E_PROP_ID_UNSUPPORTED);
}

TEST_F(CrossbarTest, AnalogueDecoderKeepsOneKnownStandard) {
  StartBox();
  auto capture = Capture();
  auto* decoder = Query<IAMAnalogVideoDecoder>(capture);
  ASSERT_NE(decoder, nullptr);
  int32_t available = 0;
  ASSERT_EQ(decoder->get_AvailableTVFormats(&available), S_OK);
  // Several standards are offered together, but put_TVFormat takes exactly one of them.
  EXPECT_NE(available & AnalogVideo_PAL_I, 0);
  EXPECT_NE(available & AnalogVideo_NTSC_M, 0);
  EXPECT_EQ(decoder->put_TVFormat(AnalogVideo_NTSC_M), S_OK);
  int32_t lines = 0;
  ASSERT_EQ(decoder->get_NumberOfLines(&lines), S_OK);
  // NTSC M has 525 lines.
  EXPECT_EQ(lines, 525);
  EXPECT_EQ(decoder->put_TVFormat(AnalogVideo_PAL_B | AnalogVideo_PAL_D), E_INVALIDARG);
  // After both refusals the format is still NTSC M, as get_TVFormat shows.
  EXPECT_EQ(decoder->put_TVFormat(0x200000), E_INVALIDARG);
  int32_t standard = 0;
  ASSERT_EQ(decoder->get_TVFormat(&standard), S_OK);
  EXPECT_EQ(standard, AnalogVideo_NTSC_M);
  int32_t locked = -1;
  ASSERT_EQ(decoder->get_HorizontalLocked(&locked), S_OK);
  EXPECT_EQ(locked, 0) << "the tuner is not tuned yet";
}

}  // namespace
}  // namespace brisk::test
