#pragma once

#include <string_view>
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

// The control of that name: the parent itself or one beneath it; nullptr where none is.
inline ui::Control* controlNamed(ui::Control& parent, std::string_view name) {
  if (parent.Name() == name) return &parent;
  for (const auto& child : parent.children()) {
    if (ui::Control* found = controlNamed(*child, name)) return found;
  }
  return nullptr;
}

}  // namespace contract
