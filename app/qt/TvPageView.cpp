/*
 * Shows the TV channel settings over a ChannelPage model. Country, city, table kind, standard and
 * list filters sit above a channel list, and name, frequency and fine-tuning fields with action
 * buttons sit below. Each control hands its value to the model, and most then call Refresh, which
 * opens the model on first show and rebuilds every control from it. The channel list is a subclass
 * that turns drops and the space and period keys into model calls instead of moving items itself.
 * WindowClosed closes the model only when Refresh opened it.
 */
#include "app/qt/TvPageView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDropEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/MervoBoxView.h"

namespace brisk {
namespace {

constexpr int kCaptionString = 15;

QString Q(const std::string& text) {
  return QString::fromStdString(text);
}

// The channel list: drag and drop moves a row, space and "." edit it.
class ChannelListWidget : public QTreeWidget {
 public:
  std::function<void(int from, int to)> moved;
  std::function<void(char key)> key;

 protected:
  void dropEvent(QDropEvent* event) override {
    // The dragged row is taken to be the current one. A drop below the last row targets the last
    // row: dragging row 1 past the end of five rows gives moved(1, 4).
    const int from = currentIndex().row();
    const QModelIndex target = indexAt(event->position().toPoint());
    const int to = target.isValid() ? target.row() : topLevelItemCount() - 1;
    // Ignoring the drop stops InternalMove from moving the item itself. DragRow reorders the model
    // and FillRows redraws the list.
    event->ignore();  // the model moves the entry; the list is filled again
    if (moved && from >= 0 && to >= 0 && from != to) {
      moved(from, to);
    }
  }
  void keyPressEvent(QKeyEvent* event) override {
    // Only these two keys reach the model. Every other key keeps the tree's normal handling, such
    // as arrow navigation.
    if (key && (event->key() == Qt::Key_Space || event->key() == Qt::Key_Period)) {
      key(event->key() == Qt::Key_Space ? ' ' : '.');
      return;
    }
    QTreeWidget::keyPressEvent(event);
  }
};

}  // namespace

TvPageView::TvPageView(CMervoBoxView& view, QWidget* parent)
    : view_(view), caption_(Q(view.String(kCaptionString))), widget_(new QWidget(parent)) {
  // The view mode and input are read through lambdas, so the model gets their values when it asks,
  // not as they were at construction.
  page_ = std::make_unique<ChannelPage>(
      view.channels(), [&view] { return view.viewMode(); },
      [&view] { return view.currentInput(); });
  auto* layout = new QVBoxLayout(widget_);
  auto* choices = new QGridLayout();
  choices->addWidget(new QLabel(QObject::tr("Country")), 0, 0);
  country_ = new QComboBox();
  choices->addWidget(country_, 0, 1);
  choices->addWidget(new QLabel(QObject::tr("City")), 0, 2);
  city_ = new QComboBox();
  choices->addWidget(city_, 0, 3);
  auto* kinds = new QHBoxLayout();
  const char* const kindNames[] = {"Cable", "Wire", "Auto"};
  for (int i = 0; i < 3; ++i) {
    kinds_[i] = new QRadioButton(QObject::tr(kindNames[i]));
    QObject::connect(kinds_[i], &QRadioButton::clicked, widget_, [this, i] {
      // The button's position, 0 to 2, is the table type passed on. Refresh then re-checks the
      // buttons from tableType().
      page_->ChooseTableType(i);
      Refresh();
    });
    kinds->addWidget(kinds_[i]);
  }
  choices->addLayout(kinds, 1, 1);
  choices->addWidget(new QLabel(QObject::tr("Standard")), 1, 2);
  standard_ = new QComboBox();
  choices->addWidget(standard_, 1, 3);
  favourites_ = new QCheckBox(QObject::tr("Favorite only"));
  reserve_ = new QCheckBox(QObject::tr("Reserve prev name"));
  choices->addWidget(favourites_, 2, 1);
  choices->addWidget(reserve_, 2, 3);
  layout->addLayout(choices);

  auto* list = new ChannelListWidget();
  list_ = list;
  list_->setColumnCount(3);
  QStringList headers;
  for (int i = 0; i < 3; ++i) {
    headers << Q(view.String(ChannelPage::kColumnStrings[i]));
  }
  list_->setHeaderLabels(headers);
  for (int i = 0; i < 2; ++i) {
    // The first two columns get one and a half times the model's width, so 60 becomes 90. The
    // third column stretches to fill.
    list_->setColumnWidth(i, ChannelPage::kColumnWidths[i] * 3 / 2);
  }
  list_->header()->setStretchLastSection(true);
  list_->setRootIsDecorated(false);
  list_->setDragDropMode(QAbstractItemView::InternalMove);
  // A drag only reorders rows, so only the list is refilled, not the other controls.
  list->moved = [this](int from, int to) {
    page_->DragRow(from, to);
    FillRows();
  };
  list->key = [this](char key) {
    page_->KeyInList(key);
    Refresh();
  };
  layout->addWidget(list_, 1);

  auto* edit = new QHBoxLayout();
  name_ = new QLineEdit();
  freq_ = new QSpinBox();
  freq_->setRange(0, 1000000);
  freq_->setSuffix(" kHz");
  fine_ = new QSlider(Qt::Horizontal);
  fine_->setRange(0, ChannelPage::kSliderMax);
  fine_->setToolTip(QObject::tr("Fine tuning, +/- 800 kHz"));
  edit->addWidget(name_, 2);
  edit->addWidget(freq_, 1);
  edit->addWidget(fine_, 2);
  layout->addLayout(edit);
  auto* buttons = new QHBoxLayout();
  rename_ = new QPushButton(QObject::tr("Raname"));
  enter_ = new QPushButton(QObject::tr("Enter"));
  favour_ = new QPushButton(QObject::tr("Favor"));
  remove_ = new QPushButton(QObject::tr("Remove"));
  search_ = new QPushButton(QObject::tr("Search"));
  for (QPushButton* b : {rename_, enter_, favour_, remove_, search_}) {
    buttons->addWidget(b);
  }
  layout->addLayout(buttons);

  QObject::connect(country_, &QComboBox::activated, widget_, [this](int i) {
    page_->ChooseCountry(i);
    // Refresh follows so the city list and the rest are read from the model after the choice. The
    // standard and reserve choices below do not call Refresh.
    Refresh();
  });
  QObject::connect(city_, &QComboBox::activated, widget_, [this](int i) {
    page_->ChooseCity(i);
    Refresh();
  });
  QObject::connect(standard_, &QComboBox::activated, widget_,
                   [this](int i) { page_->ChooseStandard(i); });
  QObject::connect(favourites_, &QCheckBox::clicked, widget_, [this](bool on) {
    page_->SetFavouritesOnly(on);
    Refresh();
  });
  QObject::connect(reserve_, &QCheckBox::clicked, widget_,
                   [this](bool on) { page_->SetReserveNames(on); });
  QObject::connect(list_, &QTreeWidget::currentItemChanged, widget_, [this] {
    // filling_ is set while FillRows and Refresh clear and repopulate the list, so only user
    // changes reach SelectRow.
    if (!filling_ && list_->currentItem() != nullptr) {
      page_->SelectRow(list_->indexOfTopLevelItem(list_->currentItem()));
      Refresh();
    }
  });
  QObject::connect(list_, &QTreeWidget::itemDoubleClicked, widget_, [this](QTreeWidgetItem* item) {
    page_->DoubleClickRow(list_->indexOfTopLevelItem(item));
    Refresh();
  });
  QObject::connect(list_->header(), &QHeaderView::sectionClicked, widget_, [this](int column) {
    page_->ClickHeader(column);
    Refresh();
  });
  // The model is told only when the slider is let go, not at every step while it is dragged.
  QObject::connect(fine_, &QSlider::sliderReleased, widget_, [this] {
    page_->MoveSlider(fine_->value());
    Refresh();
  });
  // Copies the name and frequency as edited into the model just before Rename and Enter run. The
  // other buttons do not send them.
  auto fields = [this] {
    page_->SetNameField(name_->text().toStdString());
    page_->SetFreqField(freq_->value());
  };
  QObject::connect(rename_, &QPushButton::clicked, widget_, [this, fields] {
    fields();
    page_->RenameButton();
    Refresh();
  });
  QObject::connect(enter_, &QPushButton::clicked, widget_, [this, fields] {
    fields();
    page_->EnterButton();
    Refresh();
  });
  QObject::connect(favour_, &QPushButton::clicked, widget_, [this] {
    page_->FavouriteButton();
    Refresh();
  });
  QObject::connect(remove_, &QPushButton::clicked, widget_, [this] {
    page_->RemoveButton();
    Refresh();
  });
  QObject::connect(search_, &QPushButton::clicked, widget_, [this] {
    // One button both starts and stops the scan. PrepareScan runs on the view before the model
    // starts the search, and Refresh then switches the caption.
    if (view_.channels().scan().scanning()) {
      view_.channels().scan().Stop();
    } else {
      view_.PrepareScan();
      page_->SearchButton();
    }
    Refresh();
  });
}

TvPageView::~TvPageView() = default;

void TvPageView::WindowClosed() {
  // opened_ is cleared so the next Refresh opens the model again.
  if (opened_) {
    page_->Close();
    opened_ = false;
  }
}

void TvPageView::FillRows() {
  filling_ = true;
  list_->clear();
  for (int r = 0; r < page_->rowCount(); ++r) {
    const ChannelPageRow row = page_->Row(r);
    auto* item = new QTreeWidgetItem(
        list_, QStringList{row.favourite ? QString::fromUtf8("\u2605") : QString(), Q(row.name),
                           Q(row.freq)});
    // Items must be drag-enabled for InternalMove to start a drag from them.
    item->setFlags(item->flags() | Qt::ItemIsDragEnabled);
  }
  // The model's selection is applied only when it names an existing row.
  if (page_->selectedRow() >= 0 && page_->selectedRow() < list_->topLevelItemCount()) {
    list_->setCurrentItem(list_->topLevelItem(page_->selectedRow()));
  }
  filling_ = false;
}

void TvPageView::Refresh() {
  // The model is opened the first time the page is shown, not when it is built.
  if (!opened_) {
    page_->Open();
    opened_ = true;
  }
  filling_ = true;
  country_->clear();
  // Only the names are shown, so a combo position is the index into countries() that ChooseCountry
  // receives.
  for (const auto& [code, name] : page_->countries()) {
    country_->addItem(Q(name));
  }
  country_->setCurrentIndex(page_->countryIndex());
  city_->clear();
  for (const std::string& name : page_->cities()) {
    city_->addItem(Q(name));
  }
  city_->setCurrentIndex(page_->cityIndex());
  for (int i = 0; i < 3; ++i) {
    kinds_[i]->setChecked(page_->tableType() == i);
  }
  standard_->clear();
  for (const auto& [flag, name] : page_->standards()) {
    standard_->addItem(Q(name));
  }
  standard_->setCurrentIndex(page_->standardIndex());
  favourites_->setChecked(page_->favouritesOnly());
  reserve_->setChecked(page_->reserveNames());
  filling_ = false;
  FillRows();
  name_->setText(Q(page_->nameField()));
  freq_->setValue(page_->freqField());
  fine_->setValue(page_->slider());
  const bool edit = page_->editEnabled();
  // Search, the check boxes, the radio buttons and the edit fields are not in this set, so Search
  // stays usable, for example to stop a running scan.
  for (QWidget* w : std::initializer_list<QWidget*>{rename_, enter_, favour_, remove_, country_,
                                                    city_, standard_, list_}) {
    w->setEnabled(edit);
  }
  // While scanning the button reads Stop, matching the stop branch of its handler; otherwise the
  // model supplies the caption.
  search_->setText(view_.channels().scan().scanning() ? QObject::tr("Stop")
                                                      : Q(page_->searchCaption()));
}

}  // namespace brisk
