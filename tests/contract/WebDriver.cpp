#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "ContractPage.h"
#include "Driver.h"
#include "platform/web/WebPage.h"
#include "platform/web/WebPlatform.h"
#include "ui/Application.h"

extern webui::WebPlatform* gPlatform;

namespace contract {

namespace {

std::string answer(int length) {
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  contract_answer(text.data(), length + 1);
  text.resize(static_cast<std::size_t>(length));
  return text;
}

std::string ask(const std::string& request) {
  return answer(contract_ask(request.c_str()));
}

std::string read(const char* what, int element = 0, int x = 0, int y = 0) {
  return answer(contract_read(what, element, x, y));
}

std::vector<int> numbers(const std::string& text) {
  std::istringstream in(text);
  std::vector<int> values;
  for (int v; in >> v;) values.push_back(v);
  return values;
}

std::string buttonName(Button b) {
  switch (b) {
    case Button::Left:
      return "left";
    case Button::Right:
      return "right";
    case Button::Middle:
      return "middle";
    case Button::Extra1:
      return "back";
    case Button::Extra2:
      return "forward";
  }
  return "left";
}

std::string at(int element, int x, int y) {
  return "\"element\":" + std::to_string(element) + ",\"x\":" + std::to_string(x) +
         ",\"y\":" + std::to_string(y);
}

// Chromium's roles, as its accessibility tree names them.
ui::AccessibleRole roleOf(const std::string& role, const std::string& control) {
  if (role == "main") return ui::AccessibleRole::Window;  // the window is the page's main landmark
  if (role == "button") return ui::AccessibleRole::PushButton;
  if (role == "checkbox") return ui::AccessibleRole::CheckBox;
  if (role == "group") return ui::AccessibleRole::Grouping;
  if (role == "StaticText") return ui::AccessibleRole::StaticText;
  if (role == "link") return ui::AccessibleRole::Link;
  if (role == "img" || role == "image") return ui::AccessibleRole::Graphic;
  ADD_FAILURE() << control << ": Chromium's accessibility tree gives it the role \"" << role
                << "\"";
  return ui::AccessibleRole::Window;
}

// Real input from outside the page, through Chromium's input pipeline (the
// DevTools protocol, which a runner drives), and the page read as rendered.
class WebDriver final : public Driver {
 public:
  WebDriver() : app_(*gPlatform, "cialo", core::DebugLog()) {
    form_ = &app_.CreateForm(Form1);
    form_->Show();
    ask(R"({"op":"settle"})");
  }

  TForm1& form() override { return *form_; }

  void press(const ui::Control& at, Button button, int x, int y) override {
    mouse("press", at, button, x, y, 1);
  }
  void release(const ui::Control& at, Button button, int x, int y) override {
    mouse("release", at, button, x, y, 1);
  }
  // The browser keeps sending a held mouse's events to the page when the
  // pointer leaves it; a page has no title bar, so the release comes just
  // above the viewport's top edge.
  void releaseOutside(Button button) override {
    ask(R"({"op":"mouse","action":"release","outside":true,"button":")" + buttonName(button) +
        R"(","count":1})");
  }
  void tap(const ui::Control& at, int x, int y) override {
    ask(R"({"op":"touch","points":[{)" + point(at, x, y) + "}]}");
  }
  void slide(const ui::Control& from, int x, int y, const ui::Control& to, int toX,
             int toY) override {
    ask(R"({"op":"touch","points":[{)" + point(from, x, y) + "},{" + point(to, toX, toY) + "}]}");
  }
  // The second press carries the click count of two, as the system counts it.
  void doubleClick(const ui::Control& at, Button button, int x, int y) override {
    mouse("press", at, button, x, y, 1);
    mouse("release", at, button, x, y, 1);
    mouse("press", at, button, x, y, 2);
    mouse("release", at, button, x, y, 2);
  }

  void key(Key key) override {
    const char* names[] = {"Space",     "Enter",   "Tab",        "Shift+Tab",
                           "ArrowLeft", "ArrowUp", "ArrowRight", "ArrowDown"};
    ask(R"({"op":"key","key":")" + std::string(names[static_cast<int>(key)]) + R"("})");
  }
  void focus(const ui::Control& control) override {
    ask(R"({"op":"focus","element":)" + std::to_string(webui::elementOf(control)) + "}");
  }
  const ui::Control* focused() override { return webui::controlOf(std::stoi(read("focused"))); }

  // A dialog of the page returns to the program at once, so the test goes on
  // while it shows, and closes it as a user would.
  int dialogsClosedDuring(const std::function<void()>& action) override {
    const int before = std::stoi(read("dialogs"));
    action();
    for (int tries = 0; read("dialog open") == "1" && tries < 10; ++tries) {
      ask(R"({"op":"key","key":"Escape"})");
    }
    EXPECT_EQ(read("dialog open"), "0") << "Esc closes the dialog";
    return std::stoi(read("dialogs")) - before;
  }

  ui::Rect shownBounds(const ui::Control& control) override {
    const std::vector<int> box = numbers(read("bounds", element(control)));
    return {box.at(0), box.at(1), box.at(2), box.at(3)};
  }
  // A drawn text as the page holds it, where the screen shows it as a twin of
  // its element rendered afresh does.
  std::string shownCaption(const ui::Control& control) override {
    const std::string held = read("caption", element(control));
    if (control.kind() != ui::ControlKind::Label) return held;
    const Ink screen = inkOf(picture(), control);
    const Picture twin =
        pixels(ask(R"({"op":"rendered","element":)" + std::to_string(element(control)) + "}"));
    return captionSeen(screen, held, Ink(twin, onPicture(control), {255, 255, 255}));
  }
  // A button pushed in shows a face of another colour than the system's button
  // face, where no window above it covers it.
  bool looksPressed(const ui::Control& control) override {
    const ui::Rect box = onPicture(control);
    const ui::Rect inside{box.left + 1, box.top + 1, box.width - 2, box.height - 2};
    const Colour face = mostOf(picture(), inside, windowsAbove(control));
    return face != Colour{-1, -1, -1} && difference(face, buttonFace()) > 8;
  }
  // The check box's box as the browser draws it.
  bool ticked(const ui::Control& checkBox) override {
    const std::vector<int> mark = numbers(read("mark", element(checkBox)));
    return tickIn(picture(), {mark.at(0) + 3, mark.at(1) + 3, mark.at(2) - 6, mark.at(3) - 6});
  }
  bool mouseFree() override { return read("free") == "1"; }
  Picture picture() override { return pixels(ask(R"({"op":"screenshot"})")); }
  Colour buttonFace() override {
    const std::vector<int> rgb = numbers(read("face"));
    return {rgb.at(0), rgb.at(1), rgb.at(2)};
  }

  const ui::Control* controlAt(int x, int y) override {
    return webui::controlOf(std::stoi(read("at", 0, x, y)));
  }
  // What the page asks of the browser there once the mouse rests on it; with
  // no text to select on the page, "auto" is the arrow too.
  Cursor cursorOver(const ui::Control& at, int x, int y) override {
    const std::string cursor = ask(R"({"op":"move",)" + point(at, x, y) + "}");
    if (cursor == "pointer") return Cursor::Hand;
    if (cursor == "default" || cursor == "auto") return Cursor::Arrow;
    return Cursor::Other;
  }
  ShownWindow shownWindow() override {
    return {shownCaption(*form_), read("fills") == "1", backgroundWhereNoControlLies(), focused()};
  }
  AccessibleShown accessible(const ui::Control& control) override {
    const std::string found =
        ask(R"({"op":"accessible","element":)" + std::to_string(element(control)) + "}");
    const std::size_t line = found.find('\n');
    const std::string role = found.substr(0, line);
    const std::string name = line == std::string::npos ? "" : found.substr(line + 1);
    return {name, roleOf(role, control.Name())};
  }

 private:
  static int element(const ui::Control& control) { return webui::elementOf(control); }
  ui::Rect onPicture(const ui::Control& control) override {
    const std::vector<int> box = numbers(read("box", element(control)));
    return {box.at(0), box.at(1), box.at(2), box.at(3)};
  }
  bool windowShown(const ui::Control& control) override {
    return read("shown", element(control)) == "1";
  }
  // The screenshot the runner's answer sized, decoded in the page.
  static Picture pixels(const std::string& size) {
    const std::vector<int> wide = numbers(size);
    Picture picture{wide.at(0), wide.at(1), {}};
    std::vector<unsigned char> rgba(static_cast<std::size_t>(picture.width) * picture.height * 4);
    contract_pixels(rgba.data());
    picture.pixels.reserve(rgba.size() / 4);
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
      picture.pixels.push_back({rgba[i], rgba[i + 1], rgba[i + 2]});
    }
    return picture;
  }
  static std::string point(const ui::Control& c, int x, int y) { return at(element(c), x, y); }

  void mouse(const char* action, const ui::Control& c, Button button, int x, int y, int count) {
    ask(R"({"op":"mouse","action":")" + std::string(action) + R"(","button":")" +
        buttonName(button) + R"(","count":)" + std::to_string(count) + "," + point(c, x, y) + "}");
  }

  ui::Application app_;
  TForm1* form_ = nullptr;
};

}  // namespace

std::unique_ptr<Driver> startDriver() {
  return std::make_unique<WebDriver>();
}

}  // namespace contract
