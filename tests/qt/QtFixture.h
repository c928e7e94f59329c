#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>

#include "form/Unit1.h"
#include "platform/qt/QtPeers.h"
#include "platform/qt/QtPlatform.h"
#include "ui/Application.h"

extern qtui::QtPlatform* gPlatform;

// The real window on the Qt back end, shown as the event loop would show it.
class QtForm : public ::testing::Test {
 protected:
  QtForm() : app_(*gPlatform, "cialo", ui::DebugLog()) {
    form = &app_.CreateForm(Form1);
    window = qtui::widgetOf(*form);
    form->Show();
    window->activateWindow();
    QApplication::processEvents();
  }

  template <class W = QWidget>
  W* widget(const char* name) const {
    auto* w = window->findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }

  // The voice option off, so that presses need no sound server.
  void silence() { form->CBGlos->SetChecked(false); }

  TForm1* form = nullptr;
  QWidget* window = nullptr;

 private:
  ui::Application app_;
};
