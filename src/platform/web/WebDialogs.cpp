#include "platform/web/WebDialogs.h"

#include <emscripten/emscripten.h>

#include <map>
#include <string>
#include <utility>

#include "platform/web/WebExports.h"
#include "platform/web/WebPage.h"

namespace {

// The answers still to come, by dialog.
std::map<int, std::function<void(int)>>& waiting() {
  static std::map<int, std::function<void(int)>> answers;
  return answers;
}

}  // namespace

extern "C" void web_dialog_closed(int dialog, int chosen) {
  const auto found = waiting().find(dialog);
  if (found == waiting().end()) return;
  const std::function<void(int)> answer = std::move(found->second);
  waiting().erase(found);
  answer(chosen);
}

namespace webui {

void showDialog(std::string_view caption, std::string_view text,
                std::initializer_list<std::string_view> buttons,
                std::function<void(int chosen)> chosen) {
  static int made = 0;
  std::string labels;
  for (std::string_view b : buttons) {
    if (!labels.empty()) labels += '\n';
    labels += b;
  }
  const int dialog = ++made;
  waiting().emplace(dialog, std::move(chosen));
  web_show_dialog(dialog, std::string(caption).c_str(), std::string(text).c_str(), labels.c_str());
}

void endPage() {
  waiting().clear();
  web_end_page();
  // The program's run ends here, with the page's exit status: nothing of it
  // runs any more, no timer, no input.
  emscripten_force_exit(0);
}

}  // namespace webui
