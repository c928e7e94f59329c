/*
 * Draws labels, shapes and pictures straight onto the window of their parent. shown_ holds the
 * rectangle a control takes in the parent's client area; painting, invalidation and the cursor
 * test all go by it. A change of place, colour, shape or visibility only invalidates that
 * rectangle, and the parent calls paint() when it repaints. A label may be sized by its text, so a
 * new font takes effect on its size at the next place().
 */
#include "platform/win32/Win32PeerClasses.h"
#include "platform/win32/Win32Peers.h"
#include "platform/win32/Win32Platform.h"
#include "platform/win32/Win32Text.h"
#include "ui/Drawing.h"
#include "ui/TextFit.h"

namespace win32ui {

namespace {

RECT toRECT(const ui::Rect& r) {
  return {r.left, r.top, r.right(), r.bottom()};
}

}  // namespace

GraphicPeer::GraphicPeer(Win32Platform& platform, ui::Control& control) : Peer(platform, control) {
  // Only an image control loads a picture, once, from the program's resources; for the others
  // picture_ stays empty.
  if (const auto* image = dynamic_cast<const ui::Image*>(&control)) {
    picture_ = Picture::fromResource(platform.instance(), image->PictureName());
  }
  showAll();
}

GraphicPeer::~GraphicPeer() {
  // Has the parent paint over the place left behind. The control and its parent are still read
  // here, so both must outlive the peer.
  if (control().Visible()) invalidate();
}

HWND GraphicPeer::parentWindow() const {
  return control().Parent() != nullptr ? windowOf(*control().Parent()) : nullptr;
}

void GraphicPeer::measure() {
  if (!ui::sizesToText(control())) {
    shown_ = control().BoundsRect();
    return;
  }
  const SIZE text = textExtent(font_.get(), widen(control().Caption()));
  ui::TextMetrics measured;
  measured.text = {static_cast<int>(text.cx), static_cast<int>(text.cy)};
  // The shared rule fits the bounds round the measured caption; a control not sized to its text
  // has kept its own bounds above.
  shown_ = ui::fittedBounds(control(), measured);
}

void GraphicPeer::invalidate() const {
  HWND parent = parentWindow();
  if (parent == nullptr) return;
  const RECT r = toRECT(shown_);
  InvalidateRect(parent, &r, FALSE);
}

void GraphicPeer::remeasure() {
  // Invalidated before and after: a label going from x 10 to 60 to x 40 to 90 needs the first call
  // to clear its old place and the second to appear in the new one.
  invalidate();
  measure();
  invalidate();
}

// Shown or hidden, its place is painted again, with it or without it.
void GraphicPeer::showVisible(bool) {
  invalidate();
}

void GraphicPeer::place() {
  remeasure();
}

// A label's text is measured in it once it is placed again.
void GraphicPeer::showFont(const ui::Font& font) {
  if (control().kind() == ui::ControlKind::Label) font_ = createFont(font);
}

void GraphicPeer::showColor(ui::Color) {
  invalidate();
}

// At once when the pointer is over the control, not only with its next move.
void GraphicPeer::showCursor(ui::Cursor cursor) {
  HWND parent = parentWindow();
  POINT at{};
  // WindowFromPoint rules out a pointer over another window, such as a sibling control that covers
  // this place. The point is then mapped to client coordinates, in which shown_ is kept.
  if (parent != nullptr && GetCursorPos(&at) && WindowFromPoint(at) == parent &&
      ScreenToClient(parent, &at) && shown_.contains(at.x, at.y)) {
    SetCursor(cursorFor(cursor));
  }
}

void GraphicPeer::showShape() {
  invalidate();
}

void GraphicPeer::paint(HDC dc) const {
  switch (control().kind()) {
    case ui::ControlKind::Label:
      paintLabel(dc);
      break;
    case ui::ControlKind::Shape:
      paintShape(dc);
      break;
    case ui::ControlKind::Image:
      paintImage(dc);
      break;
    default:
      break;
  }
}

// One line, left aligned, on whatever lies beneath.
void GraphicPeer::paintLabel(HDC dc) const {
  const std::wstring text = widen(control().Caption());
  const Selected font(dc, font_.get());
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, colorRef(control().EffectiveFont().color));
  RECT r = toRECT(shown_);
  // DT_NOPREFIX draws an ampersand as itself, and DT_NOCLIP lets a text wider than its rectangle
  // run on past it.
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r,
            DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
}

// The outline of the pen's width lies inside the bounds, as the shared rule insets it.
void GraphicPeer::paintShape(HDC dc) const {
  const auto& shape = static_cast<const ui::Shape&>(control());
  const ui::Outline outline = ui::shapeOutline(shape, shown_.width, shown_.height);
  // The pen and brush are declared before their selections, so they are destroyed after them: GDI
  // objects must be out of the device context when they are deleted.
  const GdiObject<HPEN> pen(CreatePen(PS_SOLID, outline.pen, colorRef(shape.PenColor())));
  const GdiObject<HBRUSH> brush(CreateSolidBrush(colorRef(shape.BrushColor())));
  const Selected penSelected(dc, pen.get());
  const Selected brushSelected(dc, brush.get());
  const ui::Rect& e = outline.bounds;
  // The outline is relative to the control's corner. With shown_.left 20, e.left 1 and e.width 48,
  // it is drawn from 21 to 69.
  const int left = shown_.left + e.left, top = shown_.top + e.top;
  if (shape.GetShape() == ui::ShapeType::Ellipse) {
    Ellipse(dc, left, top, left + e.width, top + e.height);
  } else {
    Rectangle(dc, left, top, left + e.width, top + e.height);
  }
}

void GraphicPeer::paintImage(HDC dc) const {
  const auto& image = static_cast<const ui::Image&>(control());
  if (picture_.empty()) return;
  const ui::Rect r =
      ui::pictureBounds(image, picture_.width(), picture_.height(), shown_.width, shown_.height);
  // The picture may be larger than the control, so drawing is clipped to shown_. Restoring the
  // context lifts the clip, which would otherwise cut off the controls painted next.
  const int saved = SaveDC(dc);
  IntersectClipRect(dc, shown_.left, shown_.top, shown_.right(), shown_.bottom());
  picture_.draw(dc, toRECT({shown_.left + r.left, shown_.top + r.top, r.width, r.height}));
  RestoreDC(dc, saved);
}

}  // namespace win32ui
