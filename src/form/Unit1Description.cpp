/*
 * Holds the form's layout as data and hands it out as one shared, read-only object. The macros
 * turn a member or handler name into both its text and its address, so the two cannot drift apart.
 * member() makes the functions that create a control of the right class and store it, and build()
 * lists the rows the loader walks. Row order matters, because a parent must be listed before its
 * children.
 */
#include "form/Unit1Description.h"

#include <type_traits>

#include "form/WebAddress.h"

namespace {

// Derives the control's class from the member itself. For &TForm1::CBGlos the expression has type
// ui::CheckBox*&; removing the reference and then the pointer leaves ui::CheckBox, which create
// constructs and attach casts to. The cast is unchecked, so attach must only get a control that
// the same slot created.
template <auto Member>
MemberSlot member() {
  using Pointer = std::remove_reference_t<decltype(std::declval<TForm1&>().*Member)>;
  using C = std::remove_pointer_t<Pointer>;
  // Member is a template argument, so the lambdas need no capture and convert to plain function
  // pointers.
  return {[](std::string name, ui::Control* parent) -> std::unique_ptr<ui::Control> {
            return std::make_unique<C>(std::move(name), parent);
          },
          [](TForm1& form, ui::Control& control) { form.*Member = &static_cast<C&>(control); }};
}

// Leaves notify null; the event kind tells the loader which of the two pointers to use.
EventBinding onMouseDown(std::string_view name, MouseDownHandler handler) {
  return {EventKind::MouseDown, name, nullptr, handler};
}
EventBinding onNotify(EventKind event, std::string_view name, NotifyHandler handler) {
  return {event, name, handler, nullptr};
}

// A row's control: its name and the TForm1 member that refers to it, named once.
#define CONTROL(control) .name = #control, .member = member<&TForm1::control>()
// CLICK(Button1Click), for example, gives the name "Button1Click" and the address
// &TForm1::Button1Click.
#define MOUSE_DOWN(handler) onMouseDown(#handler, &TForm1::handler)
#define CLICK(handler) onNotify(EventKind::Click, #handler, &TForm1::handler)
#define MOUSE_ENTER(handler) onNotify(EventKind::MouseEnter, #handler, &TForm1::handler)
#define MOUSE_LEAVE(handler) onNotify(EventKind::MouseLeave, #handler, &TForm1::handler)
#define SHOW(handler) onNotify(EventKind::Show, #handler, &TForm1::handler)

// Name labels: 21-pixel bold black in the window's face, hidden at start.
ui::Font nameFont() {
  return {.name = "", .height = -21, .bold = true, .color = ui::clBlack};
}

// Expects a row holding just name and member, and fills in what the name labels share. The parent
// stays empty, which places them on the window.
ControlDescription nameLabel(ControlDescription named, ui::Rect bounds, std::string caption) {
  named.bounds = bounds;
  named.caption = std::move(caption);
  named.font = nameFont();
  named.visible = false;
  named.namesAPart = true;
  return named;
}

FormDescription build() {
  // Central European, variable pitch, draft quality: asked of the font mapper as stored.
  const auto times = [](int height) {
    return ui::Font{.name = "Times New Roman",
                    .height = height,
                    .bold = true,
                    .charset = ui::FontCharset::EastEurope,
                    .pitch = ui::FontPitch::Variable,
                    .quality = ui::FontQuality::Draft};
  };
  const ui::Font timesCredit = times(-16);
  const ui::Font timesButton = times(-13);

  std::vector<ControlDescription> c;
  // The accessible name is given as well as the caption because the caption is blanked whenever
  // the names are hidden.
  c.push_back({CONTROL(BBrzuch), .bounds = {256, 144, 129, 129}, .caption = "brzuch",
               .accessibleName = "brzuch", .font = nameFont(), .tabOrder = 2,
               .events = {MOUSE_DOWN(BSzyjaMouseDown)}});
  c.push_back({CONTROL(SGlowa), .bounds = {283, 85, 73, 65}, .accessibleName = "głowa",
               .events = {MOUSE_DOWN(SGlowaMouseDown)}});
  // The limbs and neck have no caption, so the accessible name is their only text. Bounds are
  // left, top, width and height: the right arm ends at 181 + 75 = 256, the trunk's left edge.
  c.push_back({CONTROL(BLReka), .bounds = {384, 144, 75, 33}, .accessibleName = "lewa ręka",
               .tabOrder = 0, .events = {MOUSE_DOWN(BSzyjaMouseDown)}});
  c.push_back({CONTROL(BPReka), .bounds = {181, 144, 75, 33}, .accessibleName = "prawa ręka",
               .tabOrder = 1, .events = {MOUSE_DOWN(BSzyjaMouseDown)}});
  c.push_back({CONTROL(BPNoga), .bounds = {256, 272, 41, 113}, .accessibleName = "prawa noga",
               .tabOrder = 3, .events = {MOUSE_DOWN(BSzyjaMouseDown)}});
  c.push_back({CONTROL(BLNoga), .bounds = {344, 272, 41, 113}, .accessibleName = "lewa noga",
               .tabOrder = 4, .events = {MOUSE_DOWN(BSzyjaMouseDown)}});
  c.push_back({CONTROL(BSzyja), .bounds = {304, 119, 33, 25}, .accessibleName = "szyja",
               .tabOrder = 5, .events = {MOUSE_DOWN(BSzyjaMouseDown)}});

  c.push_back(nameLabel({CONTROL(LGlowa)}, {362, 56, 66, 26}, "głowa"));
  c.push_back(nameLabel({CONTROL(LRReka)}, {188, 116, 48, 26}, "ręka"));
  c.push_back(nameLabel({CONTROL(LLReka)}, {408, 116, 48, 26}, "ręka"));
  c.push_back(nameLabel({CONTROL(LRNoga)}, {199, 349, 53, 26}, "noga"));
  c.push_back(nameLabel({CONTROL(LLNoga)}, {391, 349, 53, 26}, "noga"));
  c.push_back(nameLabel({CONTROL(LSzyja)}, {340, 115, 56, 26}, "szyja"));

  // Must come before the rows that name "Panel1" as parent, or the loader throws.
  c.push_back({CONTROL(Panel1), .bounds = {217, 127, 212, 217},
               .accessibleName = "plansza powitalna", .tabOrder = 6});
  c.push_back({CONTROL(Label1), .parent = "Panel1", .bounds = {32, 97, 144, 20},
               .caption = "Autor : " + std::string(kAuthorName), .font = timesCredit});
  // Tab order starts again at 0 inside the panel.
  c.push_back({CONTROL(Button1), .parent = "Panel1", .bounds = {62, 151, 88, 30}, .caption = "OK",
               .font = timesButton, .tabOrder = 0, .events = {CLICK(Button1Click)}});
  // Ticked at start, so recordings play until the user clears the box.
  c.push_back({CONTROL(CBGlos), .parent = "Panel1", .bounds = {80, 190, 72, 17},
               .caption = "Z głosem", .font = ui::Font{.bold = true}, .tabOrder = 1,
               .checked = true});
  c.push_back({CONTROL(Image3), .parent = "Panel1", .bounds = {62, 8, 88, 80},
               .accessibleName = "logo: " + std::string(webDomain(kWebAddress)), .picture = "logo",
               .proportional = true,
               .events = {CLICK(Image3Click), MOUSE_ENTER(Image3MouseEnter),
                          MOUSE_LEAVE(Image3MouseLeave)}});
  // Shares its three handlers with Image3, so picture and text act as one link.
  c.push_back({CONTROL(LWebLink1), .parent = "Panel1", .bounds = {48, 121, 116, 24},
               .caption = std::string(webDomain(kWebAddress)),
               .font = ui::Font{.height = -19, .underline = true, .color = ui::clRed},
               .events = {CLICK(Image3Click), MOUSE_ENTER(Image3MouseEnter),
                          MOUSE_LEAVE(Image3MouseLeave)}});

  // This name stands for the window when the loader looks up a row's parent.
  return {.name = "Form1",
          .caption = "Kliknij część ciała",
          .clientBounds = {388, 210, 628, 454},
          .color = ui::clGreen,
          .events = {SHOW(FormShow)},
          .controls = std::move(c)};
}

}  // namespace

const FormDescription& tform1Description() {
  // Built on the first call and kept until the program ends, so references to it and views of its
  // names stay valid.
  static const FormDescription description = build();
  return description;
}

std::vector<std::string_view> partNameLabels() {
  std::vector<std::string_view> names;
  // Gives the six labels made by nameLabel; BBrzuch is left out, though it shows its own name.
  for (const ControlDescription& row : tform1Description().controls) {
    if (row.namesAPart) names.push_back(row.name);
  }
  return names;
}
