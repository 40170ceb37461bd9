/*
 * Holds every settings page in a stack beside a tree of their captions. Picking a tree item shows
 * the page whose index that item stores, refreshing the page first. The window owns the pages as
 * raw pointers and deletes them itself. It also owns the ScheduleModels shared by the two
 * timetable pages. Closing runs each page's WindowClosed before QDialog::done.
 */
#include "app/qt/SettingsWindow.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/MervoBoxView.h"
#include "app/qt/AdvancedPageView.h"
#include "app/qt/DiskPageView.h"
#include "app/qt/PrefilterPageView.h"
#include "app/qt/RecordFormatPageView.h"
#include "app/qt/SchedulePageViews.h"
#include "app/qt/TvPageView.h"
#include "app/qt/VideoPageView.h"
#include "platform/ResourceModule.h"

namespace brisk {

SettingsWindow::SettingsWindow(CMervoBoxView& view, const ResourceModule& resources,
                               QWidget* parent)
    : QDialog(parent), view_(view) {
  setWindowTitle(tr("Settings"));
  resize(980, 600);
  auto* layout = new QVBoxLayout(this);
  auto* row = new QHBoxLayout();
  tree_ = new QTreeWidget(this);
  tree_->setHeaderHidden(true);
  tree_->setFixedWidth(170);
  stack_ = new QStackedWidget(this);
  row->addWidget(tree_);
  row->addWidget(stack_, 1);
  layout->addLayout(row, 1);
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* close = buttons->addButton(tr("Close"), QDialogButtonBox::AcceptRole);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  layout->addWidget(buttons);
  // Each tree item stores its page's index under UserRole, so the page shown does not depend on
  // the item's text.
  connect(tree_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
    if (item != nullptr) {
      ShowPage(item->data(0, Qt::UserRole).toInt());
    }
  });
  AddPage(new VideoPageView(view, this));
  AddPage(new AdvancedPageView(view, resources, this));
  AddPage(new RecordFormatPageView(view, this));
  AddPage(new PrefilterPageView(view, this));
  AddPage(new DiskPageView(view, this));
  // Created before the two timetable pages, which hold a reference to it.
  schedule_ = std::make_unique<ScheduleModels>(view, *this);
  AddPage(new TimeRecordPageView(view, *schedule_, this));
  AddPage(new TimeRecordElemView(view, *schedule_, this));
  AddPage(new TvPageView(view, this));
}

SettingsWindow::~SettingsWindow() {
  // Pages are deleted in the destructor body, before the schedule_ member they reference is
  // destroyed.
  for (SettingsPage* page : pages_) {
    delete page;
  }
}

void SettingsWindow::AddPage(SettingsPage* page) {
  const int index = static_cast<int>(pages_.size());
  pages_.push_back(page);
  stack_->addWidget(page->Widget());
  auto* item = new QTreeWidgetItem(tree_, QStringList(page->Caption()));
  // The tree row and the stack index both equal the page's position in pages_, because all three
  // grow together here.
  item->setData(0, Qt::UserRole, index);
}

QStringList SettingsWindow::Captions() const {
  QStringList captions;
  for (SettingsPage* page : pages_) {
    captions << page->Caption();
  }
  return captions;
}

void SettingsWindow::ShowPage(int index) {
  // Rejects -1, which currentIndex gives for an empty stack.
  if (index < 0 || index >= static_cast<int>(pages_.size())) {
    return;
  }
  pages_[static_cast<size_t>(index)]->Refresh();
  stack_->setCurrentIndex(index);
}

void SettingsWindow::OpenAt(const QString& caption) {
  for (int i = 0; i < tree_->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = tree_->topLevelItem(i);
    if (item->text(0) == caption) {
      // ShowPage is also called directly because setCurrentItem emits no currentItemChanged when
      // the item is already current, and the page must still refresh.
      tree_->setCurrentItem(item);
      ShowPage(i);
    }
  }
  show();
  raise();
  activateWindow();
}

void SettingsWindow::RefreshCurrent() {
  if (isVisible()) {
    // Skipped while hidden; ShowPage refreshes the page when the window next shows it.
    ShowPage(stack_->currentIndex());
  }
}

void SettingsWindow::done(int result) {
  // The TV page hands the channel list back to the view.
  for (SettingsPage* page : pages_) {
    // Runs for Close, for reject and for any other path through done.
    page->WindowClosed();
  }
  QDialog::done(result);
}

}  // namespace brisk
