#pragma once

#include <string>
#include <vector>

#include "device/GraphFilter.h"
#include "record/RecordFormat.h"

namespace brisk {

class CaptureController;

// One kind of capture graph: the filters it adds beside the shared ones and
// the fixed order in which it connects pins.
class GraphRecipe {
 public:
  explicit GraphRecipe(CaptureController& controller) : c_(controller) {}
  virtual ~GraphRecipe();

  // The shared filters this recipe needs exist.
  virtual bool IsReady();
  // Creates the recipe's own filters through the catalogue.
  virtual bool AddFilters() { return true; }
  // Still-capture parameter 0x601 = 0.
  virtual bool PrepareStill();
  // Gives the file-writing filter its output file.
  virtual bool SetFileName(const std::string& /*name*/) { return true; }
  // Connects every pin in order; stops at the first failure.
  virtual bool Connect() = 0;
  // Takes the recipe's own filters out of the graph and forgets them.
  virtual void RemoveFilters();
  virtual void Stop() { RemoveFilters(); }
  void SetFormat(const RecordFormat& record) { format_ = record; }
  const RecordFormat& format() const { return format_; }

 protected:
  // Keeps a filter the recipe created (null stays null).
  GraphFilter* Own(GraphFilter* filter);
  // Hands the file name to filter's file-sink interface.
  static bool SetSinkFile(GraphFilter* filter, const std::string& name);
  bool Link(GraphFilter* up, GraphFilter* down, const std::string& outName = "",
            const std::string& inName = "");
  // Clears the recipe's own pointers to the filters RemoveFilters took out.
  virtual void ForgetFilters() {}

  CaptureController& c_;
  RecordFormat format_;
  std::vector<GraphFilter*> own_;
};

// Plain preview: the encoder's preview picture through the colour converter.
class PreviewRecipe : public GraphRecipe {
 public:
  using GraphRecipe::GraphRecipe;
  bool Connect() override;
};

// MPEG recording with the hardware preview picture: "Mpeg Out" through the
// time-shift filter, whose "Dump" pin feeds the file.
class RecordRecipe : public GraphRecipe {
 public:
  using GraphRecipe::GraphRecipe;
  bool AddFilters() override;
  bool SetFileName(const std::string& name) override;
  bool Connect() override;

 private:
  void ForgetFilters() override { dump_ = nullptr; }
  GraphFilter* dump_ = nullptr;
};

// Preview decoded from the encoded stream pulled from the time-shift filter.
class DecodedPreviewRecipe : public GraphRecipe {
 public:
  using GraphRecipe::GraphRecipe;
  bool IsReady() override;
  bool AddFilters() override;
  bool Connect() override;

 protected:
  // MPEG-1 streams take the MPEG-1 splitter and decoders.
  bool UsesMpeg1() const;
  void ForgetFilters() override { splitter_ = videoDecoder_ = audioDecoder_ = nullptr; }
  GraphFilter* splitter_ = nullptr;
  GraphFilter* videoDecoder_ = nullptr;
  GraphFilter* audioDecoder_ = nullptr;
};

// As the decoded preview, recording the stream from "Dump" as well.
class DecodedRecordRecipe final : public DecodedPreviewRecipe {
 public:
  using DecodedPreviewRecipe::DecodedPreviewRecipe;
  bool AddFilters() override;
  bool SetFileName(const std::string& name) override;
  bool Connect() override;

 private:
  void ForgetFilters() override {
    DecodedPreviewRecipe::ForgetFilters();
    dump_ = nullptr;
  }
  GraphFilter* dump_ = nullptr;
};

// MPEG-4 AVI made in software from the preview picture and sound.
class AviRecordRecipe final : public GraphRecipe {
 public:
  using GraphRecipe::GraphRecipe;
  bool AddFilters() override;
  bool SetFileName(const std::string& name) override;
  bool Connect() override;

 private:
  void ForgetFilters() override { codec_ = writer_ = teeAudio_ = teeVideo_ = mux_ = nullptr; }
  GraphFilter* codec_ = nullptr;
  GraphFilter* writer_ = nullptr;
  GraphFilter* teeAudio_ = nullptr;
  GraphFilter* teeVideo_ = nullptr;
  GraphFilter* mux_ = nullptr;
};

}  // namespace brisk
