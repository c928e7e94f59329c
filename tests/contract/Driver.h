#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Picture.h"
#include "form/Unit1.h"
#include "ui/Accessibility.h"

namespace contract {

enum class Button { Left, Right, Middle, Extra1, Extra2 };
enum class Key { Space, Return, Tab, ShiftTab, Left, Up, Right, Down };
enum class Cursor { Arrow, Hand, Other };

// What the screen shows of the window itself.
struct ShownWindow {
  std::string title;                     // its caption as the system shows it
  bool maximized = false;                // as first shown
  Colour background;                     // the client area's colour where no control lies
  const ui::Control* focused = nullptr;  // the control that has the keyboard at start
};

// What assistive technology reads of a control.
struct AccessibleShown {
  std::string name;
  ui::AccessibleRole role;
};

// What the contract asks of a back end: the program's window, started and
// shown, and real input to it. Points are in a control's own coordinates.
class Driver {
 public:
  virtual ~Driver() = default;

  virtual TForm1& form() = 0;

  // A button pressed, or released, with the pointer at a point of a control;
  // a point of the form is a point of its window, where the control on top answers.
  virtual void press(const ui::Control& at, Button button, int x, int y) = 0;
  virtual void release(const ui::Control& at, Button button, int x, int y) = 0;
  virtual void click(const ui::Control& at, Button button, int x, int y) {
    press(at, button, x, y);
    release(at, button, x, y);
  }
  // A release with the pointer off the window's client area, on its title bar.
  virtual void releaseOutside(Button button) = 0;
  // A finger on a touch screen put down on a control and lifted there, or
  // lifted only once it has slid onto another point.
  virtual void tap(const ui::Control& at, int x, int y) = 0;
  virtual void slide(const ui::Control& from, int x, int y, const ui::Control& to, int toX,
                     int toY) = 0;
  // Two clicks as one double click; a later click starts afresh.
  virtual void doubleClick(const ui::Control& at, Button button, int x, int y) = 0;

  // A key pressed and released on the control that has the keyboard.
  virtual void key(Key key) = 0;
  // The keyboard given to a control, as the system would give it.
  virtual void focus(const ui::Control& control) = 0;
  virtual const ui::Control* focused() = 0;

  // Runs `action` while every modal dialog that shows meanwhile is closed with
  // Esc, as a user would close it; how many showed.
  virtual int dialogsClosedDuring(const std::function<void()>& action) = 0;

  // Whether the screen shows each control, from one look at it: a control
  // with a window of its own as the system shows the window, a drawn text by
  // its ink on the screen.
  std::vector<bool> shown(const std::vector<const ui::Control*>& controls) {
    std::optional<Picture> shot;
    std::map<const ui::Control*, ui::Rect> places;  // on that picture
    std::vector<bool> answers;
    for (const ui::Control* c : controls) {
      bool seen = windowShown(*c);
      if (seen && seenByInk(*c)) {
        if (!shot) shot = picture();
        seen = inkOf(*shot, *c, places).drawn();
      }
      answers.push_back(seen);
    }
    return answers;
  }
  bool shown(const ui::Control& control) {
    return shown(std::vector<const ui::Control*>{&control}).front();
  }
  // Where it shows, in its parent's client area.
  virtual ui::Rect shownBounds(const ui::Control& control) = 0;
  // The caption the system holds for a control, where the screen shows it as
  // that text rendered afresh would show; else what says it does not.
  virtual std::string shownCaption(const ui::Control& control) = 0;
  virtual bool looksPressed(const ui::Control& control) = 0;
  // Whether the check box shows its tick on the screen.
  virtual bool ticked(const ui::Control& checkBox) = 0;
  // No window of the program keeps the mouse, so that a click anywhere else,
  // on the window's close box too, reaches the system.
  virtual bool mouseFree() = 0;
  // The whole form drawn afresh, and the colour the system gives a button's face.
  virtual Picture picture() = 0;
  virtual Colour buttonFace() = 0;

  // The control real input meets at a point of the form's client area: nullptr
  // or the form where only the form is.
  virtual const ui::Control* controlAt(int x, int y) = 0;
  // The pointer's shape with the mouse resting at a point of a control.
  virtual Cursor cursorOver(const ui::Control& at, int x, int y) = 0;
  virtual ShownWindow shownWindow() = 0;
  // What the system's accessibility layer reads of a control, not what the model says.
  virtual AccessibleShown accessible(const ui::Control& control) = 0;

 protected:
  // Where a control lies on the picture, the form's client area.
  virtual ui::Rect onPicture(const ui::Control& control) = 0;
  // Whether the system shows a control's own widget, element or window, or
  // the window of the parent that draws it.
  virtual bool windowShown(const ui::Control& control) = 0;
  // Whether only its pixels tell that a control shows: a text its parent
  // draws, or a widget that stays in place and stops drawing.
  virtual bool seenByInk(const ui::Control& control) const {
    return control.kind() == ui::ControlKind::Label;
  }

  // The ink of a drawn control on the picture, on its parent's colour, where
  // nothing else of the parent lies: child windows lie above it, and a name
  // lies over no other name but may over the head.
  // The colour beneath is what most of a ring just around its box shows.
  Ink inkOf(const Picture& picture, const ui::Control& drawn) {
    std::map<const ui::Control*, ui::Rect> once;
    return inkOf(picture, drawn, once);
  }
  // The same, with the places of the controls on one picture kept for the next.
  Ink inkOf(const Picture& picture, const ui::Control& drawn,
            std::map<const ui::Control*, ui::Rect>& known) {
    const auto place = [&](const ui::Control& c) {
      auto found = known.find(&c);
      if (found == known.end()) found = known.emplace(&c, onPicture(c)).first;
      return found->second;
    };
    std::vector<ui::Rect> others, covered;
    for (const auto& sibling : drawn.Parent()->children()) {
      if (sibling->isWindowed() && !windowShown(*sibling)) continue;
      others.push_back(place(*sibling));
      const bool aName = sibling->kind() == ui::ControlKind::Label;
      if (sibling.get() != &drawn && !aName) covered.push_back(others.back());
    }
    const ui::Rect box = place(drawn);
    const ui::Rect ring{box.left - 4, box.top - 4, box.width + 8, box.height + 8};
    return Ink(picture, box, mostOf(picture, ring, others), covered);
  }
  // The windows of its parent that lie above a control: those created after it.
  std::vector<ui::Rect> windowsAbove(const ui::Control& control) {
    std::vector<ui::Rect> above;
    bool after = false;
    for (const auto& sibling : control.Parent()->children()) {
      if (after && sibling->isWindowed() && windowShown(*sibling)) {
        above.push_back(onPicture(*sibling));
      }
      after = after || sibling.get() == &control;
    }
    return above;
  }
  // The caption the system holds for a drawn text, where its ink is that of
  // the same text rendered afresh in the same box.
  std::string captionSeen(const Ink& screen, const std::string& held, const Ink& rendered) {
    if (sameText(screen, rendered)) return held;
    return "(not \"" + held + "\": " + std::to_string(screen.count()) + " pixels drawn)";
  }

  // The colour the screen shows at the first point, row by row, where input meets only the form.
  Colour backgroundWhereNoControlLies() {
    const Picture shot = picture();
    for (int y = 0; y < shot.height; y += 4) {
      for (int x = 0; x < shot.width; x += 4) {
        const ui::Control* at = controlAt(x, y);
        if (at == nullptr || at == &form()) return shot.at(x, y);
      }
    }
    return {-1, -1, -1};
  }
};

// The back end's driver, its window shown and given the keyboard.
std::unique_ptr<Driver> startDriver();

}  // namespace contract
