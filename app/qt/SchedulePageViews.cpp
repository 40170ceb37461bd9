/*
 * Builds the timetable's two settings pages, a list of entries and an editor for one entry, over a
 * TimeRecordPage and a TimeRecordEditor that ScheduleModels owns and both pages share.
 * ScheduleModels is also the models' ScheduleDialogs, so messages, save-file choice and switching
 * between the two pages go through the view's dialogs and the SettingsWindow. The list page
 * forwards selection and button presses to TimeRecordPage. The editor page copies its controls
 * into TimeRecordEditor with Store before browsing or applying, and fills them back from it in
 * Refresh.
 */
#include "app/qt/SchedulePageViews.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimeEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/MervoBoxView.h"

namespace brisk {
namespace {

constexpr int kListCaption = 14;
constexpr int kEditCaption = 17;
// Listed Sunday to Saturday. The editor's day numbers 1 to 7 map to list rows 0 to 6, so day 1 is
// Sunday and day 3 is Tuesday.
const char* const kDayNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                 "Thursday", "Friday", "Saturday"};

QString Q(const std::string& text) {
  return QString::fromStdString(text);
}

// The string table may hold no text for an id, and the fallback then supplies a fixed caption.
QString CaptionOr(CMervoBoxView& view, int id, const char* fallback) {
  const QString caption = Q(view.String(id));
  return caption.isEmpty() ? QString(fallback) : caption;
}

void Fill(QComboBox* box, const std::vector<std::string>& items, int selected) {
  box->clear();
  for (const std::string& item : items) {
    box->addItem(Q(item));
  }
  // Needs no signal guard because QComboBox::activated fires only on a user's choice, not on
  // setCurrentIndex. An index of -1 leaves no item selected.
  box->setCurrentIndex(selected);
}

}  // namespace

ScheduleModels::ScheduleModels(CMervoBoxView& view, SettingsWindow& window)
    : view_(view), window_(window) {
  // Takes a snapshot when called: the current input, the record-format name, and the channel
  // position at the selection's current index. That position is set only when the index lies
  // inside shown(); otherwise channelPosition stays as CurrentChoice initialises it.
  auto current = [&view] {
    CurrentChoice choice;
    choice.input = view.currentInput();
    ChannelSelection& selection = view.channels().selection();
    const int p = selection.current();
    if (p >= 0 && p < static_cast<int>(selection.shown().size())) {
      choice.channelPosition = selection.shown()[static_cast<size_t>(p)];
    }
    choice.formatName = view.settings().recordFormat;
    return choice;
  };
  auto running = [&view](std::string_view name) {
    return view.scheduleRunner().IsRunningEntry(name);
  };
  // The editor is made first because the list model is given a reference to it. Both get this
  // object for their dialogs and the same running check.
  editor_ = std::make_unique<TimeRecordEditor>(view.alarm(), view.channels().list(), view.formats(),
                                               *this, view.loop().clock(), current, running);
  list_ = std::make_unique<TimeRecordPage>(view.alarm(), view.channels().list(), *editor_, *this,
                                           running);
}

void ScheduleModels::ShowMessage(int stringId) {
  view_.dialogs().ShowMessage(stringId);
}

void ScheduleModels::ShowText(const std::string& text) {
  view_.dialogs().ShowMessageText(text);
}

void ScheduleModels::SwitchPage(int pageStringId) {
  // The fallback chosen here matches the one each page view passes to CaptionOr, so OpenAt looks
  // for the same caption the page was added under.
  window_.OpenAt(CaptionOr(view_, pageStringId,
                           pageStringId == kEditCaption ? "TimeRecordElem" : "TimeRecord"));
}

std::optional<std::string> ScheduleModels::ChooseSaveFile(const SaveFileRequest& request) {
  const QString path = QFileDialog::getSaveFileName(&window_, QString(), Q(request.initialPath),
                                                    Q(request.filterName));
  // An empty path means the file dialog was cancelled, and it gives nullopt.
  return path.isEmpty() ? std::nullopt : std::optional<std::string>(path.toStdString());
}

TimeRecordPageView::TimeRecordPageView(CMervoBoxView& view, ScheduleModels& models, QWidget* parent)
    : models_(models),
      caption_(CaptionOr(view, kListCaption, "TimeRecord")),
      widget_(new QWidget(parent)) {
  auto* layout = new QVBoxLayout(widget_);
  rows_ = new QTreeWidget();
  // The column count, header text ids and widths all come from TimeRecordPage's tables.
  rows_->setColumnCount(TimeRecordPage::kColumns);
  QStringList headers;
  for (int i = 0; i < TimeRecordPage::kColumns; ++i) {
    headers << Q(view.String(TimeRecordPage::kColumnStrings[static_cast<size_t>(i)]));
    rows_->setColumnWidth(i, TimeRecordPage::kColumnWidths[static_cast<size_t>(i)]);
  }
  rows_->setHeaderLabels(headers);
  rows_->setRootIsDecorated(false);
  layout->addWidget(rows_, 1);
  auto* buttons = new QHBoxLayout();
  auto* add = new QPushButton(QObject::tr("&Add"));
  auto* modify = new QPushButton(QObject::tr("&Modify"));
  auto* remove = new QPushButton(QObject::tr("&Delete"));
  buttons->addStretch(1);
  for (QPushButton* b : {add, modify, remove}) {
    buttons->addWidget(b);
  }
  layout->addLayout(buttons);
  // Guarded by filling_ because Refresh's clear and setCurrentItem emit currentItemChanged, so
  // only user changes reach SelectRow.
  QObject::connect(rows_, &QTreeWidget::currentItemChanged, widget_, [this] {
    if (!filling_ && rows_->currentItem() != nullptr) {
      models_.list().SelectRow(rows_->indexOfTopLevelItem(rows_->currentItem()));
    }
  });
  QObject::connect(rows_, &QTreeWidget::itemDoubleClicked, widget_,
                   [this] { models_.list().Modify(); });
  QObject::connect(add, &QPushButton::clicked, widget_, [this] { models_.list().Add(); });
  QObject::connect(modify, &QPushButton::clicked, widget_, [this] { models_.list().Modify(); });
  // Delete is followed by Refresh here so the removed row leaves the tree.
  QObject::connect(remove, &QPushButton::clicked, widget_, [this] {
    models_.list().Delete();
    Refresh();
  });
}

void TimeRecordPageView::Refresh() {
  filling_ = true;
  // The model's Show runs before rows() and selectedRow() are read, so the tree is built from what
  // Show leaves in the model.
  models_.list().Show();
  rows_->clear();
  for (const TimeRecordPage::Row& row : models_.list().rows()) {
    QStringList texts;
    for (const std::string& text : row) {
      texts << Q(text);
    }
    new QTreeWidgetItem(rows_, texts);
  }
  const int selected = models_.list().selectedRow();
  // The selection is applied only when it names an existing row; otherwise the freshly cleared
  // tree keeps none.
  if (selected >= 0 && selected < rows_->topLevelItemCount()) {
    rows_->setCurrentItem(rows_->topLevelItem(selected));
  }
  filling_ = false;
}

TimeRecordElemView::TimeRecordElemView(CMervoBoxView& view, ScheduleModels& models, QWidget* parent)
    : models_(models),
      caption_(CaptionOr(view, kEditCaption, "TimeRecordElem")),
      widget_(new QWidget(parent)) {
  auto* layout = new QHBoxLayout(widget_);
  auto* form = new QFormLayout();
  name_ = new QLineEdit();
  form->addRow(QObject::tr("Name"), name_);
  once_ = new QCheckBox(QObject::tr("Record once only"));
  form->addRow(QString(), once_);
  date_ = new QDateEdit();
  date_->setCalendarPopup(true);
  date_->setDisplayFormat("yyyy-MM-dd");
  form->addRow(QObject::tr("Date"), date_);
  time_ = new QTimeEdit();
  time_->setDisplayFormat("HH:mm:ss");
  form->addRow(QObject::tr("Start time"), time_);
  length_ = new QTimeEdit();
  length_->setDisplayFormat("HH:mm:ss");
  form->addRow(QObject::tr("Length"), length_);
  source_ = new QComboBox();
  form->addRow(QObject::tr("Source"), source_);
  channel_ = new QComboBox();
  form->addRow(QObject::tr("Channel"), channel_);
  format_ = new QComboBox();
  form->addRow(QObject::tr("Format"), format_);
  auto* fileRow = new QHBoxLayout();
  video_ = new QLineEdit();
  auto* browse = new QPushButton("...");
  browse->setFixedWidth(32);
  fileRow->addWidget(video_);
  fileRow->addWidget(browse);
  form->addRow(QObject::tr("Video"), fileRow);
  shutDown_ = new QCheckBox(QObject::tr("Shut down after recording"));
  form->addRow(QString(), shutDown_);
  auto* buttons = new QHBoxLayout();
  auto* apply = new QPushButton(QObject::tr("Apply"));
  auto* cancel = new QPushButton(QObject::tr("Cancel"));
  buttons->addStretch(1);
  buttons->addWidget(apply);
  buttons->addWidget(cancel);
  form->addRow(buttons);
  layout->addLayout(form, 2);
  days_ = new QListWidget();
  for (const char* day : kDayNames) {
    auto* item = new QListWidgetItem(QObject::tr(day), days_);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
  }
  layout->addWidget(days_, 1);

  // Enable reads the model's enabled flags again after the change, so the date, day and channel
  // controls follow it at once.
  QObject::connect(once_, &QCheckBox::clicked, widget_, [this] {
    models_.editor().SetOnceOnly(once_->isChecked());
    Enable();
  });
  QObject::connect(source_, &QComboBox::activated, widget_, [this](int i) {
    models_.editor().SelectSource(i);
    Enable();
  });
  // Store runs first so Browse works on every field as the controls show it. The chosen file then
  // comes back through video().
  QObject::connect(browse, &QPushButton::clicked, widget_, [this] {
    Store();
    models_.editor().Browse();
    video_->setText(Q(models_.editor().video()));
  });
  QObject::connect(apply, &QPushButton::clicked, widget_, [this] {
    Store();
    if (models_.editor().Apply()) {
      return;  // back on the list page
    }
    // When Apply refuses, the editor names the field to fix and that control gets focus; other
    // values leave focus where it is.
    switch (models_.editor().focus()) {
      case TimeRecordEditor::Field::kName:
        name_->setFocus();
        break;
      case TimeRecordEditor::Field::kDayList:
        days_->setFocus();
        break;
      case TimeRecordEditor::Field::kDatePicker:
        date_->setFocus();
        break;
      case TimeRecordEditor::Field::kLength:
        length_->setFocus();
        break;
      case TimeRecordEditor::Field::kVideo:
        video_->setFocus();
        break;
      default:
        break;
    }
  });
  QObject::connect(cancel, &QPushButton::clicked, widget_, [this] { models_.editor().Cancel(); });
}

void TimeRecordElemView::Store() {
  TimeRecordEditor& e = models_.editor();
  e.SetName(name_->text().toStdString());
  e.SetOnceOnly(once_->isChecked());
  e.SetShutDown(shutDown_->isChecked());
  // Day d is read from list row d - 1, for example day 7 from row 6, Saturday.
  for (int day = 1; day <= 7; ++day) {
    e.SetDayChecked(day, days_->item(day - 1)->checkState() == Qt::Checked);
  }
  const QDate d = date_->date();
  e.SetDate({d.year(), d.month(), d.day()});
  const QTime t = time_->time();
  e.SetTime({t.hour(), t.minute(), t.second()});
  // Only the time of day is taken from length_, so a length can run from 00:00:00 to 23:59:59.
  const QTime l = length_->time();
  e.SetLength({l.hour(), l.minute(), l.second()});
  // Combo indices are written even when unchanged, and -1 is passed for an empty combo.
  e.SelectSource(source_->currentIndex());
  e.SelectChannel(channel_->currentIndex());
  e.SelectFormat(format_->currentIndex());
  e.SetVideo(video_->text().toStdString());
}

void TimeRecordElemView::Enable() {
  TimeRecordEditor& e = models_.editor();
  date_->setEnabled(e.datePickerEnabled());
  days_->setEnabled(e.dayListEnabled());
  channel_->setEnabled(e.channelEnabled());
}

void TimeRecordElemView::Refresh() {
  TimeRecordEditor& e = models_.editor();
  // Show runs before any getter is read, so the controls show what it leaves in the editor.
  e.Show();
  name_->setText(Q(e.name()));
  once_->setChecked(e.onceOnly());
  shutDown_->setChecked(e.shutDown());
  for (int day = 1; day <= 7; ++day) {
    days_->item(day - 1)->setCheckState(e.dayChecked(day) ? Qt::Checked : Qt::Unchecked);
  }
  date_->setDate(QDate(e.date().year, e.date().month, e.date().day));
  time_->setTime(QTime(e.time().hour, e.time().minute, e.time().second));
  length_->setTime(QTime(e.length().hour, e.length().minute, e.length().second));
  // Each combo is refilled from the editor's list and set to its selection. Fill emits no
  // activated signal, so nothing is written back to the model here.
  Fill(source_, e.sources(), e.sourceSelection());
  Fill(channel_, e.channels(), e.channelSelection());
  Fill(format_, e.formats(), e.formatSelection());
  video_->setText(Q(e.video()));
  // Runs last, once every control holds the model's values.
  Enable();
}

}  // namespace brisk
