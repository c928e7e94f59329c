/*
 * Presents a window's child windows and the controls it draws itself as one list of accessible
 * children. Standard children keep the ids the system's object gives them, and drawn controls take
 * the ids after the last of these; drawnControl turns an id back into a control, and nullptr sends
 * the question to the standard object. The list is rebuilt from the live controls on each call, so
 * ids hold only while the children stay the same. Actions are posted to the window and reach the
 * control through AccessibleContainer::handle.
 */
#include "platform/win32/Win32AccessibleContainer.h"

#include <algorithm>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/win32/Win32AccessibleObject.h"
#include "platform/win32/Win32Peers.h"
#include "platform/win32/Win32Text.h"
#include "ui/Accessibility.h"

namespace win32ui {

namespace {

using Microsoft::WRL::ComPtr;

// Child ids, roles and states all travel as VT_I4, so the methods below build each of them with
// this.
VARIANT childId(LONG id) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = id;
  return v;
}

// Children as AccessibleChildren gives them, released with the list.
struct Children {
  // An item may hold a counted IDispatch reference. Copying the list would release that reference
  // twice, so copying is deleted.
  std::vector<VARIANT> items;
  Children() = default;
  Children(const Children&) = delete;
  Children& operator=(const Children&) = delete;
  ~Children() {
    for (VARIANT& v : items) VariantClear(&v);
  }
  // Hands the item over to the caller.
  VARIANT take(size_t i) {
    // The VARIANT is copied bit by bit, with no new reference. Emptying the slot afterwards keeps
    // the destructor from releasing what the caller now owns.
    VARIANT v = items[i];
    VariantInit(&items[i]);
    return v;
  }
};

// Compares simple ids only: a child given as an IDispatch object never matches, even against
// itself.
bool sameChild(const VARIANT& a, const VARIANT& b) {
  return a.vt == VT_I4 && b.vt == VT_I4 && a.lVal == b.lVal;
}

// The client object: the system's standard one, with the controls the window
// draws added after its child windows as simple elements, their child ids
// following the standard children's.
class ContainerObject final : public AccessibleObject, public IEnumVARIANT {
 public:
  ContainerObject(std::shared_ptr<AccessibleLink> link, ComPtr<IAccessible> standard)
      : AccessibleObject(std::move(link), std::move(standard)) {}

  // IUnknown, for IEnumVARIANT as for the rest.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    return AccessibleObject::QueryInterface(iid, out);
  }
  // Both base interfaces declare the IUnknown methods. Sending them to the same place gives the
  // object a single count, whichever interface a client holds.
  ULONG STDMETHODCALLTYPE AddRef() override { return AccessibleObject::AddRef(); }
  ULONG STDMETHODCALLTYPE Release() override { return AccessibleObject::Release(); }

  // IAccessible
  HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override {
    if (count == nullptr) return E_POINTER;
    *count = 0;
    if (!connected()) return CO_E_OBJNOTCONNECTED;
    *count = standardCount() + static_cast<LONG>(drawn().size());
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT id, IDispatch** child) override {
    if (child == nullptr) return E_POINTER;
    *child = nullptr;
    if (!connected()) return CO_E_OBJNOTCONNECTED;
    // A drawn control is a simple element, with no object of its own.
    if (drawnControl(id) != nullptr) return S_FALSE;
    return standard_->get_accChild(id, child);
  }

  // The window's own name too: the system's object knows only the window's
  // text, and the panel has none.
  HRESULT STDMETHODCALLTYPE get_accName(VARIANT id, BSTR* name) override {
    // The window itself has to be caught here, since drawnControl finds no control for
    // CHILDID_SELF and text() would ask the standard object. A null pointer or a lost connection
    // falls through to text(), which returns the error.
    if (name != nullptr && connected() && id.vt == VT_I4 && id.lVal == CHILDID_SELF) {
      *name = nullptr;
      return giveAccessibleText(widen(ui::accessibleName(*link_->control)), name);
    }
    return text(id, name, &IAccessible::get_accName,
                [](const ui::Control& c) { return widen(ui::accessibleName(c)); });
  }
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT id, BSTR* value) override {
    // With nullptr in place of a function, a drawn control answers S_FALSE and no text, while
    // other ids still reach the standard object.
    return text(id, value, &IAccessible::get_accValue, nullptr);
  }
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT id, BSTR* description) override {
    return text(id, description, &IAccessible::get_accDescription, nullptr);
  }
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT id, BSTR* help) override {
    return text(id, help, &IAccessible::get_accHelp, nullptr);
  }
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT id, BSTR* shortcut) override {
    return text(id, shortcut, &IAccessible::get_accKeyboardShortcut, nullptr);
  }
  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT id, BSTR* action) override {
    return text(id, action, &IAccessible::get_accDefaultAction, [](const ui::Control& c) {
      const wchar_t* name = accessibleActionName(ui::accessibleAction(c));
      return std::wstring(name != nullptr ? name : L"");
    });
  }

  // The window's own role too, as its name: the system's object says only client.
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT id, VARIANT* role) override {
    if (role == nullptr) return E_POINTER;
    VariantInit(role);
    if (!connected()) return CO_E_OBJNOTCONNECTED;
    // Three cases: the window gives its own control, a drawn id gives that control, and any other
    // id gives nullptr and goes to the standard object.
    const ui::Control* c =
        id.vt == VT_I4 && id.lVal == CHILDID_SELF ? link_->control : drawnControl(id);
    if (c == nullptr) return standard_->get_accRole(id, role);
    *role = childId(accessibleRoleOf(ui::accessibleRole(*c)));
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE get_accState(VARIANT id, VARIANT* state) override {
    if (state == nullptr) return E_POINTER;
    VariantInit(state);
    if (!connected()) return CO_E_OBJNOTCONNECTED;
    const ui::Control* c = drawnControl(id);
    if (c == nullptr) return standard_->get_accState(id, state);
    // Zero is a valid state: a drawn control that is showing and is not a link has no flags set.
    LONG s = 0;
    if (!c->IsShowing()) s |= STATE_SYSTEM_INVISIBLE;
    if (ui::accessibleRole(*c) == ui::AccessibleRole::Link) s |= STATE_SYSTEM_LINKED;
    *state = childId(s);
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT id, LONG* topic) override {
    if (file == nullptr || topic == nullptr) return E_POINTER;
    *file = nullptr;
    *topic = 0;
    if (!connected()) return CO_E_OBJNOTCONNECTED;
    if (drawnControl(id) != nullptr) return S_FALSE;
    return standard_->get_accHelpTopic(file, id, topic);
  }

  // No drawn control takes the keyboard focus or a selection.
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override {
    if (focus == nullptr) return E_POINTER;
    VariantInit(focus);
    if (!connected()) return CO_E_OBJNOTCONNECTED;
    return standard_->get_accFocus(focus);
  }
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override {
    if (selection == nullptr) return E_POINTER;
    VariantInit(selection);
    if (!connected()) return CO_E_OBJNOTCONNECTED;
    return standard_->get_accSelection(selection);
  }
  HRESULT STDMETHODCALLTYPE accSelect(LONG flags, VARIANT id) override {
    if (!connected()) return CO_E_OBJNOTCONNECTED;
    if (drawnControl(id) != nullptr) return DISP_E_MEMBERNOTFOUND;
    return standard_->accSelect(flags, id);
  }

  HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height,
                                        VARIANT id) override {
    if (left == nullptr || top == nullptr || width == nullptr || height == nullptr) {
      return E_POINTER;
    }
    *left = *top = *width = *height = 0;
    if (!connected()) return CO_E_OBJNOTCONNECTED;
    const ui::Control* c = drawnControl(id);
    if (c == nullptr) return standard_->accLocation(left, top, width, height, id);
    const ui::Rect r = shownBounds(*c);
    // Clients expect screen coordinates, so the corner is converted from the window's client area.
    // Width and height are the same in both systems.
    POINT at{r.left, r.top};
    ClientToScreen(link_->window, &at);
    *left = at.x;
    *top = at.y;
    *width = r.width;
    *height = r.height;
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* end) override {
    if (end == nullptr) return E_POINTER;
    VariantInit(end);
    if (!connected()) return CO_E_OBJNOTCONNECTED;
    const bool fromSelf = start.vt == VT_I4 && start.lVal == CHILDID_SELF;
    const bool fromDrawn = drawnControl(start) != nullptr;
    if (direction == NAVDIR_FIRSTCHILD || direction == NAVDIR_LASTCHILD) {
      // First and last child make sense only from the window itself. A drawn control has no
      // children, so starting there is an invalid argument; a standard child answers for its own.
      if (!fromSelf)
        return fromDrawn ? E_INVALIDARG : standard_->accNavigate(direction, start, end);
      Children all;
      children(all);
      if (all.items.empty()) return S_FALSE;
      *end = all.take(direction == NAVDIR_FIRSTCHILD ? 0 : all.items.size() - 1);
      return S_OK;
    }
    // From here on the start is a drawn control, which the standard object does not know.
    if (!fromDrawn) return standard_->accNavigate(direction, start, end);
    // The directions left, right, up and down are not offered for drawn controls.
    if (direction != NAVDIR_NEXT && direction != NAVDIR_PREVIOUS) return DISP_E_MEMBERNOTFOUND;
    Children all;
    children(all);
    for (size_t i = 0; i < all.items.size(); ++i) {
      // Matches by id and not by position, because the list can be shorter than the ids suggest
      // when the system hands over fewer children than it counted. With 3 standard children and 2
      // drawn, a start of 4 is found at index 3: next gives id 5, previous the last standard
      // child.
      if (!sameChild(all.items[i], start)) continue;
      if (direction == NAVDIR_NEXT && i + 1 < all.items.size()) {
        *end = all.take(i + 1);
        return S_OK;
      }
      if (direction == NAVDIR_PREVIOUS && i > 0) {
        *end = all.take(i - 1);
        return S_OK;
      }
      // The start was the first or last in the list, so there is no neighbour and end stays empty.
      break;
    }
    return S_FALSE;
  }

  // Child windows lie above every drawn control; of these the last created lies on top.
  HRESULT STDMETHODCALLTYPE accHitTest(LONG x, LONG y, VARIANT* found) override {
    if (found == nullptr) return E_POINTER;
    VariantInit(found);
    if (!connected()) return CO_E_OBJNOTCONNECTED;
    HWND window = link_->window;
    POINT at{x, y};
    RECT client;
    // A hidden window or a point outside the client area is a miss, answered by S_FALSE with an
    // empty result.
    if (!IsWindowVisible(window) || !ScreenToClient(window, &at) ||
        !GetClientRect(window, &client) || !PtInRect(&client, at)) {
      return S_FALSE;
    }
    // The call returns the window itself where no visible child lies under the point. Only a real
    // child window is passed to the standard object.
    HWND child = ChildWindowFromPointEx(window, at, CWP_SKIPINVISIBLE);
    if (child != nullptr && child != window) return standard_->accHitTest(x, y, found);
    if (const ui::Control* c = drawnControlAt(*link_->control, at)) {
      // The position among the drawn controls makes the id: with 3 standard children, the second
      // drawn control has index 1 and gets 3 + 1 + 1 = 5, which drawnControl maps back to it.
      const std::vector<ui::Control*> controls = drawn();
      const auto index = std::find(controls.begin(), controls.end(), c) - controls.begin();
      *found = childId(standardCount() + 1 + static_cast<LONG>(index));
      return S_OK;
    }
    *found = childId(CHILDID_SELF);
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT id) override {
    if (!connected()) return CO_E_OBJNOTCONNECTED;
    const ui::Control* c = drawnControl(id);
    if (c == nullptr) return standard_->accDoDefaultAction(id);
    if (ui::accessibleAction(*c) == ui::AccessibleAction::None) return DISP_E_MEMBERNOTFOUND;
    // The message carries the index among all children, windowed ones included, because handle
    // looks it up in that same list. For a windowed child, a label, another windowed child and a
    // logo, the logo is the second drawn control but is posted as 3.
    const auto& all = link_->control->children();
    for (size_t i = 0; i < all.size(); ++i) {
      if (all[i].get() != c) continue;
      // Posting lets this call return before the action has run, so S_OK means only that the
      // message was queued.
      return PostMessageW(link_->window, kRunAccessibleAction, i, 0) ? S_OK : E_FAIL;
    }
    return E_FAIL;
  }

  HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

  // IEnumVARIANT: the children, as AccessibleChildren reads them.
  HRESULT STDMETHODCALLTYPE Next(ULONG count, VARIANT* out, ULONG* fetched) override {
    if (fetched != nullptr) *fetched = 0;
    if (out == nullptr) return E_POINTER;
    if (!connected()) return CO_E_OBJNOTCONNECTED;
    Children all;
    // The list is built afresh and only position_ lasts between calls. With 5 children and
    // position_ at 3, a request for 4 gives 2 items, moves position_ to 5 and returns S_FALSE.
    // Items handed out belong to the caller; the list releases the rest.
    children(all);
    ULONG given = 0;
    while (given < count && position_ < all.items.size()) out[given++] = all.take(position_++);
    if (fetched != nullptr) *fetched = given;
    return given == count ? S_OK : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE Skip(ULONG count) override {
    if (!connected()) return CO_E_OBJNOTCONNECTED;
    // Counting is enough here, with no need to fetch the children. Skipping 4 from position 3 of 5
    // would reach 7, so position_ stops at 5 and the answer is S_FALSE.
    const size_t total = static_cast<size_t>(standardCount()) + drawn().size();
    position_ += count;
    if (position_ <= total) return S_OK;
    position_ = total;
    return S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE Reset() override {
    position_ = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Clone(IEnumVARIANT** copy) override {
    if (copy == nullptr) return E_POINTER;
    *copy = nullptr;
    if (!connected()) return CO_E_OBJNOTCONNECTED;
    // The clone shares the link, so it disconnects together with this object, but moves through
    // the children on its own. Its first reference already belongs to the caller, so no AddRef
    // follows.
    auto* clone = new (std::nothrow) ContainerObject(link_, standard_);
    if (clone == nullptr) return E_OUTOFMEMORY;
    clone->position_ = position_;
    *copy = clone;
    return S_OK;
  }

 private:
  ~ContainerObject() override = default;

  void* otherInterface(REFIID iid) override {
    // The cast matters: the IEnumVARIANT part lies at another address than the IAccessible part,
    // and a void pointer would lose the difference. QueryInterface adds the reference.
    return iid == __uuidof(IEnumVARIANT) ? static_cast<IEnumVARIANT*>(this) : nullptr;
  }

  LONG standardCount() const {
    LONG count = 0;
    // A failed count is taken as no standard children, so the drawn controls' ids then start at 1.
    return SUCCEEDED(standard_->get_accChildCount(&count)) ? count : 0;
  }

  // The controls the window draws, in their creation order.
  std::vector<ui::Control*> drawn() const {
    std::vector<ui::Control*> found;
    for (const auto& child : link_->control->children()) {
      // Controls with a window of their own are left out, as the standard object already lists
      // them.
      if (!child->isWindowed()) found.push_back(child.get());
    }
    return found;
  }

  ui::Control* drawnControl(const VARIANT& id) const {
    if (id.vt != VT_I4) return nullptr;
    // Ids are one-based and follow the standard children: with 3 of those, id 4 gives index 0 and
    // id 5 index 1. CHILDID_SELF and the standard ids come out negative and so give nullptr.
    const LONG index = id.lVal - standardCount() - 1;
    const std::vector<ui::Control*> controls = drawn();
    if (index < 0 || index >= static_cast<LONG>(controls.size())) return nullptr;
    return controls[static_cast<size_t>(index)];
  }

  void children(Children& all) const {
    const LONG count = standardCount();
    if (count > 0) {
      all.items.resize(static_cast<size_t>(count));
      for (VARIANT& v : all.items) VariantInit(&v);
      LONG obtained = 0;
      // The standard object is asked, not this one: asking this one would lead through Next back
      // into children() without end. On failure the standard part is dropped and the drawn
      // controls are still listed.
      if (FAILED(AccessibleChildren(standard_.Get(), 0, count, all.items.data(), &obtained))) {
        obtained = 0;
      }
      all.items.resize(static_cast<size_t>(obtained));
    }
    const size_t drawnCount = drawn().size();
    for (size_t i = 0; i < drawnCount; ++i) {
      // Numbered from the reported count and not from the number obtained, so that the ids agree
      // with drawnControl. If 3 are counted and 2 obtained, the drawn ids still start at 4.
      all.items.push_back(childId(count + 1 + static_cast<LONG>(i)));
    }
  }

  using TextGetter = HRESULT (STDMETHODCALLTYPE IAccessible::*)(VARIANT, BSTR*);
  template <typename Own>
  HRESULT text(const VARIANT& id, BSTR* out, TextGetter standard, Own own) {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (!connected()) return CO_E_OBJNOTCONNECTED;
    const ui::Control* c = drawnControl(id);
    if (c == nullptr) return (standard_.Get()->*standard)(id, out);
    // Decided at compile time, since calling own would not compile when it is nullptr.
    if constexpr (std::is_same_v<Own, std::nullptr_t>) {
      return S_FALSE;
    } else {
      return giveAccessibleText(own(*c), out);
    }
  }

  // Index of the next child to enumerate, counted from zero over standard and drawn children
  // together.
  size_t position_ = 0;
};

}  // namespace

AccessibleContainer::AccessibleContainer(ui::Control& container, Win32Platform& platform)
    : container_(container),
      server_(container, platform,
              [](std::shared_ptr<AccessibleLink> link, ComPtr<IAccessible> standard) {
                return new (std::nothrow) ContainerObject(std::move(link), std::move(standard));
              }) {}

bool AccessibleContainer::handle(HWND window, UINT message, WPARAM w, LPARAM l, LRESULT& result) {
  return server_.handle(window, message, w, l, result, [this](WPARAM child) -> ui::Control* {
    const auto& all = container_.children();
    // The index arrives in a posted message, and the children may have changed since it was sent.
    // One out of range, or one that now names a windowed control, gives nullptr.
    return child < all.size() && !all[child]->isWindowed() ? all[child].get() : nullptr;
  });
}

}  // namespace win32ui
