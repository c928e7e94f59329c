/*
 * Flattens nested controls into one Tab sequence, built afresh on each call, and walks it as a
 * ring past those that don't show.
 */
#include "ui/TabOrder.h"

#include <algorithm>

namespace ui {

std::vector<Control*> tabChain(const Control& container) {
  std::vector<Control*> windowed;
  for (const auto& child : container.children()) {
    if (child->isWindowed()) windowed.push_back(child.get());
  }
  std::stable_sort(windowed.begin(), windowed.end(), [](const Control* a, const Control* b) {
    return a->TabOrder() < b->TabOrder();
  });
  std::vector<Control*> chain;
  for (Control* control : windowed) {
    if (control->isTabStop()) {
      chain.push_back(control);
    } else {
      // Only a control that is no tab stop is searched for inner ones; with none inside, it adds
      // nothing.
      const auto inner = tabChain(*control);
      chain.insert(chain.end(), inner.begin(), inner.end());
    }
  }
  return chain;
}

Control* nextFocus(const Control& form, const Control* from, bool forward) {
  const std::vector<Control*> chain = tabChain(form);
  const std::size_t n = chain.size();
  if (n == 0) return nullptr;
  const auto at = std::find(chain.begin(), chain.end(), from);
  const std::size_t start =
      at != chain.end() ? static_cast<std::size_t>(at - chain.begin()) : (forward ? n - 1 : 0);
  for (std::size_t step = 1; step <= n; ++step) {
    // Adding n - step keeps the unsigned index from wrapping below zero: backwards from 0 with n =
    // 8 gives 7. Step n tries the start itself last.
    Control* next = chain[(start + (forward ? step : n - step)) % n];
    if (next->IsShowing()) return next;
  }
  return nullptr;
}

}  // namespace ui
