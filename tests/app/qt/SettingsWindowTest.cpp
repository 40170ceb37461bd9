// Each page of the settings window opens at its caption and shows what its
// model holds: one control of each page against the view's values (the
// test's settings file differs from the defaults).

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTreeWidget>

#include "app/qt/SettingsWindow.h"
#include "device/EncoderControl.h"
#include "tests/app/qt/WindowWorld.h"

namespace brisk {
namespace {

template <class W>
bool Any(QWidget* page, const std::function<bool(W*)>& shows) {
  // findChildren searches at every depth, so any W under the page counts; a page with no W gives
  // false.
  for (W* widget : page->findChildren<W*>()) {
    if (shows(widget)) {
      return true;
    }
  }
  return false;
}

// What a page shows, for the failure message.
std::string DescribeControls(QWidget* page) {
  // Collects list items, combo selections and edit texts, so a failed check shows what the page
  // held.
  std::string text;
  for (QListWidget* list : page->findChildren<QListWidget*>()) {
    for (int i = 0; i < list->count(); ++i) {
      text += "list item \"" + list->item(i)->text().toStdString() + "\"\n";
    }
  }
  for (QComboBox* box : page->findChildren<QComboBox*>()) {
    text += "combo \"" + box->currentText().toStdString() + "\"\n";
  }
  for (QLineEdit* edit : page->findChildren<QLineEdit*>()) {
    text += "edit \"" + edit->text().toStdString() + "\"\n";
  }
  return text;
}

QString Q(const std::string& text) {
  return QString::fromStdString(text);
}

bool TreeHolds(QWidget* page, const QString& text) {
  return Any<QTreeWidget>(page, [&](QTreeWidget* tree) {
    // Exact match in either of the first two columns, at any depth of the tree.
    return !tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive, 0).isEmpty() ||
           !tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive, 1).isEmpty();
  });
}

// A page by its caption's string number (the fallback when the resource
// module has none), and what it must show.
struct PageCase {
  // String id of the caption, looked up through the view.
  int caption;
  // Used when the lookup gives empty text, e.g. "RecordFormat" for id 11.
  const char* fallback;
  std::function<bool(QWidget* page, CMervoBoxView& view)> shows;
};

const PageCase kPages[] = {
    {16, "Video",
     [](QWidget* page, CMervoBoxView& v) {
       // The standard is held as combo item data, not as its text; the first slider in child order
       // must hold the brightness.
       return Any<QComboBox>(page,
                             [&](QComboBox* c) {
                               return c->currentData().toInt() == v.settings().standard;
                             }) &&
              !page->findChildren<QSlider*>().isEmpty() &&
              page->findChildren<QSlider*>().first()->value() == v.settings().brightness;
     }},
    {9, "Advanced",
     [](QWidget* page, CMervoBoxView& v) {
       return Any<QLineEdit>(page,
                             [&](QLineEdit* e) { return e->text() == Q(v.settings().recordPath); });
     }},
    {11, "RecordFormat",
     [](QWidget* page, CMervoBoxView& v) {
       // The format in use is the one marked current.
       return Any<QListWidget>(page, [&](QListWidget* list) {
         // Exactly one item may be marked, and it must begin with the format name.
         const auto marked = list->findItems("current", Qt::MatchContains);
         return marked.size() == 1 && marked[0]->text().startsWith(Q(v.settings().recordFormat));
       });
     }},
    {12, "Prefilter",
     [](QWidget* page, CMervoBoxView& v) {
       PrefilterInfo block;
       // These values come from the encoder, not from the settings; the second and third combos in
       // child order must show the luma and chroma filters as indexes.
       if (!v.capture().Encoder().GetPrefilterInfo(&block)) {
         return false;
       }
       const QList<QComboBox*> lists = page->findChildren<QComboBox*>();
       return lists.size() >= 3 &&
              lists[1]->currentIndex() == static_cast<int>(block.dwLumaSpatialFlt) &&
              lists[2]->currentIndex() == static_cast<int>(block.dwChromaSpatialFlt);
     }},
    {10, "Disk",
     [](QWidget* page, CMervoBoxView& v) {
       return Any<QSpinBox>(
                  page, [&](QSpinBox* s) { return s->value() == v.settings().reservedSpace; }) &&
              TreeHolds(page, "/");
     }},
    {14, "TimeRecord",
     [](QWidget* page, CMervoBoxView&) { return TreeHolds(page, "Window test entry"); }},
    {17, "TimeRecordElem",
     [](QWidget* page, CMervoBoxView& v) {
       return Any<QComboBox>(
           page, [&](QComboBox* c) { return c->findText(Q(v.settings().recordFormat)) >= 0; });
     }},
    {15, "Tv",
     [](QWidget* page, CMervoBoxView& v) {
       // The country code becomes a name through the channel list's country table; an empty name
       // fails the case rather than matching an empty combo.
       const QString country =
           Q(v.channels().countries().Name(static_cast<int>(v.settings().country)));
       return !country.isEmpty() &&
              Any<QComboBox>(page, [&](QComboBox* c) { return c->currentText() == country; });
     }},
};

using SettingsWindowTest = WindowTest;

TEST_F(SettingsWindowTest, EachPageOpensAndShowsItsModel) {
  SettingsWindow* settings = world().settings();
  ASSERT_NE(settings, nullptr);
  CMervoBoxView& view = world().view();
  // 777 differs from the default ReservedSpace of 600, so a match shows the test's own file was
  // read.
  ASSERT_EQ(view.settings().reservedSpace, 777) << "the test's settings file was read";
  // One caption per page case, so a page added to the window also needs a case here.
  EXPECT_EQ(settings->Captions().size(), static_cast<int>(std::size(kPages)));
  auto* stack = settings->findChild<QStackedWidget*>();
  ASSERT_NE(stack, nullptr);
  for (const PageCase& c : kPages) {
    QString caption = Q(view.String(c.caption));
    if (caption.isEmpty()) {
      caption = c.fallback;
    }
    SCOPED_TRACE(caption.toStdString());
    ASSERT_TRUE(settings->Captions().contains(caption));
    settings->OpenAt(caption);
    // The window may become visible only after events are processed, so wait up to 5 s.
    ASSERT_TRUE(WaitFor([&] { return settings->isVisible(); }, 5000));
    QWidget* page = stack->currentWidget();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->isVisible());
    // On failure, the page's controls are listed next to the message.
    EXPECT_TRUE(c.shows(page, view)) << DescribeControls(page);
  }
  settings->close();
  EXPECT_FALSE(settings->isVisible());
}

}  // namespace
}  // namespace brisk
