#pragma once

#include <string>
#include <vector>

#include "FakePlatform.h"
#include "ui/Controls.h"
#include "ui/InputSink.h"

// A form of its own: a link, a push button, a check box and a panel holding a
// second button, each recording the events that reach its handlers.
struct Bench {
  Bench() : app(platform, "cialo", core::DebugLog()), form(app, "Form") {
    link = add<ui::Label>(form, "Link");
    ok = add<ui::Button>(form, "Ok");
    box = add<ui::CheckBox>(form, "Box");
    panel = add<ui::Panel>(form, "Panel");
    inner = add<ui::Button>(*panel, "Inner");
    ok->SetTabOrder(0);
    box->SetTabOrder(1);
    panel->SetTabOrder(2);
    inner->SetTabOrder(0);
    form.SetVisible(true);
  }

  template <class C>
  C* add(ui::Control& parent, const char* name) {
    auto& c = static_cast<C&>(parent.adopt(std::make_unique<C>(name, &parent)));
    c.OnMouseDown = [this, name](ui::Control*, ui::MouseButton, ui::ShiftState, int, int) {
      seen.push_back(std::string("down:") + name);
      if (dialogOnPress == name) app.MessageDlg("!", ui::DialogType::Error);
      if (hideOnPress == name) find(name)->SetVisible(false);
    };
    c.OnClick = [this, name](ui::Control*) { seen.push_back(std::string("click:") + name); };
    return &c;
  }

  ui::Control* find(std::string_view name) {
    for (ui::Control* c : {static_cast<ui::Control*>(link), static_cast<ui::Control*>(ok),
                           static_cast<ui::Control*>(box), static_cast<ui::Control*>(panel),
                           static_cast<ui::Control*>(inner)}) {
      if (c->Name() == name) return c;
    }
    return nullptr;
  }

  FakePlatform platform;
  ui::Application app;
  ui::Form form;
  ui::Label* link = nullptr;
  ui::Button* ok = nullptr;
  ui::CheckBox* box = nullptr;
  ui::Panel* panel = nullptr;
  ui::Button* inner = nullptr;
  std::string dialogOnPress;
  std::string hideOnPress;
  std::vector<std::string> seen;
};

// What a back end does for the input rules, written down: the focus it gives,
// the points it maps and the pushed looks it shows. Giving the focus reports
// it to the form, as a system's focus change does.
struct RecordingSink final : ui::InputSink {
  bool giveFocus(ui::Control& control, ui::FocusCause cause) override {
    done.push_back(std::string(cause == ui::FocusCause::Keyboard ? "keys focus:" : "focus:") +
                   control.Name());
    control.form().focusChangedByUser(&control);
    return receiverAlive;
  }
  ui::Point pointIn(const ui::Control& target, ui::Point at) override {
    done.push_back("map:" + target.Name());
    return {at.x + 100, at.y + 200};
  }
  void showPushed(const ui::Control& control, bool pushed) override {
    done.push_back((pushed ? "push:" : "unpush:") + control.Name());
  }

  bool receiverAlive = true;
  std::vector<std::string> done;
};
