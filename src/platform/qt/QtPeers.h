#pragma once

#include <memory>

#include "ui/Control.h"

class QWidget;

namespace qtui {

// The widget that shows a control; nullptr when it has no peer yet.
QWidget* widgetOf(const ui::Control& control);

// A peer with a real widget for the control, created as a child of its parent's widget.
std::unique_ptr<ui::ControlPeer> createQtPeer(ui::Control& control);

}  // namespace qtui
