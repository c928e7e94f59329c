#pragma once

#include <emscripten/emscripten.h>

// Everything of the program that the page's scripts call, declared once; each
// script names what it calls in its __deps, so that a missing export stops the
// build. The numbers are the program's own (ui::MouseButton, ui::ShiftFlag,
// ui::Key), which the scripts take from the constants the build writes from
// those enums (tools/constants.cpp).
extern "C" {
// Input from the page, in WebInput.cpp: each element is a control's number.
EMSCRIPTEN_KEEPALIVE void web_press(int element, int button, int shift, int x, int y);
EMSCRIPTEN_KEEPALIVE void web_release(int button, int underElement);
EMSCRIPTEN_KEEPALIVE void web_moved(int underElement);
EMSCRIPTEN_KEEPALIVE void web_hover(int leftElement, int enteredElement);
EMSCRIPTEN_KEEPALIVE void web_focused(int element);
// 1 when the form takes the key, so that the page keeps it from the browser.
EMSCRIPTEN_KEEPALIVE int web_key(int element, int key, int shift, int repeat, int down);
EMSCRIPTEN_KEEPALIVE void web_accessible_action(int element);
// A dialog of the page closed with its button `chosen`, in WebDialogs.cpp.
EMSCRIPTEN_KEEPALIVE void web_dialog_closed(int dialog, int chosen);
}
