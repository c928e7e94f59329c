#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>

#include "form/Unit1.h"
#include "platform/qt/QtPeers.h"
#include "platform/qt/QtPlatform.h"
#include "platform/qt/QtWidgets.h"
#include "ui/Application.h"

extern qtui::QtPlatform* gPlatform;

// The real window on the Qt back end, shown as the event loop would show it.
class QtForm : public ::testing::Test {
 protected:
  QtForm() : app_(*gPlatform, "cialo", core::DebugLog()) {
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

  // Whether a widget shows on screen: a hidden name keeps its widget but draws nothing.
  bool shown(const QWidget* w) const {
    if (!w->isVisibleTo(window)) return false;
    const auto* label = dynamic_cast<const qtui::LabelWidget*>(w);
    return label == nullptr || label->nameShown();
  }

  // The voice option off, so that presses need no sound server.
  void silence() { form->CBGlos->SetChecked(false); }

  TForm1* form = nullptr;
  QWidget* window = nullptr;

 private:
  ui::Application app_;
};
