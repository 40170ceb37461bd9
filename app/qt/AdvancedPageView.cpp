/*
 * Builds the Advanced settings page as Qt widgets over an AdvancedPage model that holds the page's
 * logic. The model is given callbacks: one chooses a folder through the view's host, one opens a
 * folder with the desktop's handler, and one passes a new record folder to the recording session.
 * Most widget handlers call the model and then Refresh. Refresh makes the model Show and copies
 * each of its values back into the controls, so the controls reflect the model rather than their
 * own click state.
 */
#include "app/qt/AdvancedPageView.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QUrl>
#include <QVBoxLayout>

#include "app/MervoBoxView.h"
#include "platform/ProgramDirectory.h"
#include "platform/ResourceModule.h"

namespace brisk {
namespace {

// String number of the page caption. The window uses it as the tab text.
constexpr int kCaptionString = 9;
// String number of the title that the model gives the folder chooser.
constexpr int kSelectDirectoryString = 42;

}  // namespace

AdvancedPageView::AdvancedPageView(CMervoBoxView& view, const ResourceModule& resources,
                                   QWidget* parent)
    : view_(view),
      caption_(QString::fromStdString(view.String(kCaptionString))),
      widget_(new QWidget(parent)) {
  (void)resources;
  // These callbacks capture the view by reference, so the view must outlive the model that stores
  // them.
  AdvancedPageHost host;
  host.chooseFolder = [&view](const std::string& title, const std::string& start) {
    return view.host().ChooseFolder(title, start);
  };
  host.openFolder = [](const std::string& folder) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(folder)));
  };
  host.recordFolderChanged = [&view](const std::string& folder) {
    view.session().SetRecordPath(folder);
  };
  // The model edits view.settings() in place and works on autostart_. In the class, autostart_ is
  // declared before page_, so page_ is destroyed first and never outlives the entry it was given.
  page_ =
      std::make_unique<AdvancedPage>(view.settings(), autostart_, InModuleDirectory("MervoTray"),
                                     std::move(host), view.String(kSelectDirectoryString));

  auto* layout = new QVBoxLayout(widget_);
  auto* paths = new QGroupBox(QObject::tr("Default Path"), widget_);
  auto* grid = new QGridLayout(paths);
  // Adds one folder row. It has a label, a read-only path field, a browse button that lets the
  // model choose a folder and then redraws, and a ">>" button that opens the folder.
  auto folderRow = [&](int row, const QString& label, QLineEdit*& edit, const QString& browse,
                       std::function<void()> onBrowse, std::function<void()> onOpen) {
    grid->addWidget(new QLabel(label), row, 0);
    edit = new QLineEdit();
    // Read-only: a path changes only through the model's browse, never by typing.
    edit->setReadOnly(true);
    grid->addWidget(edit, row, 1);
    auto* b = new QPushButton(browse);
    // Refresh after browsing, so the field shows whatever folder the model now holds, whether or
    // not the chooser was cancelled.
    QObject::connect(b, &QPushButton::clicked, widget_, [this, onBrowse] {
      onBrowse();
      Refresh();
    });
    grid->addWidget(b, row, 2);
    auto* open = new QPushButton(">>");
    open->setFixedWidth(36);
    QObject::connect(open, &QPushButton::clicked, widget_, onOpen);
    grid->addWidget(open, row, 3);
  };
  folderRow(
      0, QObject::tr("RecordPath"), recordPath_, QObject::tr("B&rowse"),
      [this] { page_->BrowseRecordPath(); }, [this] { page_->OpenRecordPath(); });
  folderRow(
      1, QObject::tr("Snap Path"), snapPath_, QObject::tr("Brow&se"),
      [this] { page_->BrowseSnapPath(); }, [this] { page_->OpenSnapPath(); });
  layout->addWidget(paths);

  auto* record = new QGroupBox(QObject::tr("Record options"), widget_);
  auto* recordLayout = new QVBoxLayout(record);
  const char* const modeTexts[] = {"use default filename", "Rename before record",
                                   "Rename after record"};
  // Radio button i stands for record mode i. Refresh uses the same index when it compares with
  // recordMode().
  for (int i = 0; i < 3; ++i) {
    modes_[i] = new QRadioButton(QObject::tr(modeTexts[i]));
    QObject::connect(modes_[i], &QRadioButton::clicked, widget_,
                     [this, i] { page_->ChooseRecordMode(i); });
    recordLayout->addWidget(modes_[i]);
  }
  layout->addWidget(record);

  auto* snap = new QGroupBox(QObject::tr("Snap options"), widget_);
  auto* snapLayout = new QHBoxLayout(snap);
  bmp_ = new QRadioButton("BMP");
  jpeg_ = new QRadioButton("JPEG");
  quality_ = new QSlider(Qt::Horizontal);
  // The slider's range comes from the model's own bounds, so a position from the model always
  // fits.
  quality_->setRange(AdvancedPage::kQualityMin, AdvancedPage::kQualityMax);
  qualityText_ = new QLabel();
  qualityText_->setMinimumWidth(30);
  QObject::connect(bmp_, &QRadioButton::clicked, widget_, [this] {
    page_->ChooseSnapBmp(true);
    Refresh();
  });
  QObject::connect(jpeg_, &QRadioButton::clicked, widget_, [this] {
    page_->ChooseSnapBmp(false);
    Refresh();
  });
  // While dragging, every step updates the model and the label. The final position goes to
  // ReleaseQuality when the slider is let go.
  QObject::connect(quality_, &QSlider::sliderMoved, widget_, [this](int value) {
    page_->MoveQuality(value);
    qualityText_->setText(QString::fromStdString(page_->QualityText()));
  });
  QObject::connect(quality_, &QSlider::sliderReleased, widget_,
                   [this] { page_->ReleaseQuality(quality_->value()); });
  snapLayout->addWidget(bmp_);
  snapLayout->addWidget(jpeg_);
  snapLayout->addWidget(new QLabel(QObject::tr("Quality")));
  snapLayout->addWidget(quality_, 1);
  snapLayout->addWidget(qualityText_);
  layout->addWidget(snap);

  auto* others = new QGroupBox(QObject::tr("Others"), widget_);
  auto* othersLayout = new QHBoxLayout(others);
  autoRun_ = new QCheckBox(QObject::tr("&Auto Run"));
  usb2_ = new QCheckBox(QObject::tr("USB 2.0"));
  QObject::connect(autoRun_, &QCheckBox::clicked, widget_, [this] {
    page_->ToggleAutoRun();
    Refresh();
  });
  QObject::connect(usb2_, &QCheckBox::clicked, widget_, [this] {
    page_->ToggleUsb2();
    Refresh();
  });
  othersLayout->addWidget(autoRun_);
  othersLayout->addWidget(usb2_);
  othersLayout->addStretch(1);
  layout->addWidget(others);
  layout->addStretch(1);
}

// Calls the model's Show before reading any value, then sets every control from the model.
void AdvancedPageView::Refresh() {
  page_->Show();
  recordPath_->setText(QString::fromStdString(page_->recordPath()));
  snapPath_->setText(QString::fromStdString(page_->snapPath()));
  for (int i = 0; i < 3; ++i) {
    modes_[i]->setChecked(page_->recordMode() == i);
  }
  bmp_->setChecked(page_->snapBmp());
  // BMP and JPEG are set as the two states of one flag, so exactly one is checked after a refresh.
  jpeg_->setChecked(!page_->snapBmp());
  // setValue does not emit sliderMoved, so a refresh cannot feed back into MoveQuality.
  quality_->setValue(page_->qualityPosition());
  quality_->setEnabled(page_->QualityEnabled());
  qualityText_->setText(QString::fromStdString(page_->QualityText()));
  autoRun_->setChecked(page_->autoRun());
  usb2_->setChecked(page_->usb2());
  // The USB 2.0 box can be disabled by the model while it still shows the stored value.
  usb2_->setEnabled(page_->Usb2Enabled());
}

}  // namespace brisk
