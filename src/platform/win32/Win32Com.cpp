#include "platform/win32/Win32Com.h"

#include <objbase.h>

namespace win32ui {

ComApartment::~ComApartment() {
  if (started_) CoUninitialize();
}

bool ComApartment::start() {
  if (started_) return true;
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  // S_FALSE: already on, and to be balanced all the same.
  started_ = SUCCEEDED(com);
  return started_ || com == RPC_E_CHANGED_MODE;
}

}  // namespace win32ui
