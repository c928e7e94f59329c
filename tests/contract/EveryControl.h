#pragma once

#include <vector>

#include "ui/Control.h"

namespace contract {

// Every control beneath the parent, each before its own children.
inline std::vector<const ui::Control*> everyControl(const ui::Control& parent) {
  std::vector<const ui::Control*> all;
  for (const auto& child : parent.children()) {
    all.push_back(child.get());
    const std::vector<const ui::Control*> inner = everyControl(*child);
    all.insert(all.end(), inner.begin(), inner.end());
  }
  return all;
}

}  // namespace contract
