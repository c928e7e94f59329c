#pragma once

#include <string>

#include "ui/Control.h"
#include "ui/Form.h"

namespace ui {

// What every back end's peer shares: each property of the control reaches one
// virtual of its own, and the first showing of a new peer applies them in one
// order. A back end's peer implements only the virtuals it has something to do in.
class PeerBase : public ControlPeer {
 public:
  void sync(Property property) final;

 protected:
  explicit PeerBase(Control& control) : control_(control) {}

  Control& control() const { return control_; }

  // Shows every property of the control once on the new widget: its visibility
  // first, so that a hidden control need not measure its text yet; the text
  // before the bounds, which a control that sizes itself to its text takes from
  // it; the form's visibility not at all, which waits for Form::Show. Called by
  // the most derived constructor, once the widget exists.
  void showAll();

  // False once the widget has gone (the user closed the window): nothing is shown then.
  virtual bool hasWidget() const { return true; }

  virtual void showVisible(bool visible) = 0;
  // The bounds; called again after a new caption or font of a control that
  // sizes itself to its text.
  virtual void place() = 0;
  virtual void showFont(const Font& font) = 0;
  virtual void showColor(Color color) = 0;
  virtual void showCursor(Cursor cursor) = 0;
  virtual void showCaption(const std::string&) {}
  // Only a check box's.
  virtual void showChecked(bool) {}
  // A shape's outline: its kind or its pen.
  virtual void showShape() {}
  // Only the form's.
  virtual void showWindowState(WindowState) {}
  virtual void showFocus() {}

 private:
  void show(Property property);

  Control& control_;
};

}  // namespace ui
