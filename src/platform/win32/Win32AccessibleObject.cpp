/*
 * Implements the COM groundwork shared by the accessible objects: lifetime, interface lookup, an
 * IDispatch that offers no calls by name, and the questions about parent and window. Derived
 * classes add interfaces through otherInterface, and QueryInterface takes the reference for these
 * too. The link and the standard object are used only after connected() has agreed.
 */
#include "platform/win32/Win32AccessibleObject.h"

namespace win32ui {

HRESULT STDMETHODCALLTYPE AccessibleObject::QueryInterface(REFIID iid, void** out) {
  if (out == nullptr) return E_POINTER;
  // IUnknown is inherited along more than one path. Answering with the IAccessible pointer each
  // time keeps the object's COM identity the same.
  if (iid == __uuidof(IUnknown) || iid == __uuidof(IDispatch) || iid == __uuidof(IAccessible)) {
    *out = static_cast<IAccessible*>(this);
  } else if (iid == __uuidof(IOleWindow)) {
    *out = static_cast<IOleWindow*>(this);
  } else {
    *out = otherInterface(iid);
    if (*out == nullptr) return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

ULONG STDMETHODCALLTYPE AccessibleObject::AddRef() {
  return ++references_;
}

ULONG STDMETHODCALLTYPE AccessibleObject::Release() {
  // The count is copied first, because the member is gone once the object has deleted itself.
  const ULONG left = --references_;
  if (left == 0) delete this;
  return left;
}

HRESULT STDMETHODCALLTYPE AccessibleObject::GetTypeInfoCount(UINT* count) {
  // A count of zero tells callers that there is no type information to ask for.
  if (count == nullptr) return E_POINTER;
  *count = 0;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE AccessibleObject::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
  if (info != nullptr) *info = nullptr;
  return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE AccessibleObject::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) {
  return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE AccessibleObject::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*,
                                                   VARIANT*, EXCEPINFO*, UINT*) {
  return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE AccessibleObject::get_accParent(IDispatch** parent) {
  if (parent == nullptr) return E_POINTER;
  *parent = nullptr;
  if (!connected()) return CO_E_OBJNOTCONNECTED;
  return standard_->get_accParent(parent);
}

HRESULT STDMETHODCALLTYPE AccessibleObject::GetWindow(HWND* window) {
  if (window == nullptr) return E_POINTER;
  *window = nullptr;
  if (!connected()) return CO_E_OBJNOTCONNECTED;
  *window = link_->window;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE AccessibleObject::ContextSensitiveHelp(BOOL) {
  return E_NOTIMPL;
}

}  // namespace win32ui
