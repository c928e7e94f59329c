/*
 * Holds the state that controls share and carries changes both ways between the program and the
 * back end. A setter stores the new value and calls changed, which passes the property on to the
 * peer. Input comes the other way: the back end calls methods such as MouseDown and Click, which
 * run the bound handler through runHandler, so an error ends in the application's handleException.
 * Focus and the hiding of a control also involve the form, found by climbing the parent chain.
 */
#include "ui/Control.h"

#include <cassert>

#include "ui/Application.h"
#include "ui/Controls.h"
#include "ui/Form.h"

namespace ui {

namespace {
const Font& defaultFont() {
  static const Font font;
  return font;
}
}  // namespace

Control::Control(ControlKind kind, std::string name, Control* parent)
    : kind_(kind), name_(std::move(name)), parent_(parent) {}

Control::~Control() = default;

Form& Control::form() {
  Control* c = this;
  while (c->parent_ != nullptr) c = c->parent_;
  // The cast below holds only when the root of the chain is a Form, so form() must not be called
  // on a control outside one.
  assert(c->kind_ == ControlKind::Form);
  return static_cast<Form&>(*c);
}

const Form& Control::form() const {
  return const_cast<Control*>(this)->form();
}

Control& Control::adopt(std::unique_ptr<Control> child) {
  // Adopting does not set the parent: the child must have been constructed with this control as
  // its parent.
  assert(child->parent_ == this);
  children_.push_back(std::move(child));
  return *children_.back();
}

bool Control::isWindowed() const {
  switch (kind_) {
    case ControlKind::Form:
    case ControlKind::Button:
    case ControlKind::Panel:
    case ControlKind::CheckBox:
      return true;
    case ControlKind::Label:
    case ControlKind::Shape:
    case ControlKind::Image:
      return false;
  }
  return false;
}

bool Control::isTabStop() const {
  return kind_ == ControlKind::Button || kind_ == ControlKind::CheckBox;
}

void Control::SetBounds(const Rect& r) {
  if (r == bounds_) return;
  // Stored before the peer hears of it, so a peer that sets the same bounds again during its sync
  // stops at the test above.
  bounds_ = r;
  changed(Property::Bounds);
}

void Control::SetTop(int top) {
  SetBounds({bounds_.left, top, bounds_.width, bounds_.height});
}

void Control::SetVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  changed(Property::Visible);
  // The form is told of hiding only, not of showing, and after the control's own peer has synced.
  if (!visible && kind_ != ControlKind::Form) form().visibilityChanged();
}

bool Control::IsShowing() const {
  for (const Control* c = this; c != nullptr; c = c->parent_) {
    if (!c->visible_) return false;
  }
  return true;
}

void Control::SetCaption(std::string caption) {
  if (caption == caption_) return;
  caption_ = std::move(caption);
  changed(Property::Caption);
}

const Font& Control::EffectiveFont() const {
  // The nearest control up the chain with a font of its own decides; the shared default serves
  // only when none has one.
  if (font_) return *font_;
  return parent_ != nullptr ? parent_->EffectiveFont() : defaultFont();
}

void Control::SetFont(Font font) {
  font_ = std::move(font);
  changed(Property::Font);
}

void Control::SetColor(Color color) {
  if (color == color_) return;
  color_ = color;
  changed(Property::Color);
}

void Control::SetCursor(ui::Cursor cursor) {
  if (cursor == cursor_) return;
  cursor_ = cursor;
  changed(Property::Cursor);
}

void Control::SetFocus() {
  form().focus(*this);
}

bool Control::Focused() const {
  return form().ActiveControl() == this;
}

void Control::runHandler(const std::function<void()>& handler) {
  try {
    handler();
  } catch (...) {
    form().application().handleException(std::current_exception());
  }
}

void Control::MouseDown(MouseButton button, ShiftState shift, int x, int y) {
  if (OnMouseDown) runHandler([&] { OnMouseDown(this, button, shift, x, y); });
}

void Control::Click() {
  if (OnClick) runHandler([&] { OnClick(this); });
}

void Control::MouseEnter() {
  if (OnMouseEnter) runHandler([&] { OnMouseEnter(this); });
}

void Control::MouseLeave() {
  if (OnMouseLeave) runHandler([&] { OnMouseLeave(this); });
}

void Control::attachPeer(std::unique_ptr<ControlPeer> peer) {
  peer_ = std::move(peer);
}

void Control::changed(Property property) {
  // Without a peer the value is just stored; attachPeer sends no sync for it later, so a new peer
  // has to read the state itself.
  if (peer_) peer_->sync(property);
}

void CheckBox::SetChecked(bool checked) {
  if (checked == checked_) return;
  checked_ = checked;
  changed(Property::Checked);
}

void Shape::SetShape(ShapeType shape) {
  if (shape == shape_) return;
  shape_ = shape;
  changed(Property::Shape);
}

void Shape::SetPenWidth(int width) {
  if (width == penWidth_) return;
  penWidth_ = width;
  // The pen width has no property of its own and is synced as part of the shape.
  changed(Property::Shape);
}

}  // namespace ui
