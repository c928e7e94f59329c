#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <memory>
#include <ostream>

#include "Driver.h"
#include "EveryControl.h"
#include "form/Unit1.h"
#include "platform/qt/QtPeers.h"
#include "platform/qt/QtPlatform.h"
#include "platform/qt/QtWidgets.h"
#include "ui/Application.h"

extern qtui::QtPlatform* gPlatform;

// Qt's strings as text in GoogleTest's messages, lists of them too.
inline void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}

// The real window on the Qt back end, started by the contract's driver: shown
// as the event loop would show it.
class QtForm : public ::testing::Test {
 protected:
  QtForm()
      : driver_(contract::startDriver()), form(&driver_->form()), window(qtui::widgetOf(*form)) {}

  template <class W = QWidget>
  W* widget(const char* name) const {
    auto* w = window->findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }

  // Whether the control of that name shows on the screen.
  bool shown(const char* name) const {
    const ui::Control* control = contract::controlNamed(*form, name);
    EXPECT_NE(control, nullptr) << name;
    return control != nullptr && driver_->shown(*control);
  }

  // The voice option off, so that presses need no sound server.
  void silence() { form->CBGlos->SetChecked(false); }

 private:
  std::unique_ptr<contract::Driver> driver_;

 protected:
  TForm1* form = nullptr;
  QWidget* window = nullptr;
};
