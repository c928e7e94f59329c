#include "platform/web/WebPeers.h"

#include <cstdio>
#include <string>
#include <vector>

#include "platform/web/Embedded.h"
#include "platform/web/WebPage.h"
#include "ui/Accessibility.h"
#include "ui/Controls.h"
#include "ui/Drawing.h"
#include "ui/Form.h"
#include "ui/TabOrder.h"
#include "ui/TextFit.h"

namespace webui {

namespace {

// Element numbers index this; a control's slot empties when its peer goes.
std::vector<ui::Control*>& registry() {
  static std::vector<ui::Control*> controls{nullptr};
  return controls;
}

constexpr int kDefaultTextSize = 12;

std::string family(const std::string& name) {
  if (name.empty()) return "'Liberation Sans', Arial, Helvetica, sans-serif";
  // Where the named face is missing, its metric-compatible stand-in.
  if (name == "Times New Roman") return "'Times New Roman', 'Liberation Serif', Times, serif";
  if (name == "Arial") return "Arial, 'Liberation Sans', Helvetica, sans-serif";
  return "'" + name + "', sans-serif";
}

// The width and height of a PNG, from its header.
ui::Extent pngSize(std::span<const std::uint8_t> png) {
  if (png.size() < 24) return {};
  const auto be = [&](std::size_t at) {
    return static_cast<int>(png[at] << 24 | png[at + 1] << 16 | png[at + 2] << 8 | png[at + 3]);
  };
  return {be(16), be(20)};
}

class DomPeer final : public ui::ControlPeer {
 public:
  explicit DomPeer(ui::Control& control) : control_(control) {
    registry().push_back(&control);
    id_ = static_cast<int>(registry().size() - 1);
    const ui::Control* parent = control.Parent();
    web_create(id_, parent != nullptr ? elementOf(*parent) : 0, static_cast<int>(control.kind()));
    web_set_name(id_, control.Name().c_str(), ui::accessibleName(control).c_str(),
                 static_cast<int>(ui::accessibleRole(control)));
    // Windowed controls lie above the drawn ones of their parent.
    for (ui::Property p :
         {ui::Property::Visible, ui::Property::Font, ui::Property::Color, ui::Property::Caption,
          ui::Property::Checked, ui::Property::Bounds, ui::Property::Cursor}) {
      sync(p);
    }
  }

  ~DomPeer() override {
    registry()[static_cast<std::size_t>(id_)] = nullptr;
    web_destroy(id_);
  }

  int id() const { return id_; }

  void sync(ui::Property property) override {
    switch (property) {
      case ui::Property::Visible:
        if (control_.kind() != ui::ControlKind::Form) web_set_visible(id_, control_.Visible());
        break;
      case ui::Property::Bounds:
        place();
        break;
      case ui::Property::Caption:
        setCaption();
        break;
      case ui::Property::Font:
        setFont();
        break;
      case ui::Property::Color:
        setColor();
        break;
      case ui::Property::Cursor:
        web_set_cursor(id_, control_.GetCursor() == ui::Cursor::HandPoint);
        break;
      case ui::Property::Checked:
        if (auto* box = dynamic_cast<ui::CheckBox*>(&control_))
          web_set_checked(id_, box->Checked());
        break;
      case ui::Property::Shape:
        draw();
        break;
      case ui::Property::WindowState:
        break;
      case ui::Property::Focus:
        web_focus(id_);
        break;
    }
  }

  void formLoaded() override {
    // Only the tab chain takes the focus from the keyboard, in its order.
    for (ui::Control* c : allControls(control_)) {
      if (c->isWindowed()) web_set_tab_index(elementOf(*c), -1);
    }
    int position = 0;
    for (ui::Control* c : ui::tabChain(control_)) web_set_tab_index(elementOf(*c), ++position);
  }

 private:
  static std::vector<ui::Control*> allControls(const ui::Control& parent) {
    std::vector<ui::Control*> all;
    for (const auto& child : parent.children()) {
      all.push_back(child.get());
      for (ui::Control* inner : allControls(*child)) all.push_back(inner);
    }
    return all;
  }

  void place() {
    const ui::Rect& r = control_.BoundsRect();
    if (control_.kind() == ui::ControlKind::Form) {
      // The window is the page: it starts at the page's top left.
      web_set_bounds(id_, 0, 0, r.width, r.height);
      return;
    }
    ui::Rect shown = r;
    if (ui::sizesToText(control_)) {
      int m[5] = {};
      web_measure(id_, m);
      shown = ui::fittedBounds(control_, {.text = {m[0], m[1]}, .box = {m[2], m[3]}, .gap = m[4]});
    }
    web_set_bounds(id_, shown.left, shown.top, shown.width, shown.height);
    draw();
  }

  void setCaption() {
    const std::string& text = control_.Caption();
    if (control_.kind() == ui::ControlKind::Form) web_set_title(text.c_str());
    if (control_.kind() == ui::ControlKind::Form || control_.kind() == ui::ControlKind::Button ||
        control_.kind() == ui::ControlKind::CheckBox || control_.kind() == ui::ControlKind::Label) {
      web_set_text(id_, text.c_str());
    }
    if (ui::nameFollowsCaption(control_)) {
      web_set_name(id_, control_.Name().c_str(), ui::accessibleName(control_).c_str(),
                   static_cast<int>(ui::accessibleRole(control_)));
    }
    if (ui::sizesToText(control_)) place();
  }

  void setFont() {
    const ui::Font& font = control_.EffectiveFont();
    const int size =
        font.height != 0 ? (font.height < 0 ? -font.height : font.height) : kDefaultTextSize;
    web_set_font(id_, family(font.name).c_str(), size, font.bold, font.underline,
                 css(font.color).c_str());
    if (ui::sizesToText(control_)) place();
  }

  void setColor() {
    switch (control_.kind()) {
      case ui::ControlKind::Form:
      case ui::ControlKind::Panel:
        web_set_color(id_, css(control_.GetColor()).c_str());
        break;
      case ui::ControlKind::Shape:
        draw();
        break;
      default:
        break;
    }
  }

  void draw() {
    if (auto* shape = dynamic_cast<ui::Shape*>(&control_)) {
      const ui::Outline o = ui::shapeOutline(*shape, shape->Width(), shape->Height());
      const ui::Rect& r = o.bounds;
      web_draw_shape(id_, shape->Width(), shape->Height(),
                     shape->GetShape() == ui::ShapeType::Ellipse, r.left, r.top, r.right(),
                     r.bottom(), o.pen, css(shape->BrushColor()).c_str(),
                     css(shape->PenColor()).c_str());
    } else if (auto* image = dynamic_cast<ui::Image*>(&control_)) {
      const std::span<const std::uint8_t> png = embeddedFile(image->PictureName());
      const ui::Extent size = pngSize(png);
      if (size.width <= 0 || size.height <= 0) return;
      const ui::Rect r =
          ui::pictureBounds(*image, size.width, size.height, image->Width(), image->Height());
      web_set_picture(id_, png.data(), static_cast<int>(png.size()), r.left, r.top, r.width,
                      r.height);
    }
  }

  ui::Control& control_;
  int id_ = 0;
};

}  // namespace

std::string css(ui::Color color) {
  // The program asks for the button face only; any system colour is the page's own.
  if (color.isSystem()) return "ButtonFace";
  char text[24];
  std::snprintf(text, sizeof text, "rgb(%d, %d, %d)", color.red(), color.green(), color.blue());
  return text;
}

int elementOf(const ui::Control& control) {
  const auto* peer = dynamic_cast<const DomPeer*>(control.peer());
  return peer != nullptr ? peer->id() : 0;
}

ui::Form* pageForm() {
  const std::vector<ui::Control*>& controls = registry();
  for (auto c = controls.rbegin(); c != controls.rend(); ++c) {
    if (*c != nullptr && (*c)->kind() == ui::ControlKind::Form) return static_cast<ui::Form*>(*c);
  }
  return nullptr;
}

ui::Control* controlOf(int element) {
  const std::vector<ui::Control*>& controls = registry();
  if (element <= 0 || static_cast<std::size_t>(element) >= controls.size()) return nullptr;
  return controls[static_cast<std::size_t>(element)];
}

std::unique_ptr<ui::ControlPeer> createWebPeer(ui::Control& control) {
  return std::make_unique<DomPeer>(control);
}

}  // namespace webui
