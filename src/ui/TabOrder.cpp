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
      const auto inner = tabChain(*control);
      chain.insert(chain.end(), inner.begin(), inner.end());
    }
  }
  return chain;
}

}  // namespace ui
