/*
 * Implements UI Automation elements for one window as COM objects, each bound to the shared window
 * link and an element id, with id 0 as the fragment root. Every query reads the hub's latest
 * snapshot through current() and holds the returned pointer so the node stays valid. A query
 * answers not available once the link is disconnected or the node is gone. Actions never change
 * the UI directly: post() checks the node and queues an AccessRequest on the hub. Pattern
 * interfaces are offered only while the node in the current snapshot supports that pattern, so one
 * object can gain or lose patterns between calls.
 */
#include "ui/access/win32/uia_element.h"

#include <oleauto.h>

#include <charconv>
#include <cmath>
#include <string>

#include "core/wide_string.h"
#include "platform/win32/com_ptr.h"
#include "platform/win32/ole_variant.h"
#include "ui/access/access_bounds.h"
#include "ui/access/access_roles.h"
#include "ui/access/pasted_text.h"

namespace corvane::win32 {
namespace {

constexpr HRESULT kNotAvailable = kUiaElementNotAvailable;
constexpr HRESULT kNotEnabled = kUiaElementNotEnabled;
constexpr HRESULT kInvalidOperation = kUiaInvalidOperation;

// One element of the window, known only by id_ and resolved against the newest snapshot on each
// call, so an object can outlive its node and then reports not available rather than stale data.
class UiaElement final : public IRawElementProviderSimple,
                         public IRawElementProviderFragment,
                         public IRawElementProviderFragmentRoot,
                         public IUiaInvokeProvider,
                         public IUiaToggleProvider,
                         public IUiaRangeValueProvider,
                         public IUiaValueProvider,
                         public IUiaSelectionItemProvider {
 public:
  // Shares ownership of the link with every other element of the window; refs_ starts at 1, which
  // is the reference make_uia_element hands to its caller.
  UiaElement(std::shared_ptr<UiaWindowLink> link, AccessId id) : link_(std::move(link)), id_(id) {}
  UiaElement(const UiaElement&) = delete;
  UiaElement& operator=(const UiaElement&) = delete;

  // --- IUnknown ---
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    // IUnknown resolves to the IRawElementProviderSimple base, so every query for it on this
    // object yields the same pointer, as COM identity requires.
    if (riid == __uuidof(IUnknown) || riid == __uuidof(IRawElementProviderSimple)) {
      *out = static_cast<IRawElementProviderSimple*>(this);
    } else if (riid == __uuidof(IRawElementProviderFragment)) {
      *out = static_cast<IRawElementProviderFragment*>(this);
    } else if (riid == __uuidof(IRawElementProviderFragmentRoot) && id_ == 0) {
      *out = static_cast<IRawElementProviderFragmentRoot*>(this);
    } else if (riid == __uuidof(IUiaInvokeProvider) && offers(AccessPattern::Invoke)) {
      *out = static_cast<IUiaInvokeProvider*>(this);
    } else if (riid == __uuidof(IUiaToggleProvider) && offers(AccessPattern::Toggle)) {
      *out = static_cast<IUiaToggleProvider*>(this);
    } else if (riid == __uuidof(IUiaRangeValueProvider) && offers(AccessPattern::RangeValue)) {
      *out = static_cast<IUiaRangeValueProvider*>(this);
    } else if (riid == __uuidof(IUiaValueProvider) && offers(AccessPattern::Value)) {
      *out = static_cast<IUiaValueProvider*>(this);
    } else if (riid == __uuidof(IUiaSelectionItemProvider) &&
               offers(AccessPattern::SelectionItem)) {
      *out = static_cast<IUiaSelectionItemProvider*>(this);
    } else {
      return E_NOINTERFACE;
    }
    // The interface handed out carries its own reference for the caller to release.
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  // The destructor is private, so the last Release is the only way an element is destroyed.
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }

  // --- IRawElementProviderSimple ---
  HRESULT STDMETHODCALLTYPE get_ProviderOptions(ProviderOptions* out) override {
    if (!out) return E_POINTER;
    // Called on the clients' threads; the elements only read the immutable snapshot.
    *out = ProviderOptions_ServerSideProvider;
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE GetPatternProvider(PATTERNID pattern_id, IUnknown** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    AccessPattern pattern = AccessPattern::Invoke;
    // An unknown or unsupported pattern is not an error: UI Automation expects S_OK with a null
    // provider.
    if (!pattern_from_uia_id(pattern_id, pattern) || !offers(pattern)) return S_OK;
    switch (pattern) {
      case AccessPattern::Invoke: *out = static_cast<IUiaInvokeProvider*>(this); break;
      case AccessPattern::Toggle: *out = static_cast<IUiaToggleProvider*>(this); break;
      case AccessPattern::RangeValue: *out = static_cast<IUiaRangeValueProvider*>(this); break;
      case AccessPattern::Value: *out = static_cast<IUiaValueProvider*>(this); break;
      case AccessPattern::SelectionItem:
        *out = static_cast<IUiaSelectionItemProvider*>(this);
        break;
    }
    // Reached only with a pattern that offers() accepted, so *out is set and the caller gets its
    // own reference.
    AddRef();
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE GetPropertyValue(PROPERTYID property, VARIANT* out) override {
    if (!out) return E_POINTER;
    // A VARIANT left VT_EMPTY tells UI Automation to use its default, which is how unset help
    // text, shortcut, live setting and unhandled properties are reported.
    VariantInit(out);
    if (!link_->connected) return kNotAvailable;
    // The root answers from root_property without looking at a snapshot.
    if (id_ == 0) return root_property(property, out);
    const auto tree = link_->hub->latest();
    const AccessNode* node = tree ? tree->find(id_) : nullptr;
    if (!node) return kNotAvailable;
    switch (property) {
      case UIA_ControlTypePropertyId: set_int(out, uia_control_type(node->role)); break;
      case UIA_NamePropertyId: set_string(out, node->label); break;
      case UIA_HelpTextPropertyId:
        if (!node->description.empty()) set_string(out, node->description);
        break;
      case UIA_AcceleratorKeyPropertyId:
        if (!node->shortcut.empty()) set_string(out, node->shortcut);
        break;
      case UIA_AutomationIdPropertyId: set_string(out, automation_id(node->id)); break;
      case UIA_HasKeyboardFocusPropertyId:
        // A node's focus counts only while this window is the foreground window.
        set_bool(out, node->focused && window_has_focus());
        break;
      case UIA_IsKeyboardFocusablePropertyId:
        set_bool(out, node->focusable && node->enabled);
        break;
      case UIA_IsEnabledPropertyId: set_bool(out, node->enabled); break;
      // Every node reads as offscreen while the window is hidden or minimized.
      case UIA_IsOffscreenPropertyId: set_bool(out, node->offscreen || !window_shown()); break;
      case UIA_IsControlElementPropertyId:
      case UIA_IsContentElementPropertyId: set_bool(out, true); break;
      case UIA_LiveSettingPropertyId:
        // Maps to UI Automation's Assertive (2) and Polite (1) live settings; Off leaves the
        // property empty.
        if (node->live != LiveSetting::Off)
          set_int(out, node->live == LiveSetting::Assertive ? 2 : 1);
        break;
      case UIA_FrameworkIdPropertyId: set_string(out, "Corvane"); break;
      case UIA_ValueValuePropertyId:
        if (supports_pattern(*node, AccessPattern::Value)) set_string(out, node->value);
        break;
      case UIA_RangeValueValuePropertyId:
        if (node->numeric_value) {
          out->vt = VT_R8;
          out->dblVal = *node->numeric_value;
        }
        break;
      case UIA_ToggleToggleStatePropertyId:
        if (supports_pattern(*node, AccessPattern::Toggle))
          set_int(out, node->selected.value_or(false) ? 1 : 0);
        break;
      case UIA_SelectionItemIsSelectedPropertyId:
        if (supports_pattern(*node, AccessPattern::SelectionItem))
          set_bool(out, node->selected.value_or(false));
        break;
      default: break;
    }
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE get_HostRawElementProvider(IRawElementProviderSimple** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    // The root is the window: UI Automation adds the HWND's own properties to it.
    if (id_ == 0 && link_->connected) return link_->api->host_provider_from_hwnd(link_->hwnd, out);
    return S_OK;
  }

  // --- IRawElementProviderFragment ---
  HRESULT STDMETHODCALLTYPE Navigate(NavigateDirection direction,
                                     IRawElementProviderFragment** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!link_->connected) return kNotAvailable;
    const auto tree = link_->hub->latest();
    if (!tree) return S_OK;
    // A non-root element whose node is gone reports not available instead of navigating from it;
    // the root is never checked this way.
    if (id_ != 0 && !tree->find(id_)) return kNotAvailable;
    std::optional<AccessId> target;
    switch (direction) {
      case NavigateDirection_Parent:
        // For the root, Parent and both sibling directions are left null.
        if (id_ != 0) target = tree->parent(id_);
        break;
      case NavigateDirection_NextSibling:
        if (id_ != 0) target = tree->next_sibling(id_);
        break;
      case NavigateDirection_PreviousSibling:
        if (id_ != 0) target = tree->previous_sibling(id_);
        break;
      case NavigateDirection_FirstChild:
        // The children of id 0 are the top-level nodes, so FirstChild and LastChild work from the
        // root as from any node.
        if (!tree->children(id_).empty()) target = tree->children(id_).front();
        break;
      case NavigateDirection_LastChild:
        if (!tree->children(id_).empty()) target = tree->children(id_).back();
        break;
    }
    // fragment() returns a new element with its initial reference, which passes to the caller.
    if (target) *out = fragment(*target);
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE GetRuntimeId(SAFEARRAY** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (id_ == 0) return S_OK;  // the host's HWND gives the root its id
    *out = uia_runtime_id(id_);
    return *out ? S_OK : E_OUTOFMEMORY;
  }

  HRESULT STDMETHODCALLTYPE get_BoundingRectangle(UiaRect* out) override {
    if (!out) return E_POINTER;
    *out = UiaRect{0, 0, 0, 0};
    if (!link_->connected) return kNotAvailable;
    if (id_ == 0) return S_OK;  // the host's HWND gives the root its rectangle
    const auto tree = link_->hub->latest();
    const AccessNode* node = tree ? tree->find(id_) : nullptr;
    if (!node) return kNotAvailable;
    // A hidden node keeps the all-zero rectangle set above.
    if (node->offscreen || !window_shown()) return S_OK;
    // Node bounds are in points; they are scaled by the snapshot's pixels per point and offset by
    // the client area's screen origin.
    const ScreenRect r = to_screen(node->bounds, tree->pixels_per_point(), client_origin());
    *out = UiaRect{r.left, r.top, r.width, r.height};
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE GetEmbeddedFragmentRoots(SAFEARRAY** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    return S_OK;
  }

  // Focus needs the node enabled and is only queued; the window applies it in a later frame, so an
  // immediate GetFocus may still report the old node.
  HRESULT STDMETHODCALLTYPE SetFocus() override { return post(AccessRequest::Kind::Focus, true); }

  HRESULT STDMETHODCALLTYPE get_FragmentRoot(IRawElementProviderFragmentRoot** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    // Builds a fresh root element; its query for the fragment-root interface succeeds because its
    // id is 0.
    const ComPtr<IRawElementProviderSimple> root(make_uia_element(link_, 0));
    return root->QueryInterface(__uuidof(IRawElementProviderFragmentRoot),
                                reinterpret_cast<void**>(out));
  }

  // --- IRawElementProviderFragmentRoot (the root only) ---
  HRESULT STDMETHODCALLTYPE ElementProviderFromPoint(double x, double y,
                                                     IRawElementProviderFragment** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!link_->connected) return kNotAvailable;
    const auto tree = link_->hub->latest();
    if (!tree || !window_shown()) return S_OK;
    // Maps the screen point back into the snapshot's point space, the inverse of the mapping in
    // get_BoundingRectangle.
    const Vec2 p = screen_to_points(x, y, tree->pixels_per_point(), client_origin());
    // The deepest node under the point; among siblings the one drawn last is on top.
    AccessId found = 0;
    // Each pass scans the current node's children from last to first and descends into the first
    // onscreen one that contains the point; the loop ends when none does. Example: root children A
    // then B both contain p, so B is taken and B's children are searched next.
    for (bool descended = true; descended;) {
      descended = false;
      const std::vector<AccessId>& kids = tree->children(found);
      for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        const AccessNode* node = tree->find(*it);
        if (node && !node->offscreen && node->bounds.contains(p)) {
          found = *it;
          descended = true;
          break;
        }
      }
    }
    // A point over no node returns null rather than the root.
    if (found != 0) *out = fragment(found);
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE GetFocus(IRawElementProviderFragment** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!link_->connected) return kNotAvailable;
    const auto tree = link_->hub->latest();
    // The snapshot's focused() decides; unlike HasKeyboardFocus this does not check the foreground
    // window.
    const AccessNode* node = tree ? tree->focused() : nullptr;
    if (node) *out = fragment(node->id);
    return S_OK;
  }

  // --- IInvokeProvider ---
  HRESULT STDMETHODCALLTYPE Invoke() override { return post(AccessRequest::Kind::Invoke, true); }

  // --- IToggleProvider ---
  HRESULT STDMETHODCALLTYPE Toggle() override { return post(AccessRequest::Kind::Toggle, true); }
  HRESULT STDMETHODCALLTYPE get_ToggleState(int* out) override {
    // Toggle state comes from the same selected flag as selection, with unset meaning off.
    return answer(out, [](const AccessNode& n) {
      return n.selected.value_or(false) ? UiaToggleState_On : UiaToggleState_Off;
    });
  }

  // --- IRangeValueProvider ---
  HRESULT STDMETHODCALLTYPE SetValue(double value) override {
    const AccessNode* node = nullptr;
    const auto tree = current(node);
    if (!node) return kNotAvailable;
    // Checked before the number, so a read-only control reports not enabled even when given a bad
    // value.
    if (!value_settable(*node)) return kNotEnabled;
    if (!std::isfinite(value)) return E_INVALIDARG;
    // Each bound is enforced only when the node has it: with min 0 and max 100, both 150 and -1
    // give E_INVALIDARG, while a node without bounds takes any finite number.
    if ((node->numeric_min && value < *node->numeric_min) ||
        (node->numeric_max && value > *node->numeric_max)) {
      return E_INVALIDARG;
    }
    // post reads the snapshot again and also requires the node to be enabled.
    return post(AccessRequest::Kind::SetValue, true, value);
  }
  HRESULT STDMETHODCALLTYPE get_Value(double* out) override {
    return number(out, [](const AccessNode& n) { return n.numeric_value; });
  }
  HRESULT STDMETHODCALLTYPE get_IsReadOnly(BOOL* out) override {
    return answer(out, [](const AccessNode& n) { return value_settable(n) ? FALSE : TRUE; });
  }
  HRESULT STDMETHODCALLTYPE get_Maximum(double* out) override {
    // Without a maximum (or, below, a minimum) the range end collapses onto the current value.
    return number(
        out, [](const AccessNode& n) { return n.numeric_max ? n.numeric_max : n.numeric_value; });
  }
  HRESULT STDMETHODCALLTYPE get_Minimum(double* out) override {
    return number(
        out, [](const AccessNode& n) { return n.numeric_min ? n.numeric_min : n.numeric_value; });
  }
  // One step is a hundredth of the range: min 0 and max 200 give SmallChange 2 and LargeChange 20;
  // without both bounds it reads 0.
  HRESULT STDMETHODCALLTYPE get_LargeChange(double* out) override {
    return number(out,
                  [](const AccessNode& n) -> std::optional<double> { return step_of(n, 10.0); });
  }
  HRESULT STDMETHODCALLTYPE get_SmallChange(double* out) override {
    return number(out,
                  [](const AccessNode& n) -> std::optional<double> { return step_of(n, 1.0); });
  }

  // --- IValueProvider ---
  HRESULT STDMETHODCALLTYPE SetValue(LPCWSTR value) override {
    if (!value) return E_INVALIDARG;
    const AccessNode* node = nullptr;
    const auto tree = current(node);
    if (!node) return kNotAvailable;
    if (!value_settable(*node)) return kNotEnabled;
    // A client may hand over any amount of text: no field takes more than a paste does,
    // and the string is never scanned past that.
    std::string text = from_wide(reinterpret_cast<const char16_t*>(value),
                                 wcsnlen(value, kPastedTextMaxBytes + 1));
    // The converted text goes through the same limit as pasted text before it reaches either path
    // below.
    limit_pasted_text(text);
    // Text fields take the text itself; any other role offering Value has its text parsed as a
    // number.
    if (node->role == AccessRole::TextField)
      return post(AccessRequest::Kind::SetText, true, 0.0, text);
    // A slider's Value pattern takes the number as text.
    double number_value = 0.0;
    const char* end = text.data() + text.size();
    // from_chars must consume the whole text: "42.5" passes, while "42 ", "4e" or an empty string
    // give E_INVALIDARG.
    const auto [used, error] = std::from_chars(text.data(), end, number_value);
    if (error != std::errc() || used != end) return E_INVALIDARG;
    // Hands the number to the RangeValue SetValue, which applies the enabled, finite and bounds
    // checks before posting.
    return SetValue(number_value);
  }
  HRESULT STDMETHODCALLTYPE get_Value(BSTR* out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    const AccessNode* node = nullptr;
    const auto tree = current(node);
    if (!node) return kNotAvailable;
    *out = bstr_of(node->value);
    return *out ? S_OK : E_OUTOFMEMORY;
  }

  // --- ISelectionItemProvider ---
  HRESULT STDMETHODCALLTYPE Select() override {
    const AccessNode* node = nullptr;
    const auto tree = current(node);
    if (!node) return kNotAvailable;
    if (node->selected.value_or(false)) return S_OK;  // selecting the selected row changes nothing
    // Because the selected check comes first, selecting a row that is already selected succeeds
    // without posting, even when the row is disabled.
    return post(AccessRequest::Kind::Select, true);
  }
  HRESULT STDMETHODCALLTYPE AddToSelection() override { return Select(); }
  // Removing from the selection is always refused with the invalid-operation result.
  HRESULT STDMETHODCALLTYPE RemoveFromSelection() override { return kInvalidOperation; }
  HRESULT STDMETHODCALLTYPE get_IsSelected(BOOL* out) override {
    return answer(out,
                  [](const AccessNode& n) { return n.selected.value_or(false) ? TRUE : FALSE; });
  }
  HRESULT STDMETHODCALLTYPE get_SelectionContainer(IRawElementProviderSimple** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    const AccessNode* node = nullptr;
    const auto tree = current(node);
    if (!node) return kNotAvailable;
    // A top-level node's parent is the root, id 0, for which no container is returned.
    if (node->parent != 0) *out = make_uia_element(link_, node->parent);
    return S_OK;
  }

 private:
  ~UiaElement() = default;

  static std::string automation_id(AccessId id) {
    static const char* const kHex = "0123456789abcdef";
    std::string out = "corvane-";
    // Writes all 16 hex digits of the id, highest nibble first, so id 0x2a gives
    // "corvane-000000000000002a".
    for (int shift = 60; shift >= 0; shift -= 4) out += kHex[(id >> shift) & 0xF];
    return out;
  }

  static std::optional<double> step_of(const AccessNode& n, double steps) {
    if (!n.numeric_min || !n.numeric_max) return std::nullopt;
    return (*n.numeric_max - *n.numeric_min) / 100.0 * steps;
  }

  // The latest snapshot (kept alive while `node` is used) and this element's node in it.
  std::shared_ptr<const AccessSnapshot> current(const AccessNode*& node) const {
    node = nullptr;
    // The root has no node of its own, so every node-based query on it reports not available.
    if (!link_->connected || id_ == 0) return nullptr;
    auto tree = link_->hub->latest();
    if (tree) node = tree->find(id_);
    // The caller must hold the returned pointer for as long as it uses node.
    return tree;
  }

  // One property of the node, read while its snapshot is held; `out` is left as it was
  // when the node is gone.
  template <typename T, typename Get>
  HRESULT answer(T* out, Get get) const {
    if (!out) return E_POINTER;
    const AccessNode* node = nullptr;
    const auto tree = current(node);
    if (!node) return kNotAvailable;
    *out = get(*node);
    return S_OK;
  }

  // A number of the node; 0 when it has none or is gone.
  template <typename Get>
  HRESULT number(double* out, Get get) const {
    // Zeroed first because answer leaves out untouched when the node is gone.
    if (out) *out = 0.0;
    return answer(out, [&get](const AccessNode& n) { return get(n).value_or(0.0); });
  }

  bool offers(AccessPattern pattern) const {
    const AccessNode* node = nullptr;
    const auto tree = current(node);
    return node && supports_pattern(*node, pattern);
  }

  // Each call site in this class passes needs_enabled as true.
  HRESULT post(AccessRequest::Kind kind, bool needs_enabled, double number_value = 0.0,
               std::string text = {}) {
    const AccessNode* node = nullptr;
    const auto tree = current(node);
    if (!node) return kNotAvailable;
    if (needs_enabled && !node->enabled) return kNotEnabled;
    AccessRequest request;
    request.kind = kind;
    request.id = id_;
    request.number = number_value;
    request.text = std::move(text);
    // A full queue means the window is not keeping up; the client may try again.
    return link_->hub->post(std::move(request)) ? S_OK : kUiaTimeout;
  }

  IRawElementProviderFragment* fragment(AccessId id) const {
    IRawElementProviderSimple* element = make_uia_element(link_, id);
    // Downcasts through UiaElement because make_uia_element always creates one, then returns its
    // Fragment base, carrying the element's initial reference.
    return static_cast<IRawElementProviderFragment*>(static_cast<UiaElement*>(element));
  }

  HRESULT root_property(PROPERTYID property, VARIANT* out) const {
    switch (property) {
      case UIA_ControlTypePropertyId: set_int(out, uia_id::kWindow); break;
      case UIA_AutomationIdPropertyId: set_string(out, "CorvaneWindow"); break;
      case UIA_FrameworkIdPropertyId: set_string(out, "Corvane"); break;
      case UIA_IsControlElementPropertyId:
      case UIA_IsContentElementPropertyId: set_bool(out, true); break;
      default: break;  // name, bounds and the rest come from the HWND
    }
    return S_OK;
  }

  // A minimized window counts as not shown even while IsWindowVisible is true for it.
  bool window_shown() const { return IsWindowVisible(link_->hwnd) && !IsIconic(link_->hwnd); }
  bool window_has_focus() const { return GetForegroundWindow() == link_->hwnd; }

  Vec2 client_origin() const {
    // The screen position in pixels of the client area's top-left corner, used to map points to
    // and from the screen.
    POINT p{0, 0};
    ClientToScreen(link_->hwnd, &p);
    return {static_cast<float>(p.x), static_cast<float>(p.y)};
  }

  std::shared_ptr<UiaWindowLink> link_;
  AccessId id_;
  // Atomic because clients call AddRef and Release from their own threads.
  std::atomic<ULONG> refs_{1};
};

}  // namespace

IRawElementProviderSimple* make_uia_element(std::shared_ptr<UiaWindowLink> link, AccessId id) {
  // refs_ starts at 1, so the caller owns one reference to the new element.
  return static_cast<IRawElementProviderSimple*>(new UiaElement(std::move(link), id));
}

SAFEARRAY* uia_runtime_id(AccessId id) {
  SAFEARRAY* array = SafeArrayCreateVector(VT_I4, 0, 3);
  if (!array) return nullptr;
  // Three LONGs: UI Automation's append marker, then the low and high 32 bits of the id, so id
  // 0x100000005 gives {append, 5, 1}.
  const LONG parts[3] = {kUiaAppendRuntimeId, static_cast<LONG>(id & 0xFFFFFFFFu),
                         static_cast<LONG>(id >> 32)};
  for (LONG i = 0; i < 3; ++i) SafeArrayPutElement(array, &i, const_cast<LONG*>(&parts[i]));
  return array;
}

}  // namespace corvane::win32
