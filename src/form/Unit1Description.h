#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "form/Unit1.h"

// The stored description of TForm1: the window's own settings and every control
// with its geometry, captions, fonts, colours, visibility, tab order and the
// handlers its events are bound to. Building the form walks it.

enum class EventKind { Show, MouseDown, Click, MouseEnter, MouseLeave };

using NotifyHandler = void (TForm1::*)(ui::Control*);
using MouseDownHandler = void (TForm1::*)(ui::Control*, ui::MouseButton, ui::ShiftState, int, int);

struct EventBinding {
  EventKind event = EventKind::Show;
  std::string_view handlerName{};
  NotifyHandler notify = nullptr;
  MouseDownHandler mouseDown = nullptr;
};

// Which TForm1 member refers to a control: it creates the control of the
// member's class and sets the member.
struct MemberSlot {
  std::unique_ptr<ui::Control> (*create)(std::string name, ui::Control* parent) = nullptr;
  void (*attach)(TForm1& form, ui::Control& control) = nullptr;
};

struct ControlDescription {
  std::string_view name{};
  MemberSlot member{};
  std::string_view parent{};  // empty: the window itself
  ui::Rect bounds{};
  std::string caption{};
  std::string accessibleName{};    // none: the caption
  std::optional<ui::Font> font{};  // none: the parent's font
  bool visible = true;
  int tabOrder = -1;
  bool checked = false;
  std::string_view picture{};
  bool proportional = false;
  std::vector<EventBinding> events{};
  bool namesAPart = false;  // a label that shows the name of a part of the figure
};

struct FormDescription {
  std::string_view name{};
  std::string caption{};
  ui::Rect clientBounds{};
  ui::Color color{};
  std::vector<EventBinding> events{};
  std::vector<ControlDescription> controls{};  // in creation order
};

const FormDescription& tform1Description();

// The labels that name the parts of the figure, in creation order.
std::vector<std::string_view> partNameLabels();

// Creates the controls of the description on the form, with their peers, and
// binds their events.
void loadDescription(TForm1& form);
