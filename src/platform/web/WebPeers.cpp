/*
 * Shows the program's controls as elements of the browser page. Each control gets a DomPeer, whose
 * constructor takes the next number in the registry, creates the element under that number and
 * shows the control's state; the overrides of PeerBase turn that state into calls of the page's
 * scripts. Input comes back carrying the same numbers, which controlOf looks up in the registry. A
 * parent's peer has to exist before its children's, because a child's element is created inside
 * the parent's number.
 */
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
#include "ui/PeerBase.h"
#include "ui/TabOrder.h"
#include "ui/TextFit.h"

namespace webui {

namespace {

// Element numbers index this; a control's slot empties when its peer goes.
std::vector<ui::Control*>& registry() {
  // Slot 0 holds nullptr for good, so that 0 can mean no element. Slots are appended and cleared
  // but not reused: a late event with the number of a control that has gone finds nullptr, not
  // some newer control.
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
  // The signature and the first chunk's length and type take bytes 0 to 15; the width follows at
  // 16 and the height at 20, four bytes each with the highest first, so 24 bytes are needed. Bytes
  // 00 00 01 40 give 256 + 64 = 320.
  if (png.size() < 24) return {};
  const auto be = [&](std::size_t at) {
    return static_cast<int>(png[at] << 24 | png[at + 1] << 16 | png[at + 2] << 8 | png[at + 3]);
  };
  return {be(16), be(20)};
}

class DomPeer final : public ui::PeerBase {
 public:
  explicit DomPeer(ui::Control& control) : PeerBase(control) {
    registry().push_back(&control);
    id_ = static_cast<int>(registry().size() - 1);
    const ui::Control* parent = control.Parent();
    web_create(id_, parent != nullptr ? elementOf(*parent) : 0, static_cast<int>(control.kind()));
    web_set_name(id_, control.Name().c_str(), ui::accessibleName(control).c_str(),
                 static_cast<int>(ui::accessibleRole(control)));
    // Windowed controls lie above the drawn ones of their parent.
    if (control.isWindowed()) web_mark_windowed(id_);
    // Done here and not in the base constructor, where virtual calls would not yet reach these
    // overrides; they also need id_ and the element, both made above.
    showAll();
  }

  ~DomPeer() override {
    // The slot is emptied before the element goes, so that anything the page calls back meanwhile
    // finds no control.
    registry()[static_cast<std::size_t>(id_)] = nullptr;
    web_destroy(id_);
  }

  int id() const { return id_; }

  void formLoaded() override {
    // Only the tab chain takes the focus from the keyboard, in its order.
    for (ui::Control* c : allControls(control())) {
      // Every windowed control gets -1 first and the chain its positions from 1 afterwards; the
      // other way round would wipe out the positions just given.
      if (c->isWindowed()) web_set_tab_index(elementOf(*c), -1);
    }
    int position = 0;
    for (ui::Control* c : ui::tabChain(control())) web_set_tab_index(elementOf(*c), ++position);
  }

 private:
  void showVisible(bool visible) override { web_set_visible(id_, visible); }

  void showCursor(ui::Cursor cursor) override {
    web_set_cursor(id_, cursor == ui::Cursor::HandPoint);
  }

  void showChecked(bool checked) override { web_set_checked(id_, checked); }

  void showShape() override { draw(); }

  void showFocus() override { web_focus(id_); }

  static std::vector<ui::Control*> allControls(const ui::Control& parent) {
    std::vector<ui::Control*> all;
    for (const auto& child : parent.children()) {
      all.push_back(child.get());
      for (ui::Control* inner : allControls(*child)) all.push_back(inner);
    }
    return all;
  }

  void place() override {
    const ui::Rect& r = control().BoundsRect();
    if (control().kind() == ui::ControlKind::Form) {
      // The window is the page: it starts at the page's top left.
      web_set_bounds(id_, 0, 0, r.width, r.height);
      return;
    }
    ui::Rect shown = r;
    if (ui::sizesToText(control())) {
      // The page's own measurement decides the size here, since the face the browser really uses
      // may differ. The five numbers are the text's width and height, the box's width and height,
      // and the gap.
      int m[5] = {};
      web_measure(id_, m);
      shown = ui::fittedBounds(control(), {.text = {m[0], m[1]}, .box = {m[2], m[3]}, .gap = m[4]});
    }
    web_set_bounds(id_, shown.left, shown.top, shown.width, shown.height);
    draw();
  }

  void showCaption(const std::string& text) override {
    const ui::ControlKind kind = control().kind();
    if (kind == ui::ControlKind::Form) web_set_title(text.c_str());
    if (kind == ui::ControlKind::Form || kind == ui::ControlKind::Button ||
        kind == ui::ControlKind::CheckBox || kind == ui::ControlKind::Label) {
      web_set_text(id_, text.c_str());
    }
    if (ui::nameFollowsCaption(control())) {
      web_set_name(id_, control().Name().c_str(), ui::accessibleName(control()).c_str(),
                   static_cast<int>(ui::accessibleRole(control())));
    }
  }

  void showFont(const ui::Font& font) override {
    // The sign of the height is dropped: -16 and 16 both give 16, and 0 takes the default of 12.
    const int size =
        font.height != 0 ? (font.height < 0 ? -font.height : font.height) : kDefaultTextSize;
    web_set_font(id_, family(font.name).c_str(), size, font.bold, font.underline,
                 css(font.color).c_str());
  }

  void showColor(ui::Color color) override {
    switch (control().kind()) {
      case ui::ControlKind::Form:
      case ui::ControlKind::Panel:
        web_set_color(id_, css(color).c_str());
        break;
      case ui::ControlKind::Shape:
        draw();
        break;
      default:
        break;
    }
  }

  void draw() {
    if (auto* shape = dynamic_cast<ui::Shape*>(&control())) {
      const ui::Outline o = ui::shapeOutline(*shape, shape->Width(), shape->Height());
      const ui::Rect& r = o.bounds;
      web_draw_shape(id_, shape->Width(), shape->Height(),
                     shape->GetShape() == ui::ShapeType::Ellipse, r.left, r.top, r.right(),
                     r.bottom(), o.pen, css(shape->BrushColor()).c_str(),
                     css(shape->PenColor()).c_str());
    } else if (auto* image = dynamic_cast<ui::Image*>(&control())) {
      const std::span<const std::uint8_t> png = embeddedFile(image->PictureName());
      const ui::Extent size = pngSize(png);
      // A picture name that is not built in gives an empty span and so no size: nothing is sent to
      // the page.
      if (size.width <= 0 || size.height <= 0) return;
      const ui::Rect r =
          ui::pictureBounds(*image, size.width, size.height, image->Width(), image->Height());
      web_set_picture(id_, png.data(), static_cast<int>(png.size()), r.left, r.top, r.width,
                      r.height);
    }
  }

  int id_ = 0;
};

}  // namespace

std::string css(ui::Color color) {
  // The program asks for the button face only; any system colour is the page's own.
  if (color.isSystem()) return "ButtonFace";
  char text[24];
  // The longest colour, rgb(255, 255, 255), takes 18 characters and the ending zero, so 24 are
  // enough.
  std::snprintf(text, sizeof text, "rgb(%d, %d, %d)", color.red(), color.green(), color.blue());
  return text;
}

int elementOf(const ui::Control& control) {
  const auto* peer = dynamic_cast<const DomPeer*>(control.peer());
  return peer != nullptr ? peer->id() : 0;
}

ui::Form* pageForm() {
  const std::vector<ui::Control*>& controls = registry();
  // Numbers rise in the order of creation, so the walk from the end meets the newest form first.
  // Emptied slots are skipped: when a later form goes, an earlier one is the page's again.
  for (auto c = controls.rbegin(); c != controls.rend(); ++c) {
    if (*c != nullptr && (*c)->kind() == ui::ControlKind::Form) return static_cast<ui::Form*>(*c);
  }
  return nullptr;
}

ui::Control* controlOf(int element) {
  const std::vector<ui::Control*>& controls = registry();
  // Zero and negative numbers are refused before the cast, which would turn -1 into a huge index.
  if (element <= 0 || static_cast<std::size_t>(element) >= controls.size()) return nullptr;
  return controls[static_cast<std::size_t>(element)];
}

std::unique_ptr<ui::ControlPeer> createWebPeer(ui::Control& control) {
  return std::make_unique<DomPeer>(control);
}

}  // namespace webui
