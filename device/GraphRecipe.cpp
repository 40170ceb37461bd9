/*
 * Each recipe uses the controller's shared capture, still-capture, colour-converter and
 * audio-renderer filters and adds its own through the catalogue. It records those in own_, so
 * RemoveFilters takes out exactly them and ForgetFilters clears the subclass pointers. A sink
 * receives its file name only after AddFilters made it, since SetSinkFile returns false on null.
 * Connect links pins in a fixed order and stops at the first failure; links already made stay in
 * place.
 */
#include "device/GraphRecipe.h"

#include <algorithm>

#include "components/ComponentInterfaces.h"
#include "device/CaptureController.h"

namespace brisk {

GraphRecipe::~GraphRecipe() = default;

bool GraphRecipe::IsReady() {
  return c_.capture() != nullptr && c_.stillCapture() != nullptr &&
         c_.colourConverter() != nullptr && c_.audioRenderer() != nullptr;
}

bool GraphRecipe::PrepareStill() {
  auto* still =
      c_.stillCapture() != nullptr ? Query<IStillCapture>(c_.stillCapture()->filter()) : nullptr;
  if (still == nullptr) {
    return false;
  }
  return Succeeded(still->Set(kStillFreeze, 0));
}

// A null result is passed through unrecorded, so the caller can still check it.
GraphFilter* GraphRecipe::Own(GraphFilter* filter) {
  if (filter != nullptr) {
    own_.push_back(filter);
  }
  return filter;
}

// ForgetFilters runs after removal so that no subclass pointer outlives the filter it names.
void GraphRecipe::RemoveFilters() {
  for (GraphFilter* filter : own_) {
    c_.graph().RemoveFilter(filter);
  }
  own_.clear();
  ForgetFilters();
}

// False when the filter is null, has no file-sink interface, or refuses the name.
bool GraphRecipe::SetSinkFile(GraphFilter* filter, const std::string& name) {
  auto* sink = filter != nullptr ? Query<IFileSinkFilter>(filter->filter()) : nullptr;
  return sink != nullptr && Succeeded(sink->SetFileName(name, nullptr));
}

bool GraphRecipe::Link(GraphFilter* up, GraphFilter* down, const std::string& outName,
                       const std::string& inName) {
  return Succeeded(c_.graph().ConnectFilters(up, down, outName, inName));
}

// ----------------------------------------------------------------- preview

bool PreviewRecipe::Connect() {
  // The && chain stops at the first failed link or at a failed RenderVideo; earlier links stay in
  // place.
  return Link(c_.capture(), c_.colourConverter(), "Video Preview") &&
         Link(c_.colourConverter(), c_.stillCapture()) && c_.RenderVideo() &&
         Link(c_.capture(), c_.audioRenderer(), "Audio Preview");
}

// ------------------------------------------------------------------ record

bool RecordRecipe::AddFilters() {
  // The time-shift filter is shared through the controller and is not owned, so RemoveFilters
  // leaves it in the graph.
  dump_ = Own(c_.catalogue().CreateById(&c_.graph(), CaptureController::kDump));
  return dump_ != nullptr && c_.EnsureTimeShift() != nullptr;
}

bool RecordRecipe::SetFileName(const std::string& name) {
  return SetSinkFile(dump_, name);
}

bool RecordRecipe::Connect() {
  return Link(c_.capture(), c_.colourConverter(), "Video Preview") &&
         Link(c_.colourConverter(), c_.stillCapture()) && c_.RenderVideo() &&
         Link(c_.capture(), c_.timeShift(), "Mpeg Out") && Link(c_.timeShift(), dump_, "Dump") &&
         Link(c_.capture(), c_.audioRenderer(), "Audio Preview");
}

// --------------------------------------------------------- decoded preview

bool DecodedPreviewRecipe::IsReady() {
  return c_.capture() != nullptr && c_.stillCapture() != nullptr && c_.audioRenderer() != nullptr;
}

// Example: kind 12 with stream output mode 1 takes the MPEG-2 filters; kinds 3 and 4 always take
// MPEG-1.
bool DecodedPreviewRecipe::UsesMpeg1() const {
  const int kind = format_.FormatKind;
  return kind == 3 || kind == 4 || (kind == 12 && format_.params.bStreamOutputMode == 2);
}

bool DecodedPreviewRecipe::AddFilters() {
  using C = CaptureController;
  const bool mpeg1 = UsesMpeg1();
  auto& catalogue = c_.catalogue();
  // All three are created even when one fails; each one that was made is owned, so RemoveFilters
  // still takes it out.
  splitter_ = Own(catalogue.CreateById(&c_.graph(), mpeg1 ? C::kMpeg1Splitter : C::kMpeg2Splitter));
  videoDecoder_ =
      Own(catalogue.CreateById(&c_.graph(), mpeg1 ? C::kVideoDecoder : C::kIvVideoDecoder));
  audioDecoder_ =
      Own(catalogue.CreateById(&c_.graph(), mpeg1 ? C::kAudioDecoder : C::kIvAudioDecoder));
  // The time-shift filter is created first; false if any of the four is missing.
  return c_.EnsureTimeShift() != nullptr && splitter_ != nullptr && videoDecoder_ != nullptr &&
         audioDecoder_ != nullptr;
}

bool DecodedPreviewRecipe::Connect() {
  const bool mpeg1 = UsesMpeg1();
  // The MPEG-1 decoders' pins are left unnamed, while the MPEG-2 ones are picked by "Video Input"
  // and "Video Output".
  return Link(c_.capture(), c_.timeShift(), "Mpeg Out") &&
         Link(c_.timeShift(), splitter_, "Mpeg Out") &&
         Link(splitter_, videoDecoder_, "Video", mpeg1 ? "" : "Video Input") &&
         Link(videoDecoder_, c_.stillCapture(), mpeg1 ? "" : "Video Output") && c_.RenderVideo() &&
         Link(splitter_, audioDecoder_, "Audio") && Link(audioDecoder_, c_.audioRenderer());
}

bool DecodedRecordRecipe::AddFilters() {
  // Without the decoding filters, no dump filter is created.
  if (!DecodedPreviewRecipe::AddFilters()) {
    return false;
  }
  dump_ = Own(c_.catalogue().CreateById(&c_.graph(), CaptureController::kDump));
  return dump_ != nullptr;
}

bool DecodedRecordRecipe::SetFileName(const std::string& name) {
  return SetSinkFile(dump_, name);
}

bool DecodedRecordRecipe::Connect() {
  // The dump link comes last, after the whole preview chain has connected.
  return DecodedPreviewRecipe::Connect() && Link(c_.timeShift(), dump_, "Dump");
}

// --------------------------------------------------------------- MPEG-4 AVI

bool AviRecordRecipe::AddFilters() {
  using C = CaptureController;
  auto& catalogue = c_.catalogue();
  // The codec is the first alternative that can be made.
  codec_ = Own(catalogue.CreateFirstAlternative(&c_.graph(), C::kMpeg4Codec));
  writer_ = Own(catalogue.CreateById(&c_.graph(), C::kWriter));
  teeAudio_ = Own(catalogue.CreateById(&c_.graph(), C::kSmartTeeAudio));
  teeVideo_ = Own(catalogue.CreateById(&c_.graph(), C::kSmartTeeVideo));
  mux_ = Own(catalogue.CreateById(&c_.graph(), C::kAviMux));
  return codec_ != nullptr && writer_ != nullptr && teeAudio_ != nullptr && teeVideo_ != nullptr &&
         mux_ != nullptr;
}

bool AviRecordRecipe::SetFileName(const std::string& name) {
  return SetSinkFile(writer_, name);
}

bool AviRecordRecipe::Connect() {
  // Video runs capture preview, converter, video tee; the tee's "Preview" feeds still capture and
  // its "Capture" feeds codec, mux and writer. Sound runs into the audio tee, whose "Preview"
  // feeds the renderer and "Capture" the mux.
  return Link(c_.capture(), c_.colourConverter(), "Video Preview") &&
         Link(c_.colourConverter(), teeVideo_) && Link(teeVideo_, c_.stillCapture(), "Preview") &&
         c_.RenderVideo() && Link(teeVideo_, codec_, "Capture") && Link(codec_, mux_) &&
         Link(mux_, writer_) && Link(c_.capture(), teeAudio_, "Audio Preview") &&
         Link(teeAudio_, c_.audioRenderer(), "Preview") && Link(teeAudio_, mux_, "Capture");
}

}  // namespace brisk
