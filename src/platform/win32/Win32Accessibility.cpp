#include "platform/win32/Win32Accessibility.h"

#include <oleacc.h>

#include "platform/win32/Win32Text.h"
#include "ui/Accessibility.h"

namespace win32ui {

AccessibleNames::~AccessibleNames() {
  if (service_ != nullptr) service_->Release();
  if (comStarted_) CoUninitialize();
}

void AccessibleNames::useService(IAccPropServices* service) {
  if (service != nullptr) service->AddRef();
  if (service_ != nullptr) service_->Release();
  service_ = service;
  asked_ = service != nullptr;
}

IAccPropServices* AccessibleNames::service() {
  if (asked_) return service_;
  asked_ = true;
  if (!comStarted_) {
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    // S_FALSE: already on, and to be balanced all the same.
    comStarted_ = SUCCEEDED(com);
    if (FAILED(com) && com != RPC_E_CHANGED_MODE) return nullptr;
  }
  void* found = nullptr;
  if (FAILED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER,
                              IID_IAccPropServices, &found))) {
    return nullptr;
  }
  service_ = static_cast<IAccPropServices*>(found);
  return service_;
}

HRESULT AccessibleNames::name(HWND window, const ui::Control& control) {
  IAccPropServices* s = service();
  if (s == nullptr || window == nullptr) return E_FAIL;
  const std::wstring text = widen(ui::accessibleName(control));
  return s->SetHwndPropStr(window, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, PROPID_ACC_NAME,
                           text.c_str());
}

void AccessibleNames::forget(HWND window) {
  if (service_ == nullptr || window == nullptr) return;
  service_->ClearHwndProps(window, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, &PROPID_ACC_NAME,
                           1);
}

}  // namespace win32ui
