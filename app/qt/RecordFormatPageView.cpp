/*
 * Shows the record formats as a list beside the selected format's description and four action
 * buttons, over a RecordFormatPage model built from the view's formats, the stored record-format
 * setting and the session's current format kind. Each button or list change goes to the model
 * first, then Refresh rebuilds the list, the description and the buttons' enabled states from it.
 * Add and Modify run a modal RecordFormatDialog and, when it is accepted, select the format it
 * stored.
 */
#include "app/qt/RecordFormatPageView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/MervoBoxView.h"
#include "app/qt/RecordFormatDialog.h"
#include "device/DeviceSearch.h"

namespace brisk {
namespace {

constexpr int kCaptionString = 11;

}  // namespace

RecordFormatPageView::RecordFormatPageView(CMervoBoxView& view, QWidget* parent)
    : view_(view),
      caption_(QString::fromStdString(view.String(kCaptionString))),
      widget_(new QWidget(parent)) {
  page_ = std::make_unique<RecordFormatPage>(view.formats(), view.settings().recordFormat,
                                             view.session().currentFormatKind());
  auto* layout = new QHBoxLayout(widget_);
  list_ = new QListWidget();
  layout->addWidget(list_, 1);
  auto* right = new QVBoxLayout();
  description_ = new QLabel();
  description_->setWordWrap(true);
  description_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  description_->setMinimumWidth(280);
  right->addWidget(description_, 1);
  current_ = new QPushButton(QObject::tr("Set as &Current"));
  add_ = new QPushButton(QObject::tr("&Add"));
  modify_ = new QPushButton(QObject::tr("&Modify"));
  remove_ = new QPushButton(QObject::tr("&Delete"));
  for (QPushButton* b : {current_, add_, modify_, remove_}) {
    right->addWidget(b);
  }
  layout->addLayout(right, 1);
  // Refresh clears and refills the list, and both steps emit currentRowChanged. filling_ keeps
  // those emissions away from Select; without it, clear would pass row -1 and start Refresh again
  // from inside itself.
  QObject::connect(list_, &QListWidget::currentRowChanged, widget_, [this](int row) {
    if (!filling_) {
      page_->Select(row);
      Refresh();
    }
  });
  QObject::connect(current_, &QPushButton::clicked, widget_, [this] {
    page_->SetAsCurrent(view_.session().IsRecording());
    Refresh();
  });
  QObject::connect(add_, &QPushButton::clicked, widget_, [this] { Edit(true); });
  QObject::connect(modify_, &QPushButton::clicked, widget_, [this] { Edit(false); });
  QObject::connect(remove_, &QPushButton::clicked, widget_, [this] {
    page_->Delete();
    Refresh();
  });
}

RecordFormatPageView::~RecordFormatPageView() = default;

void RecordFormatPageView::Edit(bool isNew) {
  const bool old = OldEncoderBitrateInterface();
  const int tv = view_.settings().tvEncodeFormat;
  // Modify needs a selected row to hand to ForModify, while Add works with none.
  if (!isNew && page_->selected() < 0) {
    return;
  }
  RecordFormatDialog dialog(
      view_,
      isNew ? RecordFormatEditor::ForNew(view_.formats(), tv, old)
            : RecordFormatEditor::ForModify(view_.formats(),
                                            static_cast<std::size_t>(page_->selected()), tv, old),
      widget_);
  // On OK the list moves to the stored index, so a new format ends up selected. Refresh runs
  // either way, so a cancelled dialog still redraws the page.
  if (dialog.exec() == QDialog::Accepted) {
    page_->Select(static_cast<int>(dialog.storedIndex()));
  }
  Refresh();
}

void RecordFormatPageView::Refresh() {
  if (page_->selected() < 0) {
    page_->Select(page_->currentIndex());  // opened at the format in use
  }
  filling_ = true;
  list_->clear();
  const auto& formats = view_.formats().formats();
  for (int i = 0; i < static_cast<int>(formats.size()); ++i) {
    QString text = QString::fromStdString(formats[static_cast<size_t>(i)].FormatName);
    // The format in use is marked in its own row text, not by selection, so the selection stays
    // free for browsing.
    if (i == page_->currentIndex()) {
      text += QObject::tr("  (current)");
    }
    list_->addItem(text);
  }
  list_->setCurrentRow(page_->selected());
  filling_ = false;
  description_->setText(
      QString::fromStdString(page_->Description(view_.settings().tvEncodeFormat)));
  // Which buttons are usable comes from the model and depends on whether the session is recording.
  const RecordFormatPage::Buttons buttons = page_->EnabledButtons(view_.session().IsRecording());
  current_->setEnabled(buttons.setAsCurrent);
  add_->setEnabled(buttons.add);
  modify_->setEnabled(buttons.modify);
  remove_->setEnabled(buttons.remove);
}

}  // namespace brisk
