#include "form/Unit1Description.h"

#include <type_traits>

#include "form/WebAddress.h"

namespace {

template <auto Member>
MemberSlot member() {
  using Pointer = std::remove_reference_t<decltype(std::declval<TForm1&>().*Member)>;
  using C = std::remove_pointer_t<Pointer>;
  static constexpr ui::ControlKind kinds[] = {ui::ControlKind::Button,   ui::ControlKind::Label,
                                              ui::ControlKind::Shape,    ui::ControlKind::Panel,
                                              ui::ControlKind::CheckBox, ui::ControlKind::Image};
  constexpr int index = std::is_same_v<C, ui::Button>     ? 0
                        : std::is_same_v<C, ui::Label>    ? 1
                        : std::is_same_v<C, ui::Shape>    ? 2
                        : std::is_same_v<C, ui::Panel>    ? 3
                        : std::is_same_v<C, ui::CheckBox> ? 4
                                                          : 5;
  static_assert(index < 5 || std::is_same_v<C, ui::Image>);
  return {kinds[index],
          [](std::string name, ui::Control* parent) -> std::unique_ptr<ui::Control> {
            return std::make_unique<C>(std::move(name), parent);
          },
          [](TForm1& form, ui::Control& control) { form.*Member = &static_cast<C&>(control); }};
}

EventBinding onMouseDown(std::string_view name, MouseDownHandler handler) {
  return {EventKind::MouseDown, name, nullptr, handler};
}
EventBinding onNotify(EventKind event, std::string_view name, NotifyHandler handler) {
  return {event, name, handler, nullptr};
}

#define MOUSE_DOWN(handler) onMouseDown(#handler, &TForm1::handler)
#define CLICK(handler) onNotify(EventKind::Click, #handler, &TForm1::handler)
#define MOUSE_ENTER(handler) onNotify(EventKind::MouseEnter, #handler, &TForm1::handler)
#define MOUSE_LEAVE(handler) onNotify(EventKind::MouseLeave, #handler, &TForm1::handler)
#define SHOW(handler) onNotify(EventKind::Show, #handler, &TForm1::handler)

// Name labels: 21-pixel bold black in the window's face, hidden at start.
ui::Font nameFont() {
  return {.name = "", .height = -21, .bold = true, .color = ui::clBlack};
}

ControlDescription nameLabel(std::string_view name, ui::Rect bounds, std::string caption) {
  return {.name = name,
          .member = {},
          .bounds = bounds,
          .caption = std::move(caption),
          .font = nameFont(),
          .visible = false};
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
  c.push_back({.name = "BBrzuch",
               .member = member<&TForm1::BBrzuch>(),
               .bounds = {256, 144, 129, 129},
               .caption = "brzuch",
               .accessibleName = "brzuch",
               .font = nameFont(),
               .tabOrder = 2,
               .events = {MOUSE_DOWN(BSzyjaMouseDown)}});
  c.push_back({.name = "SGlowa",
               .member = member<&TForm1::SGlowa>(),
               .bounds = {283, 85, 73, 65},
               .accessibleName = "głowa",
               .events = {MOUSE_DOWN(SGlowaMouseDown)}});
  c.push_back({.name = "BLReka",
               .member = member<&TForm1::BLReka>(),
               .bounds = {384, 144, 75, 33},
               .accessibleName = "lewa ręka",
               .tabOrder = 0,
               .events = {MOUSE_DOWN(BSzyjaMouseDown)}});
  c.push_back({.name = "BPReka",
               .member = member<&TForm1::BPReka>(),
               .bounds = {181, 144, 75, 33},
               .accessibleName = "prawa ręka",
               .tabOrder = 1,
               .events = {MOUSE_DOWN(BSzyjaMouseDown)}});
  c.push_back({.name = "BPNoga",
               .member = member<&TForm1::BPNoga>(),
               .bounds = {256, 272, 41, 113},
               .accessibleName = "prawa noga",
               .tabOrder = 3,
               .events = {MOUSE_DOWN(BSzyjaMouseDown)}});
  c.push_back({.name = "BLNoga",
               .member = member<&TForm1::BLNoga>(),
               .bounds = {344, 272, 41, 113},
               .accessibleName = "lewa noga",
               .tabOrder = 4,
               .events = {MOUSE_DOWN(BSzyjaMouseDown)}});
  c.push_back({.name = "BSzyja",
               .member = member<&TForm1::BSzyja>(),
               .bounds = {304, 119, 33, 25},
               .accessibleName = "szyja",
               .tabOrder = 5,
               .events = {MOUSE_DOWN(BSzyjaMouseDown)}});

  c.push_back(nameLabel("LGlowa", {362, 56, 66, 26}, "głowa"));
  c.back().member = member<&TForm1::LGlowa>();
  c.push_back(nameLabel("LRReka", {188, 116, 48, 26}, "ręka"));
  c.back().member = member<&TForm1::LRReka>();
  c.push_back(nameLabel("LLReka", {408, 116, 48, 26}, "ręka"));
  c.back().member = member<&TForm1::LLReka>();
  c.push_back(nameLabel("LRNoga", {199, 349, 53, 26}, "noga"));
  c.back().member = member<&TForm1::LRNoga>();
  c.push_back(nameLabel("LLNoga", {391, 349, 53, 26}, "noga"));
  c.back().member = member<&TForm1::LLNoga>();
  c.push_back(nameLabel("LSzyja", {340, 115, 56, 26}, "szyja"));
  c.back().member = member<&TForm1::LSzyja>();

  c.push_back({.name = "Panel1",
               .member = member<&TForm1::Panel1>(),
               .bounds = {217, 127, 212, 217},
               .accessibleName = "plansza powitalna",
               .tabOrder = 6});
  c.push_back({.name = "Label1",
               .member = member<&TForm1::Label1>(),
               .parent = "Panel1",
               .bounds = {32, 97, 144, 20},
               .caption = "Autor : " + std::string(kAuthorName),
               .font = timesCredit});
  c.push_back({.name = "Button1",
               .member = member<&TForm1::Button1>(),
               .parent = "Panel1",
               .bounds = {62, 151, 88, 30},
               .caption = "OK",
               .font = timesButton,
               .tabOrder = 0,
               .events = {CLICK(Button1Click)}});
  c.push_back({.name = "CBGlos",
               .member = member<&TForm1::CBGlos>(),
               .parent = "Panel1",
               .bounds = {80, 190, 72, 17},
               .caption = "Z głosem",
               .font = ui::Font{.bold = true},
               .tabOrder = 1,
               .checked = true});
  c.push_back({.name = "Image3",
               .member = member<&TForm1::Image3>(),
               .parent = "Panel1",
               .bounds = {62, 8, 88, 80},
               .accessibleName = "logo: " + std::string(webDomain(kWebAddress)),
               .picture = "logo",
               .proportional = true,
               .events = {CLICK(Image3Click), MOUSE_ENTER(Image3MouseEnter),
                          MOUSE_LEAVE(Image3MouseLeave)}});
  c.push_back({.name = "LWebLink1",
               .member = member<&TForm1::LWebLink1>(),
               .parent = "Panel1",
               .bounds = {48, 121, 116, 24},
               .caption = std::string(webDomain(kWebAddress)),
               .font = ui::Font{.height = -19, .underline = true, .color = ui::clRed},
               .events = {CLICK(Image3Click), MOUSE_ENTER(Image3MouseEnter),
                          MOUSE_LEAVE(Image3MouseLeave)}});

  return {.name = "Form1",
          .caption = "Kliknij część ciała",
          .clientBounds = {388, 210, 628, 454},
          .color = ui::clGreen,
          .events = {SHOW(FormShow)},
          .controls = std::move(c)};
}

}  // namespace

const FormDescription& tform1Description() {
  static const FormDescription description = build();
  return description;
}
