/*
 * Turns the form's description into live controls. The window is set up first, then the rows are
 * walked in order: each control is created under its parent, configured, stored in its TForm1
 * member, bound to its handlers and given a peer. Parents are found by name among the controls
 * already built, so a parent's row must precede its children's. The bound closures hold the form
 * by reference and must not be called after it is gone.
 */
#include <map>
#include <stdexcept>

#include "form/Unit1Description.h"

namespace {

void bindEvents(TForm1& form, ui::Control& control, const std::vector<EventBinding>& events) {
  for (const EventBinding& binding : events) {
    // Mouse-down handlers take more arguments and sit in a field of their own, so they are bound
    // here and skip the switch.
    if (binding.event == EventKind::MouseDown) {
      control.OnMouseDown = [&form, h = binding.mouseDown](ui::Control* sender, ui::MouseButton b,
                                                           ui::ShiftState s, int x, int y) {
        (form.*h)(sender, b, s, x, y);
      };
      continue;
    }
    ui::NotifyEvent handler = [&form, h = binding.notify](ui::Control* sender) {
      (form.*h)(sender);
    };
    switch (binding.event) {
      case EventKind::Show:
        // Show is set on the form whichever control was passed in.
        form.OnShow = std::move(handler);
        break;
      case EventKind::Click:
        control.OnClick = std::move(handler);
        break;
      case EventKind::MouseEnter:
        control.OnMouseEnter = std::move(handler);
        break;
      case EventKind::MouseLeave:
        control.OnMouseLeave = std::move(handler);
        break;
      case EventKind::MouseDown:
        break;
    }
  }
}

}  // namespace

void loadDescription(TForm1& form) {
  const FormDescription& description = tform1Description();
  ui::Platform& platform = form.application().platform();

  form.SetCaption(description.caption);
  form.SetBounds(description.clientBounds);
  form.SetColor(description.color);
  bindEvents(form, form, description.events);
  form.attachPeer(platform.createPeer(form));

  // Starting with the form itself lets rows with an empty parent resolve to the window. The keys
  // are views into the description, which outlives this map.
  std::map<std::string_view, ui::Control*> byName{{description.name, &form}};
  for (const ControlDescription& row : description.controls) {
    const auto parent = byName.find(row.parent.empty() ? description.name : row.parent);
    if (parent == byName.end()) throw std::logic_error("no parent for " + std::string(row.name));
    ui::Control& control =
        parent->second->adopt(row.member.create(std::string(row.name), parent->second));
    control.SetBounds(row.bounds);
    control.SetCaption(row.caption);
    control.SetAccessibleName(row.accessibleName);
    if (row.font) control.SetFont(*row.font);
    control.SetVisible(row.visible);
    control.SetTabOrder(row.tabOrder);
    if (auto* box = dynamic_cast<ui::CheckBox*>(&control)) box->SetChecked(row.checked);
    if (auto* image = dynamic_cast<ui::Image*>(&control)) {
      image->SetPictureName(std::string(row.picture));
      image->SetProportional(row.proportional);
    }
    // Until this runs the form's member is null, and handlers reach the controls through those
    // members.
    row.member.attach(form, control);
    bindEvents(form, control, row.events);
    control.attachPeer(platform.createPeer(control));
    byName.emplace(row.name, &control);
  }
  if (form.peer() != nullptr) form.peer()->formLoaded();
}
