/*
 * Reads a window's accessibility tree through the system's calls and turns the answers into plain
 * values that tests can compare. clientOf fetches a window's client object, Children lists what
 * lies under it, and elementOf joins the two, pairing a drawn control with a child id by position.
 * The Element it returns holds the parent object and that id, and its methods put each question to
 * the parent.
 */
#include "AccessibleTree.h"

#include <stdexcept>

#include "platform/win32/Win32Peers.h"

namespace accessible {

ComPtr<IAccessible> clientOf(HWND window) {
  ComPtr<IAccessible> object;
  const HRESULT got =
      AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                 reinterpret_cast<void**>(object.GetAddressOf()));
  if (FAILED(got)) throw std::runtime_error("no client object: " + std::to_string(got));
  return object;
}

Children::Children(IAccessible* parent) {
  LONG count = 0;
  if (FAILED(parent->get_accChildCount(&count)) || count <= 0) return;
  items_.resize(static_cast<size_t>(count));
  for (VARIANT& v : items_) VariantInit(&v);
  LONG obtained = 0;
  if (FAILED(AccessibleChildren(parent, 0, count, items_.data(), &obtained))) obtained = 0;
  // AccessibleChildren may fill fewer entries than asked for, so the unused tail is cut off; after
  // a failure nothing is kept.
  items_.resize(static_cast<size_t>(obtained));
}

Children::~Children() {
  for (VARIANT& v : items_) VariantClear(&v);
}

std::vector<LONG> Children::simpleIds() const {
  std::vector<LONG> ids;
  for (const VARIANT& v : items_) {
    if (v.vt == VT_I4) ids.push_back(v.lVal);
  }
  return ids;
}

size_t Children::objectCount() const {
  size_t n = 0;
  for (const VARIANT& v : items_) n += v.vt == VT_DISPATCH ? 1 : 0;
  return n;
}

VARIANT id(LONG child) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = child;
  return v;
}

namespace {

std::wstring taken(HRESULT read, BSTR text) {
  // S_FALSE means there is no value, so it reads as an empty string, just as a failure does.
  std::wstring s = read == S_OK && text != nullptr ? std::wstring(text) : std::wstring();
  SysFreeString(text);
  return s;
}

LONG number(HRESULT read, const VARIANT& v) {
  // -1 marks a read that failed or gave something other than a VT_I4, such as a role returned as
  // text.
  return read == S_OK && v.vt == VT_I4 ? v.lVal : -1;
}

}  // namespace

std::wstring Element::name() const {
  BSTR text = nullptr;
  const HRESULT read = parent->get_accName(child, &text);
  return taken(read, text);
}

std::wstring Element::defaultAction() const {
  BSTR text = nullptr;
  const HRESULT read = parent->get_accDefaultAction(child, &text);
  return taken(read, text);
}

LONG Element::role() const {
  VARIANT v;
  VariantInit(&v);
  return number(parent->get_accRole(child, &v), v);
}

LONG Element::state() const {
  VARIANT v;
  VariantInit(&v);
  return number(parent->get_accState(child, &v), v);
}

ui::Rect Element::location() const {
  LONG left = 0, top = 0, width = 0, height = 0;
  parent->accLocation(&left, &top, &width, &height, child);
  return {left, top, width, height};
}

HRESULT Element::doDefaultAction() const {
  return parent->accDoDefaultAction(child);
}

// The drawn controls are the parent's simple elements, in their creation order.
Element elementOf(const ui::Control& drawn) {
  const ui::Control& container = *drawn.Parent();
  Element element{clientOf(win32ui::windowOf(container)), id(CHILDID_SELF)};
  const std::vector<LONG> ids = Children(element.parent.Get()).simpleIds();
  size_t index = 0;
  for (const auto& child : container.children()) {
    // Windowed children are passed over without counting, because they appear as objects and not
    // among the simple ids. With children drawn, windowed, drawn, the last one has index 1 and
    // takes ids[1].
    if (child->isWindowed()) continue;
    if (child.get() == &drawn) {
      if (index >= ids.size()) throw std::runtime_error("no element for " + drawn.Name());
      element.child = id(ids[index]);
      return element;
    }
    ++index;
  }
  throw std::runtime_error(drawn.Name() + " is not drawn by its parent");
}

}  // namespace accessible
