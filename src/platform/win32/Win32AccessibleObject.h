#pragma once

#include <windows.h>

#include <oleacc.h>
#include <wrl/client.h>

#include <memory>

#include "platform/win32/Win32AccessibleServer.h"

namespace win32ui {

// What every accessible object of ours answers alike: COM's reference count
// and interface query, IDispatch (which assistive technology does not use: it
// calls the interface itself) and IOleWindow. Each object stands for a window
// of ours over the system's standard object for it, and answers
// CO_E_OBJNOTCONNECTED once the window or its control has gone.
class AccessibleObject : public IAccessible, public IOleWindow {
 public:
  AccessibleObject(const AccessibleObject&) = delete;
  AccessibleObject& operator=(const AccessibleObject&) = delete;

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  // IDispatch
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override;
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override;
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                   UINT*) override;

  // IAccessible: the parent is the standard object's, for every object of ours.
  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override;

  // IOleWindow
  HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override;
  HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override;

 protected:
  AccessibleObject(std::shared_ptr<AccessibleLink> link,
                   Microsoft::WRL::ComPtr<IAccessible> standard)
      : link_(std::move(link)), standard_(std::move(standard)) {}
  virtual ~AccessibleObject() = default;

  // Another interface the object offers beside these; nullptr for none.
  virtual void* otherInterface(REFIID) { return nullptr; }
  bool connected() const { return link_->control != nullptr && IsWindow(link_->window); }

  std::shared_ptr<AccessibleLink> link_;
  Microsoft::WRL::ComPtr<IAccessible> standard_;

 private:
  ULONG references_ = 1;
};

}  // namespace win32ui
