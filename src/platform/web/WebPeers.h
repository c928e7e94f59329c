#pragma once

#include <memory>
#include <string>

#include "ui/Control.h"

namespace webui {

// A peer with an element of the page for the control, inside its parent's.
std::unique_ptr<ui::ControlPeer> createWebPeer(ui::Control& control);

// A colour as CSS writes it; a system colour is the page's own of that name.
std::string css(ui::Color color);

}  // namespace webui
