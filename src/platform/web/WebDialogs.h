#pragma once

#include <initializer_list>
#include <string_view>

namespace webui {

// A modal dialog of the page, of the error kind, with these buttons ("&" marks
// the underlined access key); returns the index of the one chosen once it is
// closed. Esc and the close box choose the last.
int showDialog(std::string_view caption, std::string_view text,
               std::initializer_list<std::string_view> buttons);

// The program's page ends: its controls go, a note that the program has
// ended stays, with a button that starts it again. Never returns.
[[noreturn]] void endPage();

}  // namespace webui
