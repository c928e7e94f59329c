/*
 * Hands out the accessible object of a window and runs the actions asked of it. The object is made
 * on the first request and kept, so later requests marshal the same one. The link given to it
 * carries the control's pointer, which is cleared when the window is destroyed or the server goes.
 * After WM_DESTROY no object is handed out again.
 */
#include "platform/win32/Win32AccessibleServer.h"

#include "platform/win32/Win32Platform.h"

namespace win32ui {

bool AccessibleServer::handle(HWND window, UINT message, WPARAM w, LPARAM l, LRESULT& result,
                              const std::function<ui::Control*(WPARAM)>& acting) {
  switch (message) {
    case WM_GETOBJECT:
      // The object id is a negative number, and a 64-bit LPARAM may carry it with or without its
      // sign extended. Cut to 32 bits, both forms compare as 0xFFFFFFFC.
      if (static_cast<DWORD>(l) != static_cast<DWORD>(OBJID_CLIENT)) return false;
      result = answer(window, w);
      return result != 0;
    case kRunAccessibleAction:
      if (ui::Control* control = acting(w)) ui::performAccessibleAction(*control);
      result = 0;
      return true;
    case WM_DESTROY:
      windowGoes();
      // False lets the window's own handling of WM_DESTROY still run.
      return false;
    default:
      return false;
  }
}

LRESULT AccessibleServer::answer(HWND window, WPARAM w) {
  if (gone_) return 0;
  if (object_ == nullptr) {
    // The object goes to its caller through COM, also within this process.
    if (!platform_.startCom()) return 0;
    Microsoft::WRL::ComPtr<IAccessible> standard;
    if (FAILED(CreateStdAccessibleObject(window, OBJID_CLIENT, __uuidof(IAccessible),
                                         reinterpret_cast<void**>(standard.GetAddressOf())))) {
      return 0;
    }
    link_ = std::make_shared<AccessibleLink>(AccessibleLink{&control_, window});
    object_.Attach(make_(link_, std::move(standard)));
    // object_ stays null when make_ gives nothing, so the next request tries again with a fresh
    // link.
    if (object_ == nullptr) return 0;
  }
  const LRESULT result = LresultFromObject(__uuidof(IAccessible), w, object_.Get());
  // A failure comes back as a negative HRESULT. Turned into 0, it makes handle() leave the message
  // to the default processing.
  return result > 0 ? result : 0;
}

void AccessibleServer::disconnect() {
  // Cleared through the shared link before the reference is dropped, since whoever was given the
  // link may outlive this server.
  if (link_ != nullptr) link_->control = nullptr;
  link_.reset();
  if (object_ != nullptr) CoDisconnectObject(object_.Get(), 0);
  object_.Reset();
}

LONG accessibleRoleOf(ui::AccessibleRole role) {
  switch (role) {
    case ui::AccessibleRole::Window:
      return ROLE_SYSTEM_WINDOW;
    case ui::AccessibleRole::PushButton:
      return ROLE_SYSTEM_PUSHBUTTON;
    case ui::AccessibleRole::CheckBox:
      return ROLE_SYSTEM_CHECKBUTTON;
    case ui::AccessibleRole::Grouping:
      return ROLE_SYSTEM_GROUPING;
    case ui::AccessibleRole::StaticText:
      return ROLE_SYSTEM_STATICTEXT;
    case ui::AccessibleRole::Link:
      return ROLE_SYSTEM_LINK;
    case ui::AccessibleRole::Graphic:
      break;
  }
  return ROLE_SYSTEM_GRAPHIC;
}

// In the language of the program's text, as Polish Windows names the actions
// of its own buttons and links.
const wchar_t* accessibleActionName(ui::AccessibleAction action) {
  switch (action) {
    case ui::AccessibleAction::Press:
      return L"Naciśnij";
    case ui::AccessibleAction::Click:
      return L"Kliknij";
    case ui::AccessibleAction::Toggle:
    case ui::AccessibleAction::None:
      break;
  }
  return nullptr;
}

HRESULT giveAccessibleText(const std::wstring& text, BSTR* out) {
  if (text.empty()) return S_FALSE;
  *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  return *out != nullptr ? S_OK : E_OUTOFMEMORY;
}

}  // namespace win32ui
