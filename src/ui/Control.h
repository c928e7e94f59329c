#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/Graphics.h"

namespace ui {

class Form;

enum class ControlKind { Form, Button, Label, Shape, Panel, CheckBox, Image };

// What a back end peer must show again after the control changed.
enum class Property {
  Visible,
  Bounds,
  Caption,
  Font,
  Color,
  Cursor,
  Checked,
  Shape,
  WindowState,
  Focus,
};

// The back end's side of a control: shows the control's state on a real widget.
class ControlPeer {
 public:
  virtual ~ControlPeer() = default;
  virtual void sync(Property property) = 0;
  // Called once on the form after every control and peer of it exists.
  virtual void formLoaded() {}
};

class Control;
using NotifyEvent = std::function<void(Control* sender)>;
using MouseEvent =
    std::function<void(Control* sender, MouseButton button, ShiftState shift, int x, int y)>;

class Control {
 public:
  Control(ControlKind kind, std::string name, Control* parent);
  virtual ~Control();
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  ControlKind kind() const { return kind_; }
  const std::string& Name() const { return name_; }
  Control* Parent() const { return parent_; }
  Form& form();
  const Form& form() const;
  const std::vector<std::unique_ptr<Control>>& children() const { return children_; }
  Control& adopt(std::unique_ptr<Control> child);

  // Buttons, check boxes, panels and the window have a native window of their
  // own (on the page, an element boxed on its own); the other kinds are drawn on
  // their parent, beneath every windowed child. Every back end goes by this.
  bool isWindowed() const;
  bool isTabStop() const;

  const Rect& BoundsRect() const { return bounds_; }
  int Left() const { return bounds_.left; }
  int Top() const { return bounds_.top; }
  int Width() const { return bounds_.width; }
  int Height() const { return bounds_.height; }
  void SetBounds(const Rect& r);
  void SetTop(int top);

  bool Visible() const { return visible_; }
  void SetVisible(bool visible);
  // Visible itself and every parent up to the window.
  bool IsShowing() const;

  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string caption);

  // The font the control draws with: its own, or its parent's when it has none.
  const Font& EffectiveFont() const;
  bool ParentFont() const { return !font_.has_value(); }
  void SetFont(Font font);

  Color GetColor() const { return color_; }
  void SetColor(Color color);

  ui::Cursor GetCursor() const { return cursor_; }
  void SetCursor(ui::Cursor cursor);

  int TabOrder() const { return tabOrder_; }
  void SetTabOrder(int order) { tabOrder_ = order; }

  // What a screen reader announces; empty means the caption.
  const std::string& AccessibleName() const { return accessibleName_; }
  void SetAccessibleName(std::string name) { accessibleName_ = std::move(name); }

  void SetFocus();
  bool Focused() const;

  MouseEvent OnMouseDown;
  NotifyEvent OnClick;
  NotifyEvent OnMouseEnter;
  NotifyEvent OnMouseLeave;

  // Input from the back end. Each runs the bound handler, if any; an error that
  // escapes it goes to the application's error box and never back to the caller.
  void MouseDown(MouseButton button, ShiftState shift, int x, int y);
  void Click();
  void MouseEnter();
  void MouseLeave();

  void attachPeer(std::unique_ptr<ControlPeer> peer);
  ControlPeer* peer() const { return peer_.get(); }

 protected:
  void changed(Property property);
  void runHandler(const std::function<void()>& handler);

 private:
  ControlKind kind_;
  std::string name_;
  Control* parent_;
  Rect bounds_;
  bool visible_ = true;
  std::string caption_;
  std::optional<Font> font_;
  Color color_ = clBtnFace;
  ui::Cursor cursor_ = ui::Cursor::Default;
  int tabOrder_ = -1;
  std::string accessibleName_;
  // Declared before the children so that children and their widgets go first.
  std::unique_ptr<ControlPeer> peer_;
  std::vector<std::unique_ptr<Control>> children_;
};

}  // namespace ui
