#pragma once

#include <windows.h>

#include <oleacc.h>
#include <wrl/client.h>

#include <string>
#include <vector>

#include "ui/Control.h"

// What a screen reader reads of the program, through the system's calls.
namespace accessible {

using Microsoft::WRL::ComPtr;

// The client object of a window, as AccessibleObjectFromWindow gives it.
ComPtr<IAccessible> clientOf(HWND window);

// The children AccessibleChildren reads: child ids, or the objects of child windows.
class Children {
 public:
  explicit Children(IAccessible* parent);
  ~Children();
  Children(const Children&) = delete;
  Children& operator=(const Children&) = delete;
  const std::vector<VARIANT>& all() const { return items_; }
  // The child ids of the simple elements, in order.
  std::vector<LONG> simpleIds() const;
  size_t objectCount() const;

 private:
  std::vector<VARIANT> items_;
};

VARIANT id(LONG child);

// A control that its parent window draws, as an element of the parent's client object.
struct Element {
  ComPtr<IAccessible> parent;
  VARIANT child;

  std::wstring name() const;
  std::wstring defaultAction() const;
  LONG role() const;
  LONG state() const;
  // Left, top, width and height on the screen.
  ui::Rect location() const;
  HRESULT doDefaultAction() const;
};
Element elementOf(const ui::Control& drawn);

}  // namespace accessible
