/*
 * Gives a button's window an accessible object that answers its name, role and press itself and
 * passes the other questions to the system's standard object. AccessibleButton::handle sends
 * window messages to the server, which is given a factory that builds a ButtonObject from the
 * shared link and the standard object. Methods with an out pointer check it, clear it, and then
 * check the connection before they touch the control or the standard object. A press is only
 * posted to the window as kRunAccessibleAction and comes back through handle.
 */
#include "platform/win32/Win32AccessibleButton.h"

#include <new>

#include "platform/win32/Win32AccessibleObject.h"
#include "platform/win32/Win32Text.h"
#include "ui/Accessibility.h"

namespace win32ui {

namespace {

using Microsoft::WRL::ComPtr;

// An id means the button itself only as a VT_I4 holding CHILDID_SELF; any other VARIANT is left to
// the standard object.
bool isSelf(const VARIANT& id) {
  return id.vt == VT_I4 && id.lVal == CHILDID_SELF;
}

// The system's standard object for the button, answering all that it answers
// but the name, which the button's window has no text for, its role and its action.
class ButtonObject final : public AccessibleObject {
 public:
  ButtonObject(std::shared_ptr<AccessibleLink> link, ComPtr<IAccessible> standard)
      : AccessibleObject(std::move(link), std::move(standard)) {}

  // IAccessible: what is the button's own, then what the system's object answers.
  HRESULT STDMETHODCALLTYPE get_accName(VARIANT id, BSTR* name) override {
    if (name == nullptr) return E_POINTER;
    *name = nullptr;
    // The link's control is dereferenced below and is null once the control has gone, so this test
    // has to come first.
    if (!connected()) return CO_E_OBJNOTCONNECTED;
    if (!isSelf(id)) return standard_->get_accName(id, name);
    return giveAccessibleText(widen(ui::accessibleName(*link_->control)), name);
  }

  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT id, BSTR* action) override {
    if (action == nullptr) return E_POINTER;
    *action = nullptr;
    if (!connected()) return CO_E_OBJNOTCONNECTED;
    if (!ownsAction(id)) return standard_->get_accDefaultAction(id, action);
    const wchar_t* own = accessibleActionName(ui::accessibleAction(*link_->control));
    // An action without a name is passed on as empty text, not as a null pointer.
    return giveAccessibleText(own != nullptr ? own : L"", action);
  }

  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT id) override {
    if (!connected()) return CO_E_OBJNOTCONNECTED;
    if (!ownsAction(id)) return standard_->accDoDefaultAction(id);
    // The message is queued, so this call returns before the press has run: S_OK says only that it
    // was posted. The zero index carries nothing, as the lookup in handle gives the one button
    // whatever the index.
    return PostMessageW(link_->window, kRunAccessibleAction, 0, 0) ? S_OK : E_FAIL;
  }

  HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override {
    if (count == nullptr) return E_POINTER;
    *count = 0;
    if (!connected()) return CO_E_OBJNOTCONNECTED;
    return standard_->get_accChildCount(count);
  }
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT id, IDispatch** child) override {
    if (child == nullptr) return E_POINTER;
    *child = nullptr;
    if (!connected()) return CO_E_OBJNOTCONNECTED;
    return standard_->get_accChild(id, child);
  }
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT id, BSTR* value) override {
    return text(id, value, &IAccessible::get_accValue);
  }
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT id, BSTR* description) override {
    return text(id, description, &IAccessible::get_accDescription);
  }
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT id, BSTR* help) override {
    return text(id, help, &IAccessible::get_accHelp);
  }
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT id, BSTR* shortcut) override {
    return text(id, shortcut, &IAccessible::get_accKeyboardShortcut);
  }
  // A push button, as the program's roles say, where Wine's object says only "client".
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT id, VARIANT* role) override {
    // The lambda runs only after variant() has checked the pointer, emptied the VARIANT and found
    // the link connected, so it may use role and the control directly.
    return variant(role, [&] {
      if (!isSelf(id)) return standard_->get_accRole(id, role);
      role->vt = VT_I4;
      role->lVal = accessibleRoleOf(ui::accessibleRole(*link_->control));
      return S_OK;
    });
  }
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT id, VARIANT* state) override {
    return variant(state, [&] { return standard_->get_accState(id, state); });
  }
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT id, LONG* topic) override {
    if (file == nullptr || topic == nullptr) return E_POINTER;
    *file = nullptr;
    *topic = 0;
    if (!connected()) return CO_E_OBJNOTCONNECTED;
    return standard_->get_accHelpTopic(file, id, topic);
  }
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override {
    return variant(focus, [&] { return standard_->get_accFocus(focus); });
  }
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override {
    return variant(selection, [&] { return standard_->get_accSelection(selection); });
  }
  HRESULT STDMETHODCALLTYPE accSelect(LONG flags, VARIANT id) override {
    if (!connected()) return CO_E_OBJNOTCONNECTED;
    return standard_->accSelect(flags, id);
  }
  HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height,
                                        VARIANT id) override {
    // All four pointers are checked before the first write, so a call with a null one changes none
    // of the others.
    if (left == nullptr || top == nullptr || width == nullptr || height == nullptr) {
      return E_POINTER;
    }
    *left = *top = *width = *height = 0;
    if (!connected()) return CO_E_OBJNOTCONNECTED;
    return standard_->accLocation(left, top, width, height, id);
  }
  HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* end) override {
    return variant(end, [&] { return standard_->accNavigate(direction, start, end); });
  }
  HRESULT STDMETHODCALLTYPE accHitTest(LONG x, LONG y, VARIANT* found) override {
    return variant(found, [&] { return standard_->accHitTest(x, y, found); });
  }
  HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

 private:
  // Private, so a holder can end the object only through Release and cannot delete it directly.
  ~ButtonObject() override = default;

  // The button's own action, decided as the call comes.
  bool ownsAction(const VARIANT& id) const {
    // Both action methods ask this same question, so the action a client reads and the one it runs
    // come from the same side, the button's own or the standard object's.
    return isSelf(id) && ui::actionIsMouseDown(*link_->control);
  }

  using TextGetter = HRESULT (STDMETHODCALLTYPE IAccessible::*)(VARIANT, BSTR*);
  // The getters that only forward differ in one method, which they pass as a member pointer.
  // Calling it on standard_ still dispatches virtually, to the system object's own version.
  HRESULT text(const VARIANT& id, BSTR* out, TextGetter standard) {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (!connected()) return CO_E_OBJNOTCONNECTED;
    return (standard_.Get()->*standard)(id, out);
  }

  template <typename Ask>
  HRESULT variant(VARIANT* out, Ask ask) {
    if (out == nullptr) return E_POINTER;
    // VariantInit marks the VARIANT empty without freeing what it held, so the caller must not
    // pass one that still owns something.
    VariantInit(out);
    if (!connected()) return CO_E_OBJNOTCONNECTED;
    return ask();
  }
};

}  // namespace

AccessibleButton::AccessibleButton(ui::Control& button, Win32Platform& platform)
    : button_(button),
      server_(button, platform,
              [](std::shared_ptr<AccessibleLink> link, ComPtr<IAccessible> standard) {
                // A failed allocation gives nullptr instead of an exception. The object starts
                // with a reference count of one, which belongs to whoever receives the pointer.
                return new (std::nothrow) ButtonObject(std::move(link), std::move(standard));
              }) {}

bool AccessibleButton::handle(HWND window, UINT message, WPARAM w, LPARAM l, LRESULT& result) {
  // Only a part of the figure, whose press assistive technology runs, has an object of its own.
  if (!ui::actionIsMouseDown(button_)) return false;
  return server_.handle(window, message, w, l, result, [this](WPARAM) { return &button_; });
}

}  // namespace win32ui
