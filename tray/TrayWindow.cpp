/*
 * Gives MervoTray a tray icon with a menu and relays the user's choices to the attached
 * TrayProgram. Attach builds the menu from the "Tray Menu" resource and routes each item's command
 * id, and a double-click on the icon, to program_->OnCommand. On a desktop without a system tray
 * no icon or menu is created, so iconShown stays false and RemoveIcon does nothing. The TrayHost
 * methods give the program a message box, an about box, a queued quit and a log file in the data
 * folder.
 */
#include "tray/TrayWindow.h"

#include <QAction>
#include <QApplication>
#include <QFont>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>
#include <fstream>

#include "app/qt/IconFactory.h"
#include "platform/ResourceModule.h"

namespace brisk {
namespace {

constexpr int kIconImage = 128;
constexpr int kTooltipString = 57344;

QString Text(std::string_view text) {
  // The explicit length is needed because a string_view need not end in a null.
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

TrayWindow::TrayWindow(const ResourceModule& resources, const std::string& dataFolder)
    : resources_(resources), dataFolder_(dataFolder) {}

TrayWindow::~TrayWindow() = default;

void TrayWindow::Attach(TrayProgram* program) {
  program_ = program;
  if (!QSystemTrayIcon::isSystemTrayAvailable()) {
    Log("no tray icon could be shown: the desktop has no system tray; running hidden");
    return;
  }
  menu_ = std::make_unique<QMenu>();
  bool first = true;
  for (const ResourceModule::MenuItem& item : resources_.Menu("Tray Menu")) {
    // A command id of 0 marks a separator.
    if (item.command == 0) {
      menu_->addSeparator();
      continue;
    }
    QAction* action = menu_->addAction(Text(item.text));
    if (first) {
      // The first item is the default one, shown in bold.
      QFont bold = action->font();
      bold.setBold(true);
      action->setFont(bold);
      menu_->setDefaultAction(action);
      first = false;
    }
    const int id = item.command;
    // The id is captured by value, and the null check keeps a triggered item from reaching a
    // program that is no longer attached.
    connect(action, &QAction::triggered, this, [this, id] {
      if (program_ != nullptr) {
        program_->OnCommand(id);
      }
    });
  }
  icon_ = std::make_unique<QSystemTrayIcon>(IconFor(resources_, kIconImage));
  icon_->setToolTip(Text(resources_.String(kTooltipString)));
  icon_->setContextMenu(menu_.get());
  connect(icon_.get(), &QSystemTrayIcon::activated, this,
          [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::DoubleClick && program_ != nullptr) {
              program_->OnCommand(TrayProgram::kRunCommand);
            }
          });
  icon_->show();
}

bool TrayWindow::Confirm(const std::string& text) {
  return QMessageBox::question(nullptr, "Brisk Tray", QString::fromStdString(text),
                               QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}

void TrayWindow::ShowAbout() {
  QMessageBox::about(nullptr, tr("About Brisk Tray"),
                     tr("<b>Brisk Tray</b><br>Version 3.0<br>"
                        "Watches the timetable while Brisk is closed."));
}

void TrayWindow::RemoveIcon() {
  if (icon_) {
    icon_->hide();
  }
}

void TrayWindow::EndTray() {
  // Ends the program's loop once the current message is handled.
  QTimer::singleShot(0, qApp, &QApplication::quit);
}

void TrayWindow::Log(const std::string& line) {
  // Each line is appended to DbgInfo.txt, and the file is reopened on every call.
  std::ofstream(dataFolder_ + "/DbgInfo.txt", std::ios::app) << "MervoTray: " << line << "\n";
}

}  // namespace brisk
