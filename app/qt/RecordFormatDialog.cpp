/*
 * Presents a RecordFormatEditor, held by value, as a dialog. Compression, VBR and sampling clicks
 * go to the editor at once, and Fill redraws every control from it. Output clicks and peak slider
 * moves update the editor without a full redraw. Name, size, bitrate, GOP, audio rate and CRC
 * reach the editor only in accept, which asks the editor to store the format in the view's list
 * and then closes the dialog or shows why it cannot.
 */
#include "app/qt/RecordFormatDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>
#include <iterator>

#include "app/MervoBoxView.h"
#include "device/DeviceSearch.h"
#include "record/EncoderParams.h"
#include "record/RecordStrings.h"

namespace brisk {
namespace {

// Index i of these tables matches the i-th sampling and output button, in the order of rateNames
// and outputStrings; Fill and the click handlers translate through them.
constexpr uint8_t kSamplingCodes[3] = {kSampling32k, kSampling44k, kSampling48k};
constexpr uint8_t kOutputCodes[3] = {kAudioStereo, kAudioDual, kAudioMono};
// The audio rate combo lists these in this order, and its index is passed as the editor's audio
// rate index without conversion.
constexpr int kAudioKbps[] = {192, 224, 256, 320, 384};

}  // namespace

RecordFormatDialog::RecordFormatDialog(CMervoBoxView& view, RecordFormatEditor editor,
                                       QWidget* parent)
    : QDialog(parent), view_(view), editor_(std::move(editor)) {
  setWindowTitle(tr("Record format"));
  auto* layout = new QVBoxLayout(this);
  auto* video = new QGroupBox(tr("Video"));
  auto* form = new QFormLayout(video);
  name_ = new QLineEdit();
  form->addRow(tr("Name"), name_);
  auto* compress = new QHBoxLayout();
  mpeg1_ = new QRadioButton("MPEG-1");
  mpeg2_ = new QRadioButton("MPEG-2");
  auto* compressGroup = new QButtonGroup(this);
  compressGroup->addButton(mpeg1_);
  compressGroup->addButton(mpeg2_);
  compress->addWidget(mpeg1_);
  compress->addWidget(mpeg2_);
  form->addRow(tr("Compression"), compress);
  size_ = new QComboBox();
  form->addRow(tr("Size"), size_);
  bitrate_ = new QSpinBox();
  // The allowed bitrate span depends on which encoder bitrate interface is in use. The spin box's
  // bounds are reused later by the bad-bitrate message.
  const bool old = OldEncoderBitrateInterface();
  bitrate_->setRange(RecordFormatEditor::MinBitrateKbps(old),
                     RecordFormatEditor::MaxBitrateKbps(old));
  bitrate_->setSuffix(" Kbps");
  form->addRow(tr("Bitrate"), bitrate_);
  n_ = new QComboBox();
  // Combo positions follow kNChoices and kMChoices, so accept hands the current indexes over as
  // nIndex and mIndex.
  for (uint16_t n : RecordFormatEditor::kNChoices) {
    n_->addItem(QString::number(n));
  }
  m_ = new QComboBox();
  for (uint16_t m : RecordFormatEditor::kMChoices) {
    m_->addItem(QString::number(m));
  }
  auto* gop = new QHBoxLayout();
  gop->addWidget(new QLabel("N"));
  gop->addWidget(n_);
  gop->addWidget(new QLabel("M"));
  gop->addWidget(m_);
  closedGop_ = new QCheckBox(tr("Closed GOP"));
  gop->addWidget(closedGop_);
  form->addRow(tr("GOP"), gop);
  auto* vbrRow = new QHBoxLayout();
  vbr_ = new QCheckBox("VBR");
  peak_ = new QSlider(Qt::Horizontal);
  peak_->setRange(RecordFormatEditor::kPeakMinMbps, RecordFormatEditor::kPeakMaxMbps);
  peakText_ = new QLabel();
  peakText_->setMinimumWidth(50);
  vbrRow->addWidget(vbr_);
  vbrRow->addWidget(new QLabel(tr("Peak")));
  vbrRow->addWidget(peak_, 1);
  vbrRow->addWidget(peakText_);
  form->addRow(QString(), vbrRow);
  layout->addWidget(video);

  auto* audio = new QGroupBox(tr("Audio"));
  auto* audioForm = new QFormLayout(audio);
  auto* rates = new QHBoxLayout();
  auto* rateGroup = new QButtonGroup(this);  // sampling and output are two choices
  auto* outputGroup = new QButtonGroup(this);
  const char* const rateNames[3] = {"32 kHz", "44.1 kHz", "48 kHz"};
  for (int i = 0; i < 3; ++i) {
    sampling_[i] = new QRadioButton(rateNames[i]);
    rateGroup->addButton(sampling_[i]);
    rates->addWidget(sampling_[i]);
    connect(sampling_[i], &QRadioButton::clicked, this, [this, i] {
      editor_.SetSampling(kSamplingCodes[i]);
      Fill();
    });
  }
  audioForm->addRow(tr("Sampling"), rates);
  auto* outputs = new QHBoxLayout();
  const int outputStrings[3] = {kStrStereo, kStrDual, kStrMono};
  for (int i = 0; i < 3; ++i) {
    output_[i] = new QRadioButton(QString::fromStdString(view.String(outputStrings[i])));
    outputGroup->addButton(output_[i]);
    outputs->addWidget(output_[i]);
    // Unlike the other radio handlers, this one does not call Fill.
    connect(output_[i], &QRadioButton::clicked, this,
            [this, i] { editor_.SetOutput(kOutputCodes[i]); });
  }
  audioForm->addRow(tr("Output"), outputs);
  audioRate_ = new QComboBox();
  for (int kbps : kAudioKbps) {
    audioRate_->addItem(QString("%1 Kbps").arg(kbps));
  }
  audioForm->addRow(tr("Bitrate"), audioRate_);
  crc_ = new QCheckBox("CRC");
  audioForm->addRow(QString(), crc_);
  layout->addWidget(audio);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  // OK goes to the overriding accept, which validates before closing; Cancel closes straight away.
  connect(buttons, &QDialogButtonBox::accepted, this, &RecordFormatDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);

  connect(mpeg1_, &QRadioButton::clicked, this, [this] {
    editor_.SetCompress(RecordFormatEditor::Compress::kMpeg1);
    Fill();
  });
  connect(mpeg2_, &QRadioButton::clicked, this, [this] {
    editor_.SetCompress(RecordFormatEditor::Compress::kMpeg2);
    Fill();
  });
  connect(vbr_, &QCheckBox::clicked, this, [this](bool on) {
    editor_.SetVbr(on);
    Fill();
  });
  // valueChanged also fires on programmatic changes. Acting only while the slider is held or
  // focused keeps other updates out of the editor, and only the peak label is redrawn.
  connect(peak_, &QSlider::valueChanged, this, [this](int position) {
    if (peak_->isSliderDown() || peak_->hasFocus()) {
      editor_.SetPeakPosition(position);
      peakText_->setText(QString::fromStdString(editor_.PeakText()));
    }
  });
  // Fill runs once after all connections are made, so the controls start from the editor's values.
  Fill();
}

void RecordFormatDialog::Fill() {
  name_->setText(QString::fromStdString(editor_.name()));
  const bool mpeg1 = editor_.compress() == RecordFormatEditor::Compress::kMpeg1;
  mpeg1_->setChecked(mpeg1);
  mpeg2_->setChecked(!mpeg1);
  // The size list is rebuilt from the editor on each Fill, and the selection is then restored by
  // index.
  size_->clear();
  for (const auto& choice : editor_.sizeChoices()) {
    size_->addItem(QString::fromStdString(choice.text));
  }
  size_->setCurrentIndex(static_cast<int>(editor_.sizeIndex()));
  bitrate_->setValue(editor_.bitrateKbps());
  n_->setCurrentIndex(static_cast<int>(editor_.nIndex()));
  m_->setCurrentIndex(static_cast<int>(editor_.mIndex()));
  closedGop_->setChecked(editor_.closedGop());
  vbr_->setEnabled(editor_.VbrEnabled());
  vbr_->setChecked(editor_.vbr());
  // Signals are blocked so that setting the stored position does not call the valueChanged handler
  // and write it back.
  peak_->blockSignals(true);
  peak_->setValue(editor_.peakPosition());
  peak_->blockSignals(false);
  // The peak slider is usable only while VBR is on; whether the VBR box itself is enabled is up to
  // the editor.
  peak_->setEnabled(editor_.vbr());
  peakText_->setText(QString::fromStdString(editor_.PeakText()));
  for (int i = 0; i < 3; ++i) {
    // The editor may disable a sampling rate. A button is checked only when its code equals the
    // stored one.
    sampling_[i]->setEnabled(editor_.SamplingEnabled(kSamplingCodes[i]));
    sampling_[i]->setChecked(editor_.sampling() == kSamplingCodes[i]);
    output_[i]->setChecked(editor_.output() == kOutputCodes[i]);
  }
  audioRate_->setCurrentIndex(static_cast<int>(editor_.audioRateIndex()));
  crc_->setChecked(editor_.crc());
}

void RecordFormatDialog::accept() {
  editor_.SetName(name_->text().toStdString());
  // A combo with no selection reports -1; std::max turns that into index 0 before the size_t cast.
  editor_.SetSizeIndex(static_cast<std::size_t>(std::max(0, size_->currentIndex())));
  editor_.SetBitrateKbps(bitrate_->value());
  editor_.SetNIndex(static_cast<std::size_t>(std::max(0, n_->currentIndex())));
  editor_.SetMIndex(static_cast<std::size_t>(std::max(0, m_->currentIndex())));
  editor_.SetClosedGop(closedGop_->isChecked());
  editor_.SetAudioRateIndex(static_cast<std::size_t>(std::max(0, audioRate_->currentIndex())));
  editor_.SetCrc(crc_->isChecked());
  // Ok checks the edited format against the view's format list and reports one result. Only
  // kStored closes the dialog as accepted.
  switch (editor_.Ok(view_.formats())) {
    case RecordFormatEditor::Result::kStored:
      QDialog::accept();
      return;
    case RecordFormatEditor::Result::kDuplicateName:
      view_.dialogs().ShowMessage(kStrRepetitiveRecordName);
      break;
    case RecordFormatEditor::Result::kListFull:
      view_.dialogs().ShowMessageText("The list holds 20 formats; delete one first.");
      break;
    case RecordFormatEditor::Result::kBadBitrate:
      // The range shown is the spin box's, which the constructor set from the editor's limits.
      view_.dialogs().ShowMessageText(QString("The bitrate must lie between %1 and %2 Kbps.")
                                          .arg(bitrate_->minimum())
                                          .arg(bitrate_->maximum())
                                          .toStdString());
      break;
    case RecordFormatEditor::Result::kFormatGone:
      // A format that no longer exists closes the dialog as cancelled.
      QDialog::reject();
      return;
    case RecordFormatEditor::Result::kBadName:
      view_.dialogs().ShowMessageText(std::string(kBadFormatNameText));
      break;
  }
  // After any message the dialog stays open with focus on the name field.
  name_->setFocus();
}

}  // namespace brisk
