#pragma once

#include <functional>
#include <initializer_list>
#include <string_view>

namespace webui {

// A modal dialog of the page, of the error kind, with these buttons ("&" marks
// the underlined access key). It returns at once: the program waits for
// nothing, and while the dialog shows no press, key or click of the page
// reaches the form. `chosen` runs with the index of the button chosen once it
// is closed, from the page's event loop; Esc and the close box choose the last.
void showDialog(std::string_view caption, std::string_view text,
                std::initializer_list<std::string_view> buttons,
                std::function<void(int chosen)> chosen);

// The program's page ends: its controls and dialogs go, a note that the
// program has ended stays, with a button that starts it again, and the
// program stops where it is. Never returns.
[[noreturn]] void endPage();

}  // namespace webui
