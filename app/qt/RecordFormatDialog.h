#pragma once

#include <QDialog>

#include "record/RecordFormatEditor.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSlider;
class QSpinBox;

namespace brisk {

class CMervoBoxView;

// The record-format editor: name, MPEG-1 or MPEG-2, picture size,
// bitrate, GOP, VBR with its peak, and the sound settings, over its model.
// OK stores the format (or says why not and stays open).
class RecordFormatDialog : public QDialog {
 public:
  RecordFormatDialog(CMervoBoxView& view, RecordFormatEditor editor, QWidget* parent);
  std::size_t storedIndex() const { return editor_.storedIndex(); }

 protected:
  void accept() override;

 private:
  void Fill();

  CMervoBoxView& view_;
  RecordFormatEditor editor_;
  QLineEdit* name_ = nullptr;
  QRadioButton* mpeg1_ = nullptr;
  QRadioButton* mpeg2_ = nullptr;
  QComboBox* size_ = nullptr;
  QSpinBox* bitrate_ = nullptr;
  QComboBox* n_ = nullptr;
  QComboBox* m_ = nullptr;
  QCheckBox* closedGop_ = nullptr;
  QCheckBox* vbr_ = nullptr;
  QSlider* peak_ = nullptr;
  QLabel* peakText_ = nullptr;
  QRadioButton* sampling_[3] = {};  // 32, 44.1, 48 kHz
  QRadioButton* output_[3] = {};    // stereo, dual, mono
  QComboBox* audioRate_ = nullptr;
  QCheckBox* crc_ = nullptr;
};

}  // namespace brisk
