#pragma once

// What the program calls of the page's scripts, declared once; what the
// scripts call of the program is in WebExports.h.
extern "C" {
// page.js: each control is an element of the page, known by a number of its own.
void web_create(int id, int parent, int kind);
void web_destroy(int id);
void web_set_name(int id, const char* controlName, const char* accessibleName, int role);
void web_set_title(const char* text);
void web_set_bounds(int id, int left, int top, int width, int height);
// A control shown or hidden in its place; the form, like a window, is laid out
// only while it is shown.
void web_set_visible(int id, int visible);
// The control is windowed (ui::Control::isWindowed): a box of its own above the
// drawn controls of its parent.
void web_mark_windowed(int id);
void web_set_text(int id, const char* text);
void web_set_font(int id, const char* family, int size, int bold, int underline, const char* color);
void web_set_color(int id, const char* color);
void web_set_cursor(int id, int hand);
void web_set_checked(int id, int checked);
void web_set_tab_index(int id, int index);
void web_focus(int id);
// Whether a press holds the control, and whether it shows pushed in.
void web_set_pressed(int id, int held, int pushed);
// Text width and height; for a check box also its box's width and height and the gap.
void web_measure(int id, int* out);
// A shape in a box of width x height, its outline's bounds inside it.
void web_draw_shape(int id, int width, int height, int ellipse, int left, int top, int right,
                    int bottom, int pen, const char* fill, const char* stroke);
void web_set_picture(int id, const unsigned char* png, int length, int left, int top, int width,
                     int height);

// dialogs.js: a modal dialog, its buttons' labels one to a line; and the note
// that the program has ended, in place of the page.
void web_show_dialog(int dialog, const char* caption, const char* text, const char* buttons);
void web_end_page();

}

namespace ui {
class Control;
class Form;
}  // namespace ui

namespace webui {

// The number of a control's element; 0 for none.
int elementOf(const ui::Control& control);
// The control of an element's number; nullptr once it has gone.
ui::Control* controlOf(int element);
// The form the page shows: the last one made that is still there.
ui::Form* pageForm();

}  // namespace webui
