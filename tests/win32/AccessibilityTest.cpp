#include <oleacc.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>

#include "AccessibleTree.h"
#include "EveryControl.h"
#include "Win32Fixture.h"
#include "platform/win32/Win32Text.h"
#include "ui/Accessibility.h"

namespace {

using win32ui::widen;

// The window and each control with a window of its own.
std::vector<const ui::Control*> windowed(const TForm1& form) {
  std::vector<const ui::Control*> all{&form};
  for (const ui::Control* c : contract::everyControl(form)) {
    if (c->isWindowed()) all.push_back(c);
  }
  return all;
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

TEST(Accessibility, EachWindowIsAnnotatedWithItsControlsAccessibleName) {
  RecordingService service;
  gPlatform->accessibleNames().useService(&service);
  {
    ui::Application app(*gPlatform, "cialo", core::DebugLog());
    TForm1& form = app.CreateForm(Form1);
    form.Show();
    pumpFor(100);
    const std::vector<const ui::Control*> named = windowed(form);
    for (const ui::Control* c : named) {
      SCOPED_TRACE(c->Name());
      const HWND window = win32ui::windowOf(*c);
      ASSERT_NE(window, nullptr);
      EXPECT_EQ(service.names[window], widen(ui::accessibleName(*c)));
    }
    EXPECT_EQ(service.names.size(), named.size()) << "no other window is named";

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
  win32ui::ComApartment com;
  win32ui::AccessibleNames names(com);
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

using AccessibilityThroughTheSystem = Win32Form;

// The system's service annotates each window with its name. Wine's service has
// the calls but annotates nothing: it answers E_NOTIMPL, and there the proxy
// reads a window's text, so the names that are the captions still read right.
// The window, the panel and the parts of the figure answer with an object of
// their own, which knows their names. What a reader reads is the contract's.
TEST_F(AccessibilityThroughTheSystem, TheSystemsServiceTakesEachWindowsName) {
  const bool wine = underWine();
  for (const ui::Control* c : windowed(*form)) {
    SCOPED_TRACE(c->Name());
    const HRESULT answer = gPlatform->accessibleNames().name(win32ui::windowOf(*c), *c);
    if (wine) {
      EXPECT_EQ(answer, E_NOTIMPL) << "Wine's service annotates nothing; " << std::hex << answer;
    } else {
      EXPECT_EQ(answer, S_OK) << std::hex << answer;
    }
  }
}

using accessible::Children;
using accessible::Element;
using accessible::elementOf;
using accessible::id;

std::wstring systemAction(ui::AccessibleAction action) {
  switch (action) {
    case ui::AccessibleAction::Press:
      return L"Naciśnij";
    case ui::AccessibleAction::Click:
      return L"Kliknij";
    default:
      return L"";
  }
}

std::vector<const ui::Control*> drawnChildren(const ui::Control& container) {
  std::vector<const ui::Control*> drawn;
  for (const auto& child : container.children()) {
    if (!child->isWindowed()) drawn.push_back(child.get());
  }
  return drawn;
}

using AccessibleDrawnControls = Win32Form;

// The head, the labels, the logo and the link have no window; a reader meets
// them as elements of their parent's client object, named and described as on
// every back end, after the child windows that the system itself lists.
TEST_F(AccessibleDrawnControls, EachIsAnElementOfItsParentsClientObject) {
  for (const char* containerName : {"Form1", "Panel1"}) {
    SCOPED_TRACE(containerName);
    const ui::Control& container = control(containerName);
    const auto object = accessible::clientOf(window(containerName));
    const Children children(object.Get());
    const std::vector<const ui::Control*> drawn = drawnChildren(container);
    const size_t windowed = container.children().size() - drawn.size();
    LONG count = 0;
    ASSERT_EQ(object->get_accChildCount(&count), S_OK);
    EXPECT_EQ(count, static_cast<LONG>(container.children().size()));
    EXPECT_EQ(children.objectCount(), windowed) << "each child window is an object of its own";
    EXPECT_EQ((Element{object, id(CHILDID_SELF)}.name()), widen(ui::accessibleName(container)));
    const std::vector<LONG> ids = children.simpleIds();
    ASSERT_EQ(ids.size(), drawn.size());
    for (size_t i = 0; i < drawn.size(); ++i) {
      const ui::Control& c = *drawn[i];
      SCOPED_TRACE(c.Name());
      const Element e{object, id(ids[i])};
      EXPECT_EQ(ids[i], static_cast<LONG>(windowed + 1 + i)) << "after the windows' children";
      EXPECT_EQ(e.name(), widen(ui::accessibleName(c)));
      EXPECT_EQ((e.state() & STATE_SYSTEM_INVISIBLE) != 0, !c.IsShowing());
      EXPECT_EQ(e.defaultAction(), systemAction(ui::accessibleAction(c)));
      const ui::Rect r = win32ui::shownBounds(c);
      POINT at{r.left, r.top};
      ClientToScreen(window(containerName), &at);
      EXPECT_EQ(e.location(), (ui::Rect{at.x, at.y, r.width, r.height}));
      IDispatch* own = nullptr;
      EXPECT_EQ(object->get_accChild(id(ids[i]), &own), S_FALSE) << "a simple element";
      EXPECT_EQ(own, nullptr);
    }
  }
}

// What a reader may do with each kind that is drawn, and whether it shows or
// links; the names and roles are the contract's.
TEST_F(AccessibleDrawnControls, TheHeadPressesTheLogoAndTheLinkClickAndLinkTheRestDoNothing) {
  const struct {
    const char* control;
    const wchar_t* action;
    bool invisible;
    bool linked;
  } kCases[] = {
      {"SGlowa", L"Naciśnij", false, false}, {"LGlowa", L"", true, false},
      {"LRNoga", L"", true, false},          {"Label1", L"", false, false},
      {"Image3", L"Kliknij", false, true},   {"LWebLink1", L"Kliknij", false, true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.control);
    const Element e = elementOf(control(c.control));
    EXPECT_EQ(e.defaultAction(), c.action);
    EXPECT_EQ((e.state() & STATE_SYSTEM_INVISIBLE) != 0, c.invisible);
    EXPECT_EQ((e.state() & STATE_SYSTEM_LINKED) != 0, c.linked);
  }
}

// The action runs from the event loop, as a press with the mouse does.
TEST_F(AccessibleDrawnControls, PressingTheHeadNamesIt) {
  recordSounds();
  const Element head = elementOf(control("SGlowa"));
  const Element name = elementOf(control("LGlowa"));
  EXPECT_NE(name.state() & STATE_SYSTEM_INVISIBLE, 0);
  ASSERT_EQ(head.doDefaultAction(), S_OK);
  EXPECT_TRUE(visibleNames().empty()) << "not yet: the caller gets its answer first";
  ASSERT_TRUE(pumpUntil([&] { return !visibleNames().empty(); }));
  EXPECT_EQ(visibleNames(), std::vector<std::string>{"LGlowa"});
  EXPECT_TRUE(pumpUntil([&] { return !sounds.empty(); }));
  EXPECT_EQ(sounds.names(), std::vector<std::string>{"glowa"});
  EXPECT_EQ(name.state() & STATE_SYSTEM_INVISIBLE, 0);

  // A name label has no action; it does nothing.
  EXPECT_EQ(elementOf(control("LSzyja")).doDefaultAction(), DISP_E_MEMBERNOTFOUND);
  pumpFor(50);
  EXPECT_EQ(visibleNames(), std::vector<std::string>{"LGlowa"});
}

// A control hidden by the time the action runs does nothing, as it takes no mouse input.
TEST_F(AccessibleDrawnControls, AnActionOnAHiddenControlDoesNothing) {
  recordSounds();
  const Element head = elementOf(control("SGlowa"));
  control("SGlowa").SetVisible(false);
  ASSERT_EQ(head.doDefaultAction(), S_OK);
  pumpFor(100);
  EXPECT_TRUE(visibleNames().empty());
  EXPECT_TRUE(sounds.empty());
  EXPECT_NE(head.state() & STATE_SYSTEM_INVISIBLE, 0);
}

struct Hit {
  HRESULT answer;
  VARIANT found;
};

Hit hitTest(IAccessible* object, POINT screen) {
  Hit hit{E_FAIL, {}};
  VariantInit(&hit.found);
  hit.answer = object->accHitTest(screen.x, screen.y, &hit.found);
  return hit;
}

// Child windows lie above the drawn controls; a hidden label is not there.
TEST_F(AccessibleDrawnControls, HitTestFindsWhatLiesUnderThePoint) {
  const auto form = accessible::clientOf(formWindow);
  const auto panel = accessible::clientOf(window("Panel1"));
  const LONG head = elementOf(control("SGlowa")).child.lVal;
  const LONG logo = elementOf(control("Image3")).child.lVal;
  const ui::Rect hiddenName = win32ui::shownBounds(control("LGlowa"));

  Hit h = hitTest(form.Get(), onScreen("SGlowa", 2, 2));
  EXPECT_EQ(h.answer, S_OK);
  EXPECT_EQ(h.found.vt, VT_I4);
  EXPECT_EQ(h.found.lVal, head) << "also in a corner outside the ellipse";

  h = hitTest(form.Get(), onScreen("LGlowa", hiddenName.width / 2, hiddenName.height / 2));
  EXPECT_EQ(h.answer, S_OK);
  EXPECT_EQ(h.found.vt, VT_I4);
  EXPECT_EQ(h.found.lVal, CHILDID_SELF);

  h = hitTest(form.Get(), onScreen("BSzyja", 5, 5));
  EXPECT_EQ(h.answer, S_OK);
  EXPECT_EQ(h.found.vt, VT_DISPATCH) << "the neck button's own object";
  VariantClear(&h.found);

  h = hitTest(panel.Get(), onScreen("Image3", 84, 40));
  EXPECT_EQ(h.found.vt, VT_I4);
  EXPECT_EQ(h.found.lVal, logo) << "the whole box, beside the drawn picture too";

  POINT above{0, -3};
  ClientToScreen(formWindow, &above);
  h = hitTest(form.Get(), above);
  EXPECT_EQ(h.answer, S_FALSE) << "outside the client area";
  EXPECT_EQ(h.found.vt, VT_EMPTY);
}

VARIANT navigate(IAccessible* object, LONG direction, LONG from, HRESULT* answer) {
  VARIANT end;
  VariantInit(&end);
  *answer = object->accNavigate(direction, id(from), &end);
  return end;
}

TEST_F(AccessibleDrawnControls, NavigationWalksTheChildrenInOrder) {
  const auto form = accessible::clientOf(formWindow);
  const Children children(form.Get());
  const std::vector<LONG> ids = children.simpleIds();
  ASSERT_GE(ids.size(), 2u);
  HRESULT answer = E_FAIL;

  VARIANT v = navigate(form.Get(), NAVDIR_FIRSTCHILD, CHILDID_SELF, &answer);
  EXPECT_EQ(answer, S_OK);
  EXPECT_EQ(v.vt, children.all().front().vt);
  VariantClear(&v);
  v = navigate(form.Get(), NAVDIR_LASTCHILD, CHILDID_SELF, &answer);
  EXPECT_EQ(answer, S_OK);
  EXPECT_EQ(v.vt, VT_I4);
  EXPECT_EQ(v.lVal, ids.back());

  for (size_t i = 0; i + 1 < ids.size(); ++i) {
    v = navigate(form.Get(), NAVDIR_NEXT, ids[i], &answer);
    EXPECT_EQ(v.vt, VT_I4);
    EXPECT_EQ(v.lVal, ids[i + 1]);
    v = navigate(form.Get(), NAVDIR_PREVIOUS, ids[i + 1], &answer);
    EXPECT_EQ(v.lVal, ids[i]);
  }
  v = navigate(form.Get(), NAVDIR_NEXT, ids.back(), &answer);
  EXPECT_EQ(answer, S_FALSE);
  EXPECT_EQ(v.vt, VT_EMPTY);
  v = navigate(form.Get(), NAVDIR_PREVIOUS, ids.front(), &answer);
  EXPECT_EQ(answer, S_OK);
  EXPECT_EQ(v.vt, VT_DISPATCH) << "the last child window";
  VariantClear(&v);
  v = navigate(form.Get(), NAVDIR_FIRSTCHILD, ids.front(), &answer);
  EXPECT_EQ(answer, E_INVALIDARG) << "a simple element has no children";
}

// A reader in another apartment, as one in another process would be: the
// object and each call go through the system's marshalling.
class RemoteReader {
 public:
  RemoteReader()
      : ready_(CreateEventW(nullptr, FALSE, FALSE, nullptr)),
        thread_(CreateThread(nullptr, 0, &RemoteReader::main, this, 0, nullptr)) {}
  ~RemoteReader() {
    run([this] { object.Reset(); });
    quit_ = true;
    SetEvent(ready_);
    WaitForSingleObject(thread_, 10000);
    CloseHandle(thread_);
    CloseHandle(ready_);
  }
  RemoteReader(const RemoteReader&) = delete;
  RemoteReader& operator=(const RemoteReader&) = delete;

  // Runs work on the reader's thread while this thread handles its messages, as
  // the program's event loop would; false when it did not finish in time.
  bool run(std::function<void()> work) {
    work_ = std::move(work);
    done_ = false;
    SetEvent(ready_);
    return pumpUntil([this] { return done_.load(); }, 10000);
  }
  bool finished() const { return done_; }

  // Asks for a window's client object from the reader's apartment.
  HRESULT fetch(HWND window) {
    HRESULT got = E_FAIL;
    run([&] {
      got = AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT),
                                       __uuidof(IAccessible),
                                       reinterpret_cast<void**>(object.ReleaseAndGetAddressOf()));
    });
    return got;
  }

  accessible::ComPtr<IAccessible> object;  // lives in the reader's apartment

 private:
  static DWORD WINAPI main(void* self) {
    auto& reader = *static_cast<RemoteReader*>(self);
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    for (;;) {
      WaitForSingleObject(reader.ready_, INFINITE);
      if (reader.quit_) break;
      reader.work_();
      reader.done_ = true;
    }
    CoUninitialize();
    return 0;
  }

  HANDLE ready_;
  std::function<void()> work_;
  std::atomic<bool> done_{false};
  std::atomic<bool> quit_{false};
  HANDLE thread_;
};

TEST_F(AccessibleDrawnControls, AReaderInAnotherApartmentReadsThemThroughTheSystem) {
  RemoteReader reader;
  ASSERT_EQ(reader.fetch(formWindow), S_OK);
  const Element head{reader.object, elementOf(control("SGlowa")).child};
  LONG count = 0;
  std::wstring name;
  LONG role = 0;
  ASSERT_TRUE(reader.run([&] {
    reader.object->get_accChildCount(&count);
    name = head.name();
    role = head.role();
  }));
  EXPECT_EQ(count, static_cast<LONG>(control("Form1").children().size()));
  EXPECT_EQ(name, widen(ui::accessibleName(control("SGlowa"))));
  EXPECT_EQ(role, ROLE_SYSTEM_PUSHBUTTON);
}

// The reader has its answer before the handler runs, so a dialog the handler
// shows does not keep it waiting.
TEST_F(AccessibleDrawnControls, TheReaderIsNotKeptWaitingByTheDialogOfTheAction) {
  gPlatform->soundService() = [](const std::string&) { return false; };
  RemoteReader reader;
  ASSERT_EQ(reader.fetch(formWindow), S_OK);
  const Element head{reader.object, elementOf(control("SGlowa")).child};
  bool answeredBeforeTheDialog = false;
  DialogWatcher watcher(DialogWatcher::Answer::Ok,
                        [&] { answeredBeforeTheDialog = reader.finished(); });
  HRESULT pressed = E_FAIL;
  ASSERT_TRUE(reader.run([&] { pressed = head.doDefaultAction(); }));
  EXPECT_EQ(pressed, S_OK);
  ASSERT_TRUE(pumpUntil([&] { return !watcher.seen().empty(); }));
  EXPECT_TRUE(answeredBeforeTheDialog);
  EXPECT_EQ(visibleNames(), std::vector<std::string>{"LGlowa"});
}

// A reader may hold an object longer than the window lives; it then only
// learns that the object is gone.
TEST(AccessibleDrawnControlsGone, AnObjectHeldAfterItsWindowWentAnswersThatItIsGone) {
  accessible::ComPtr<IAccessible> form, panel, neck;
  RemoteReader reader;
  {
    ui::Application app(*gPlatform, "cialo", core::DebugLog());
    TForm1& shown = app.CreateForm(Form1);
    shown.Show();
    pumpFor(100);
    form = accessible::clientOf(win32ui::windowOf(shown));
    panel = accessible::clientOf(win32ui::windowOf(*shown.Panel1));
    neck = accessible::clientOf(win32ui::windowOf(*shown.BSzyja));
    LONG count = 0;
    ASSERT_EQ(panel->get_accChildCount(&count), S_OK);
    ASSERT_GT(count, 0);
    ASSERT_EQ(reader.fetch(win32ui::windowOf(*shown.Panel1)), S_OK);
  }
  for (IAccessible* object : {form.Get(), panel.Get(), neck.Get()}) {
    LONG count = -1;
    const HRESULT answer = object->get_accChildCount(&count);
    EXPECT_TRUE(answer == CO_E_OBJNOTCONNECTED || answer == RPC_E_DISCONNECTED)
        << std::hex << answer;
    EXPECT_EQ(count, 0);
    BSTR name = nullptr;
    EXPECT_TRUE(FAILED(object->get_accName(id(CHILDID_SELF + 1), &name)));
    EXPECT_EQ(name, nullptr);
    EXPECT_TRUE(FAILED(object->accDoDefaultAction(id(1))));
    EXPECT_TRUE(FAILED(object->accDoDefaultAction(id(CHILDID_SELF))));
  }
  HRESULT remote = S_OK;
  LONG count = -1;
  ASSERT_TRUE(reader.run([&] { remote = reader.object->get_accChildCount(&count); }));
  EXPECT_TRUE(remote == RPC_E_DISCONNECTED || remote == CO_E_OBJNOTCONNECTED) << std::hex << remote;
}

// The parts of the figure that are buttons: what names each, and its recording.
struct ButtonPart {
  const char* control;
  const char* label;  // none: the part names itself on its own caption
  const char* recording;
};
const ButtonPart kButtonParts[] = {
    {"BSzyja", "LSzyja", "szyja"}, {"BPReka", "LRReka", "reka"}, {"BLReka", "LLReka", "reka"},
    {"BPNoga", "LRNoga", "noga"},  {"BLNoga", "LLNoga", "noga"}, {"BBrzuch", nullptr, "brzuch"},
};

using Names = std::vector<std::string>;

class AccessibleParts : public Win32Form {
 protected:
  // Black pixels where the label shows on the screen: the letters of its name.
  int lettersOf(const char* label) const {
    const Pixels shot(formWindow);
    const ui::Rect r = win32ui::shownBounds(control(label));
    int dark = 0;
    for (int y = std::max(0, r.top); y < std::min(shot.height(), r.bottom()); ++y) {
      for (int x = std::max(0, r.left); x < std::min(shot.width(), r.right()); ++x) {
        dark += shot.at(x, y) == RGB(0, 0, 0);
      }
    }
    return dark;
  }
};

// A reader presses a part as a switch user does: its name shows on the screen
// and its recording starts, as for a press of the mouse.
TEST_F(AccessibleParts, PressNamesEachPartOnTheScreenAndStartsItsRecording) {
  recordSounds();
  RemoteReader reader;
  for (const ButtonPart& p : kButtonParts) {
    SCOPED_TRACE(p.control);
    sounds.clear();
    const int lettersBefore = p.label != nullptr ? lettersOf(p.label) : 0;
    const HWND button = window(p.control);
    EXPECT_EQ(windowText(button), L"");
    ASSERT_EQ(reader.fetch(button), S_OK);
    const Element self{reader.object, id(CHILDID_SELF)};
    std::wstring action, name;
    HRESULT pressed = E_FAIL;
    ASSERT_TRUE(reader.run([&] {
      action = self.defaultAction();
      name = self.name();
      pressed = self.doDefaultAction();
    }));
    EXPECT_EQ(action, L"Naciśnij");
    EXPECT_EQ(name, widen(ui::accessibleName(control(p.control))));
    ASSERT_EQ(pressed, S_OK);
    ASSERT_TRUE(pumpUntil([&] { return !sounds.empty(); }));
    EXPECT_EQ(sounds.names(), Names{p.recording});
    if (p.label != nullptr) {
      EXPECT_EQ(visibleNames(), Names{p.label});
      EXPECT_GT(lettersOf(p.label), lettersBefore + 30) << "its name drawn where it shows";
    } else {
      EXPECT_TRUE(visibleNames().empty());
      EXPECT_EQ(windowText(button), L"brzuch") << "the trunk's caption names it";
    }
  }
}

// Behind the modal dialog a press does nothing, as the mouse's does.
TEST_F(AccessibleParts, APressDoesNothingWhileAModalDialogIsUp) {
  gPlatform->soundService() = [this](const std::string& name) {
    sounds.push_back(name);
    return false;
  };
  const auto neck = accessible::clientOf(window("BSzyja"));
  const auto arm = accessible::clientOf(window("BLReka"));
  bool blocked = false;
  HRESULT pressed = E_FAIL;
  Names soundsMeanwhile, shownMeanwhile;
  DialogWatcher watcher(DialogWatcher::Answer::Ok, [&] {
    blocked = !IsWindowEnabled(formWindow);
    recordSounds();
    pressed = arm->accDoDefaultAction(id(CHILDID_SELF));
    // The press's turn comes while the dialog is up.
    pumpFor(200);
    soundsMeanwhile = sounds.names();
    shownMeanwhile = visibleNames();
  });
  ASSERT_EQ(neck->accDoDefaultAction(id(CHILDID_SELF)), S_OK);
  ASSERT_TRUE(pumpUntil([&] { return !watcher.seen().empty(); }));
  pumpFor(200);
  EXPECT_TRUE(blocked) << "the dialog disables the window";
  EXPECT_EQ(pressed, S_OK) << "the reader is answered";
  EXPECT_EQ(soundsMeanwhile, Names{"szyja"});
  EXPECT_EQ(shownMeanwhile, Names{"LSzyja"});
  EXPECT_EQ(sounds.names(), Names{"szyja"}) << "nor later, once the dialog closed";
  EXPECT_EQ(visibleNames(), Names{"LSzyja"});
  EXPECT_EQ(watcher.seen().size(), 1u);

  ASSERT_EQ(arm->accDoDefaultAction(id(CHILDID_SELF)), S_OK);
  ASSERT_TRUE(pumpUntil([&] { return sounds.size() == 2; }));
  EXPECT_EQ(sounds.names(), (Names{"szyja", "reka"})) << "after the dialog a press works again";
  EXPECT_EQ(visibleNames(), Names{"LLReka"});
}

// The system's own object for a button, made afresh.
accessible::ComPtr<IAccessible> standardObject(HWND window) {
  accessible::ComPtr<IAccessible> object;
  if (FAILED(CreateStdAccessibleObject(window, OBJID_CLIENT, __uuidof(IAccessible),
                                       reinterpret_cast<void**>(object.GetAddressOf())))) {
    throw std::runtime_error("no standard object");
  }
  return object;
}

struct Read {
  HRESULT answer;
  std::wstring text;
  bool operator==(const Read&) const = default;
};
void PrintTo(const Read& r, std::ostream* out) {
  *out << std::hex << r.answer << " '" << win32ui::narrow(r.text) << "'";
}

Read readText(IAccessible* object, HRESULT (STDMETHODCALLTYPE IAccessible::*get)(VARIANT, BSTR*)) {
  BSTR text = nullptr;
  const HRESULT answer = (object->*get)(id(CHILDID_SELF), &text);
  Read r{answer, text != nullptr ? std::wstring(text) : std::wstring()};
  SysFreeString(text);
  return r;
}

Read readVariant(const std::function<HRESULT(VARIANT*)>& get) {
  VARIANT v;
  VariantInit(&v);
  const HRESULT answer = get(&v);
  Read r{answer, v.vt == VT_I4 ? std::to_wstring(v.lVal) : L"vt " + std::to_wstring(v.vt)};
  VariantClear(&v);
  return r;
}

// A part's object tells all but its name, role and action as the system's own
// object for a button tells it: its state, place, focus, parent and neighbours.
// Wine's object for a button has no text beyond its name, cannot navigate, and
// its window object tells no role: there those answers are Wine's, said so.
TEST_F(AccessibleParts, AllElseIsWhatTheSystemTellsOfAButton) {
  const bool wine = underWine();
  for (const ButtonPart& p : kButtonParts) {
    SCOPED_TRACE(p.control);
    const HWND button = window(p.control);
    SetFocus(button);
    const auto own = accessible::clientOf(button);
    const auto standard = standardObject(button);
    const auto both = [&](const std::function<Read(IAccessible*)>& read) {
      EXPECT_EQ(read(own.Get()), read(standard.Get()));
    };
    const auto bothAsOnWine = [&](const std::function<Read(IAccessible*)>& read, const Read& onWine,
                                  const char* why) {
      both(read);
      if (wine) {
        EXPECT_EQ(read(own.Get()), onWine) << "Wine: " << why;
      }
    };
    for (auto get : {&IAccessible::get_accValue, &IAccessible::get_accDescription,
                     &IAccessible::get_accHelp, &IAccessible::get_accKeyboardShortcut}) {
      bothAsOnWine([&](IAccessible* o) { return readText(o, get); }, Read{S_FALSE, L""},
                   "no such text");
    }
    EXPECT_EQ(readVariant([&](VARIANT* v) { return own->get_accRole(id(CHILDID_SELF), v); }),
              (Read{S_OK, std::to_wstring(ROLE_SYSTEM_PUSHBUTTON)}));
    const Read state =
        readVariant([&](VARIANT* v) { return own->get_accState(id(CHILDID_SELF), v); });
    ASSERT_EQ(state.answer, S_OK);
    EXPECT_NE(std::stol(state.text) & STATE_SYSTEM_FOCUSED, 0);
    both([](IAccessible* o) {
      return readVariant([&](VARIANT* v) { return o->get_accState(id(CHILDID_SELF), v); });
    });
    both(
        [](IAccessible* o) { return readVariant([&](VARIANT* v) { return o->get_accFocus(v); }); });
    RECT r;
    GetWindowRect(button, &r);
    EXPECT_EQ((Element{own, id(CHILDID_SELF)}.location()),
              (ui::Rect{r.left, r.top, r.right - r.left, r.bottom - r.top}));
    both([](IAccessible* o) {
      const ui::Rect at = Element{o, id(CHILDID_SELF)}.location();
      return Read{S_OK, std::to_wstring(at.left) + L"," + std::to_wstring(at.top) + L"," +
                            std::to_wstring(at.width) + L"," + std::to_wstring(at.height)};
    });
    both([](IAccessible* o) {
      LONG count = -1;
      const HRESULT answer = o->get_accChildCount(&count);
      return Read{answer, std::to_wstring(count)};
    });
    both([&](IAccessible* o) {
      const POINT middle = onScreen(p.control, 5, 5);
      return readVariant([&](VARIANT* v) { return o->accHitTest(middle.x, middle.y, v); });
    });
    for (LONG direction : {NAVDIR_NEXT, NAVDIR_PREVIOUS, NAVDIR_FIRSTCHILD}) {
      bothAsOnWine(
          [&](IAccessible* o) {
            return readVariant(
                [&](VARIANT* v) { return o->accNavigate(direction, id(CHILDID_SELF), v); });
          },
          Read{E_NOTIMPL, L"vt " + std::to_wstring(VT_EMPTY)}, "no navigation");
    }
    // The parent: the button's window object, as the system's.
    const auto parentRead = [](IAccessible* o) {
      IDispatch* parent = nullptr;
      const HRESULT answer = o->get_accParent(&parent);
      accessible::ComPtr<IAccessible> object;
      if (parent != nullptr) parent->QueryInterface(IID_PPV_ARGS(object.GetAddressOf()));
      if (parent != nullptr) parent->Release();
      HWND shown = nullptr;
      if (object != nullptr) WindowFromAccessibleObject(object.Get(), &shown);
      const Read role = object == nullptr ? Read{E_FAIL, L""} : readVariant([&](VARIANT* v) {
        return object->get_accRole(id(CHILDID_SELF), v);
      });
      return Read{answer, role.text + L" of " + std::to_wstring(reinterpret_cast<INT_PTR>(shown))};
    };
    bothAsOnWine(parentRead,
                 Read{S_OK, L"vt " + std::to_wstring(VT_EMPTY) + L" of " +
                                std::to_wstring(reinterpret_cast<INT_PTR>(button))},
                 "the button's window object, without a role");
    HWND shown = nullptr;
    EXPECT_EQ(WindowFromAccessibleObject(own.Get(), &shown), S_OK);
    EXPECT_EQ(shown, button);
  }
}

// "OK" and the check box keep the system's own object, and with it its action.
TEST_F(AccessibleParts, OnlyThePartsAnswerWithAnObjectOfTheirOwn) {
  for (const char* other : {"Button1", "CBGlos"}) {
    EXPECT_EQ(SendMessageW(window(other), WM_GETOBJECT, 0, static_cast<LPARAM>(OBJID_CLIENT)), 0)
        << other;
  }
  for (const ButtonPart& p : kButtonParts) {
    const LRESULT answer =
        SendMessageW(window(p.control), WM_GETOBJECT, 0, static_cast<LPARAM>(OBJID_CLIENT));
    EXPECT_GT(answer, 0) << p.control;
    accessible::ComPtr<IAccessible> object;
    if (answer > 0) {
      ObjectFromLresult(answer, __uuidof(IAccessible), 0,
                        reinterpret_cast<void**>(object.GetAddressOf()));
    }
    EXPECT_NE(object, nullptr) << p.control;
    EXPECT_EQ(SendMessageW(window(p.control), WM_GETOBJECT, 0, static_cast<LPARAM>(OBJID_WINDOW)),
              0)
        << "the window object stays the system's";
  }
}

}  // namespace
