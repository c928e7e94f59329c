#include <oleacc.h>

#include <map>
#include <string>

#include "Win32Fixture.h"
#include "platform/win32/Win32Text.h"

namespace {

using win32ui::widen;

// Each control with a window of its own, and the name the other back end gives it.
struct Named {
  const char* control;
  const char* name;
  bool caption;  // the name is the control's caption, which the window shows as its text
};
const Named kNamed[] = {
    {"Form1", "Kliknij część ciała", true},
    {"BBrzuch", "brzuch", false},
    {"BLReka", "lewa ręka", false},
    {"BPReka", "prawa ręka", false},
    {"BPNoga", "prawa noga", false},
    {"BLNoga", "lewa noga", false},
    {"BSzyja", "szyja", false},
    {"Panel1", "plansza powitalna", false},
    {"Button1", "OK", true},
    {"CBGlos", "Z głosem", true},
};

ui::Control* find(ui::Control& at, std::string_view name) {
  if (at.Name() == name) return &at;
  for (const auto& child : at.children()) {
    if (ui::Control* c = find(*child, name)) return c;
  }
  return nullptr;
}

// Keeps the names the program gives, as the system's annotation service would.
class RecordingService final : public IAccPropServices {
 public:
  std::map<HWND, std::wstring> names;
  int foreignCalls = 0;  // any other property, object or child than a window's own name

  HRESULT WINAPI QueryInterface(REFIID iid, void** out) override {
    if (iid == IID_IUnknown || iid == IID_IAccPropServices) {
      *out = this;
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  // Lives on the test's stack.
  ULONG WINAPI AddRef() override { return 2; }
  ULONG WINAPI Release() override { return 1; }

  HRESULT WINAPI SetHwndPropStr(HWND window, DWORD object, DWORD child, MSAAPROPID property,
                                LPCWSTR text) override {
    if (!isOwnName(object, child, &property, 1)) return E_INVALIDARG;
    names[window] = text;
    return S_OK;
  }
  HRESULT WINAPI ClearHwndProps(HWND window, DWORD object, DWORD child,
                                const MSAAPROPID* properties, int count) override {
    if (!isOwnName(object, child, properties, count)) return E_INVALIDARG;
    names.erase(window);
    return S_OK;
  }

  HRESULT WINAPI SetPropValue(const BYTE*, DWORD, MSAAPROPID, VARIANT) override { return other(); }
  HRESULT WINAPI SetPropServer(const BYTE*, DWORD, const MSAAPROPID*, int, IAccPropServer*,
                               AnnoScope) override {
    return other();
  }
  HRESULT WINAPI ClearProps(const BYTE*, DWORD, const MSAAPROPID*, int) override { return other(); }
  HRESULT WINAPI SetHwndProp(HWND, DWORD, DWORD, MSAAPROPID, VARIANT) override { return other(); }
  HRESULT WINAPI SetHwndPropServer(HWND, DWORD, DWORD, const MSAAPROPID*, int, IAccPropServer*,
                                   AnnoScope) override {
    return other();
  }
  HRESULT WINAPI ComposeHwndIdentityString(HWND, DWORD, DWORD, BYTE**, DWORD*) override {
    return other();
  }
  HRESULT WINAPI DecomposeHwndIdentityString(const BYTE*, DWORD, HWND*, DWORD*, DWORD*) override {
    return other();
  }
  HRESULT WINAPI SetHmenuProp(HMENU, DWORD, MSAAPROPID, VARIANT) override { return other(); }
  HRESULT WINAPI SetHmenuPropStr(HMENU, DWORD, MSAAPROPID, LPCWSTR) override { return other(); }
  HRESULT WINAPI SetHmenuPropServer(HMENU, DWORD, const MSAAPROPID*, int, IAccPropServer*,
                                    AnnoScope) override {
    return other();
  }
  HRESULT WINAPI ClearHmenuProps(HMENU, DWORD, const MSAAPROPID*, int) override { return other(); }
  HRESULT WINAPI ComposeHmenuIdentityString(HMENU, DWORD, BYTE**, DWORD*) override {
    return other();
  }
  HRESULT WINAPI DecomposeHmenuIdentityString(const BYTE*, DWORD, HMENU*, DWORD*) override {
    return other();
  }

 private:
  bool isOwnName(DWORD object, DWORD child, const MSAAPROPID* properties, int count) {
    const bool own = object == static_cast<DWORD>(OBJID_CLIENT) && child == CHILDID_SELF &&
                     count == 1 && properties[0] == PROPID_ACC_NAME;
    if (!own) ++foreignCalls;
    return own;
  }
  HRESULT other() {
    ++foreignCalls;
    return E_NOTIMPL;
  }
};

TEST(Accessibility, EachWindowIsNamedAsTheOtherBackEndNamesItsControl) {
  RecordingService service;
  gPlatform->accessibleNames().useService(&service);
  {
    ui::Application app(*gPlatform, "cialo", ui::DebugLog());
    TForm1& form = app.CreateForm(Form1);
    form.Show();
    pumpFor(100);
    for (const Named& n : kNamed) {
      SCOPED_TRACE(n.control);
      const HWND window = win32ui::windowOf(*find(form, n.control));
      ASSERT_NE(window, nullptr);
      EXPECT_EQ(service.names[window], widen(n.name));
    }
    EXPECT_EQ(service.names.size(), std::size(kNamed)) << "no other window is named";

    // The trunk keeps its name whatever its caption; a caption that is the name carries it.
    form.BBrzuch->SetCaption("brzuch");
    form.BBrzuch->SetCaption("");
    EXPECT_EQ(service.names[win32ui::windowOf(*form.BBrzuch)], L"brzuch");
    form.Button1->SetCaption("Dalej");
    EXPECT_EQ(service.names[win32ui::windowOf(*form.Button1)], L"Dalej");
  }
  EXPECT_TRUE(service.names.empty()) << "every window takes its name back as it goes";
  EXPECT_EQ(service.foreignCalls, 0);
  gPlatform->accessibleNames().useService(nullptr);
}

using AccessibilityAtStart = Win32Form;

// The names wait for the program's first idle moment, when its first frame is on
// screen; a window that goes meanwhile is never named.
TEST_F(AccessibilityAtStart, NamesWaitUntilTheFirstFrameIsOnScreen) {
  RecordingService service;
  win32ui::AccessibleNames names;
  names.useService(&service);
  EXPECT_TRUE(names.waiting());
  EXPECT_EQ(names.name(window("BLNoga"), control("BLNoga")), S_FALSE);
  EXPECT_EQ(names.name(window("Panel1"), control("Panel1")), S_FALSE);
  names.forget(window("Panel1"));
  EXPECT_TRUE(service.names.empty());
  names.giveWaitingNames();
  EXPECT_FALSE(names.waiting());
  EXPECT_EQ(service.names, (std::map<HWND, std::wstring>{{window("BLNoga"), L"lewa noga"}}));
  EXPECT_EQ(names.name(window("BSzyja"), control("BSzyja")), S_OK);
  EXPECT_EQ(service.names[window("BSzyja")], L"szyja");
  EXPECT_EQ(service.foreignCalls, 0);
}

// What a screen reader reads as a window's name through the system's proxy.
std::wstring nameRead(HWND window) {
  IAccessible* object = nullptr;
  if (FAILED(AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT),
                                        __uuidof(IAccessible),
                                        reinterpret_cast<void**>(&object)))) {
    return L"(no accessible object)";
  }
  VARIANT self{};
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  BSTR name = nullptr;
  const HRESULT read = object->get_accName(self, &name);
  std::wstring text = read == S_OK && name != nullptr ? std::wstring(name) : std::wstring();
  SysFreeString(name);
  object->Release();
  return text;
}

using AccessibilityThroughTheSystem = Win32Form;

// Where the system's service annotates, a reader reads each name through the
// system's proxy. Wine's service has the calls but annotates nothing (it answers
// E_NOTIMPL): there the proxy reads a window's text, so the names that are the
// captions still read right, and the others are left to the call's answer.
TEST_F(AccessibilityThroughTheSystem, AReaderReadsEachWindowsName) {
  int annotated = 0;
  for (const Named& n : kNamed) {
    SCOPED_TRACE(n.control);
    const HWND w = window(n.control);
    const HRESULT answer = gPlatform->accessibleNames().name(w, control(n.control));
    ASSERT_TRUE(answer == S_OK || answer == E_NOTIMPL) << std::hex << answer;
    if (answer == S_OK) {
      ++annotated;
      EXPECT_EQ(nameRead(w), widen(n.name));
    } else if (n.caption) {
      EXPECT_EQ(nameRead(w), widen(n.name));
    }
  }
  RecordProperty("annotated", annotated);
}

}  // namespace
