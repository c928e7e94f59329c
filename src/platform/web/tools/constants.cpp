// Writes the numbers the page's scripts share with the program, taken from the
// program's own enums by the compiler, as a JavaScript library:
//   node constants.js OUTPUT   (built with NODERAWFS, to write the real file)
// The scripts name them (WebConstants.Key.Tab) and hold no number of their own.
#include <cstdio>
#include <string>
#include <vector>

#include "ui/Accessibility.h"
#include "ui/Control.h"
#include "ui/Graphics.h"
#include "ui/KeyInput.h"

namespace {

struct Constant {
  const char* name;
  long value;
};

struct Group {
  const char* name;
  std::vector<Constant> constants;
};

// The enumerator's name is both the text of the key and the source of its number, so the two
// cannot drift apart: CONSTANT(ui::Key, Tab) gives "Tab" with the value of ui::Key::Tab. Renaming
// or removing an enumerator stops the compilation here.
#define CONSTANT(type, name)               \
  Constant {                               \
#name, static_cast < long>(type::name) \
  }

// The lists are kept by hand: a new enumerator reaches the scripts only once it is added here. The
// shift flags are written out without the macro because their keys drop the prefix, ssCtrl
// becoming Ctrl.
std::vector<Group> groups() {
  return {
      {"ControlKind",
       {CONSTANT(ui::ControlKind, Form), CONSTANT(ui::ControlKind, Button),
        CONSTANT(ui::ControlKind, Label), CONSTANT(ui::ControlKind, Shape),
        CONSTANT(ui::ControlKind, Panel), CONSTANT(ui::ControlKind, CheckBox),
        CONSTANT(ui::ControlKind, Image)}},
      {"AccessibleRole",
       {CONSTANT(ui::AccessibleRole, Window), CONSTANT(ui::AccessibleRole, PushButton),
        CONSTANT(ui::AccessibleRole, CheckBox), CONSTANT(ui::AccessibleRole, Grouping),
        CONSTANT(ui::AccessibleRole, StaticText), CONSTANT(ui::AccessibleRole, Link),
        CONSTANT(ui::AccessibleRole, Graphic)}},
      {"MouseButton",
       {CONSTANT(ui::MouseButton, Left), CONSTANT(ui::MouseButton, Right),
        CONSTANT(ui::MouseButton, Middle), CONSTANT(ui::MouseButton, Extra1),
        CONSTANT(ui::MouseButton, Extra2)}},
      {"Key",
       {CONSTANT(ui::Key, Tab), CONSTANT(ui::Key, Enter), CONSTANT(ui::Key, Space),
        CONSTANT(ui::Key, Left), CONSTANT(ui::Key, Up), CONSTANT(ui::Key, Right),
        CONSTANT(ui::Key, Down)}},
      {"Shift",
       {{"Shift", ui::ssShift},
        {"Alt", ui::ssAlt},
        {"Ctrl", ui::ssCtrl},
        {"Left", ui::ssLeft},
        {"Right", ui::ssRight},
        {"Middle", ui::ssMiddle},
        {"Double", ui::ssDouble},
        {"Extra1", ui::ssExtra1},
        {"Extra2", ui::ssExtra2}}},
  };
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: constants OUTPUT\n");
    return 2;
  }
  // The whole text is put together in memory before the output is opened. The $ marks a library
  // name that scripts use without it, as WebConstants.
  std::string text =
      "// Written by the build from the program's enums (tools/constants.cpp).\n"
      "mergeInto(LibraryManager.library, {\n"
      "  $WebConstants: {\n";
  for (const Group& group : groups()) {
    text += std::string("    ") + group.name + ": {";
    for (std::size_t i = 0; i < group.constants.size(); ++i) {
      const Constant& c = group.constants[i];
      // The comma goes before each constant but the first, so a group reads Key: {Tab: ..., Enter:
      // ...}.
      text += std::string(i == 0 ? "" : ", ") + c.name + ": " + std::to_string(c.value);
    }
    text += "},\n";
  }
  text += "  },\n});\n";
  std::FILE* out = std::fopen(argv[1], "w");
  // Closing is checked as well, because buffered text may reach the disk only then and a full disk
  // would show up there. The tests run in this order, so nothing is written to or closed on a null
  // file. Failure gives 1, wrong usage 2.
  if (out == nullptr || std::fputs(text.c_str(), out) < 0 || std::fclose(out) != 0) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
