/*
 * Builds the Disk settings page over a DiskPage model, which is made from the view's disk monitor,
 * settings, recording session and bridge. The disk list is a tree of check-box rows. A change to
 * any check sends the marks of all rows to the model, and the filling_ flag keeps Refresh's own
 * rebuilding from being taken for a user change. Each editor writes to the model when editing
 * finishes or when Apply is pressed, and then Refresh redraws the whole page from the model and
 * the settings.
 */
#include "app/qt/DiskPageView.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/MervoBoxView.h"
#include "app/ViewBridge.h"

namespace brisk {
namespace {

// String number of the page caption.
constexpr int kCaptionString = 10;

}  // namespace

DiskPageView::DiskPageView(CMervoBoxView& view, QWidget* parent)
    : view_(view),
      caption_(QString::fromStdString(view.String(kCaptionString))),
      widget_(new QWidget(parent)) {
  // An empty caption falls back to "Disk", so the page still has a tab text.
  if (caption_.isEmpty()) {
    caption_ = "Disk";
  }
  page_ = std::make_unique<DiskPage>(view.diskMonitor(), view.settings(), view.session(),
                                     view.bridge());
  auto* layout = new QVBoxLayout(widget_);
  disks_ = new QTreeWidget();
  disks_->setColumnCount(4);
  disks_->setHeaderLabels(
      {QObject::tr("Disk"), QObject::tr("Free"), QObject::tr("Total"), QObject::tr("Free %")});
  disks_->setRootIsDecorated(false);
  disks_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  // itemChanged also fires when Refresh sets the checks. The flag tells those calls apart from a
  // user click.
  QObject::connect(disks_, &QTreeWidget::itemChanged, widget_, [this] {
    if (!filling_) {
      MarksChanged();
    }
  });
  layout->addWidget(disks_, 1);

  auto* grid = new QGridLayout();
  grid->addWidget(new QLabel(QObject::tr("Reserved space")), 0, 0);
  reserved_ = new QSpinBox();
  // The spin boxes bound what the user can type. The model receives only values within these
  // ranges.
  reserved_->setRange(0, 1000000);
  reserved_->setSuffix(" MB");
  grid->addWidget(reserved_, 0, 1);
  grid->addWidget(new QLabel(QObject::tr("Max length")), 1, 0);
  maxLength_ = new QSpinBox();
  maxLength_->setRange(0, 100000);
  maxLength_->setSuffix(QObject::tr(" minutes"));
  grid->addWidget(maxLength_, 1, 1);
  grid->addWidget(new QLabel(QObject::tr("Video Folder")), 2, 0);
  folder_ = new QLineEdit();
  grid->addWidget(folder_, 2, 1);
  auto* apply = new QPushButton(QObject::tr("Apply"));
  grid->addWidget(apply, 2, 2);
  layout->addLayout(grid);
  // editingFinished fires on Enter or when focus leaves the box, not on every arrow step.
  QObject::connect(reserved_, &QSpinBox::editingFinished, widget_, [this] {
    page_->SetReservedSpace(reserved_->value());
    Refresh();
  });
  QObject::connect(maxLength_, &QSpinBox::editingFinished, widget_, [this] {
    page_->SetMaxLength(maxLength_->value());
    Refresh();
  });
  QObject::connect(apply, &QPushButton::clicked, widget_, [this] {
    page_->SetVideoFolder(folder_->text().toStdString());
    Refresh();
  });

  // Builds a two-choice group. Radio 0 is "Stop" and radio 1 is the alternative; the callback gets
  // true only for radio 0. Each pair has its own box, so the radios exclude each other only within
  // their own group.
  auto pair = [&](const QString& title, QRadioButton** radios, const QString& second,
                  std::function<void(bool)> choose) {
    auto* box = new QGroupBox(title);
    auto* row = new QHBoxLayout(box);
    radios[0] = new QRadioButton(QObject::tr("Stop"));
    radios[1] = new QRadioButton(second);
    for (int i = 0; i < 2; ++i) {
      // choose is copied into the lambda because the connection outlives this call of pair.
      QObject::connect(radios[i], &QRadioButton::clicked, widget_, [choose, i] { choose(i == 0); });
      row->addWidget(radios[i]);
    }
    row->addStretch(1);
    layout->addWidget(box);
  };
  pair(QObject::tr("Not Enough Space"), noSpace_, QObject::tr("Switch To Next Disk"),
       [this](bool stop) { page_->SetNoSpaceStop(stop); });
  pair(QObject::tr("Excess Max Length"), atMax_, QObject::tr("Next File"),
       [this](bool stop) { page_->SetMaxStop(stop); });
}

DiskPageView::~DiskPageView() = default;

// Reads one mark per row in list order, so index i is the row Refresh drew from the model's
// Rows()[i].
void DiskPageView::MarksChanged() {
  std::vector<bool> marks;
  for (int i = 0; i < disks_->topLevelItemCount(); ++i) {
    marks.push_back(disks_->topLevelItem(i)->checkState(0) == Qt::Checked);
  }
  page_->SetMarks(marks);  // none marked: refused with its message
  Refresh();
}

void DiskPageView::Refresh() {
  // Set around the rebuild. Without it, each setCheckState would call MarksChanged, which calls
  // Refresh again in the middle of filling the list.
  filling_ = true;
  disks_->clear();
  for (const DiskPage::Row& row : page_->Rows()) {
    auto* item = new QTreeWidgetItem(
        disks_, QStringList{QString::fromStdString(row.root), QString::fromStdString(row.freeText),
                            QString::fromStdString(row.totalText),
                            QString::fromStdString(row.percentText)});
    // Rows are made checkable here, because a plain tree item has no check box.
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, row.marked ? Qt::Checked : Qt::Unchecked);
  }
  filling_ = false;
  const ProgramSettings& s = view_.settings();
  reserved_->setValue(s.reservedSpace);
  maxLength_->setValue(s.maxLength);
  folder_->setText(QString::fromStdString(s.recordFolder));
  // The video folder can't be edited while a recording is running.
  folder_->setEnabled(!view_.session().IsRecording());
  // Each pair shows one flag: Stop when it is set, the alternative when it is not.
  noSpace_[0]->setChecked(page_->noSpaceStop());
  noSpace_[1]->setChecked(!page_->noSpaceStop());
  atMax_[0]->setChecked(page_->maxStop());
  atMax_[1]->setChecked(!page_->maxStop());
}

}  // namespace brisk
