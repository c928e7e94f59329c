/*
 * Attaches names to windows through the accessibility annotation service, which is created on
 * first use and held until the object ends. A name given early is stored by window; once
 * giveWaitingNames has run, each name goes straight to annotate. A window has to be forgotten
 * before it is destroyed, so that no entry outlives it.
 */
#include "platform/win32/Win32Accessibility.h"

#include <oleacc.h>

#include "platform/win32/Win32Text.h"
#include "ui/Accessibility.h"

namespace win32ui {

AccessibleNames::~AccessibleNames() {
  if (service_ != nullptr) service_->Release();
}

void AccessibleNames::useService(IAccPropServices* service) {
  // Taking the new reference before dropping the old one keeps the service alive when the same one
  // is passed again.
  if (service != nullptr) service->AddRef();
  if (service_ != nullptr) service_->Release();
  service_ = service;
  asked_ = service != nullptr;
}

IAccPropServices* AccessibleNames::service() {
  if (asked_) return service_;
  // Set before the attempt, so a failure is remembered and later calls return nullptr without
  // trying again.
  asked_ = true;
  if (!com_.start()) return nullptr;
  void* found = nullptr;
  if (FAILED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER,
                              IID_IAccPropServices, &found))) {
    return nullptr;
  }
  service_ = static_cast<IAccPropServices*>(found);
  return service_;
}

HRESULT AccessibleNames::annotate(HWND window, const std::wstring& name) {
  IAccPropServices* s = service();
  if (s == nullptr) return E_FAIL;
  return s->SetHwndPropStr(window, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, PROPID_ACC_NAME,
                           name.c_str());
}

HRESULT AccessibleNames::name(HWND window, const ui::Control& control) {
  if (window == nullptr) return E_INVALIDARG;
  std::wstring text = widen(ui::accessibleName(control));
  if (!ready_) {
    waiting_[window] = std::move(text);
    return S_FALSE;
  }
  return annotate(window, text);
}

void AccessibleNames::giveWaitingNames() {
  ready_ = true;
  for (const auto& [window, text] : waiting_) annotate(window, text);
  waiting_.clear();
}

void AccessibleNames::forget(HWND window) {
  waiting_.erase(window);
  // Reads the pointer directly, because clearing a name is no reason to load the service.
  if (service_ == nullptr || window == nullptr) return;
  service_->ClearHwndProps(window, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, &PROPID_ACC_NAME,
                           1);
}

}  // namespace win32ui
