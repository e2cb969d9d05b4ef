// The window's UI Automation provider in the real window under Wine (on Xvfb), walked by
// a client thread in the same process: the window answers WM_GETOBJECT through
// uiautomationcore, the root's children are the panels, the rail offers five selectable
// items, a rail item's selection switches the page, a slider's RangeValue and a text
// field's Value read and set values that the next frame shows, a client's SetFocus moves
// the keyboard focus, and Tab and Shift+Tab posted to the window move it on and back. A
// table reads as a table (a header of header items, rows of text cells) and an audit-log
// row by its whole entry, also through Wine's client side.
//
// What Wine 8's uiautomationcore offers is probed first (printed with the results); the
// walk itself calls the provider's interfaces directly in this process, as UI Automation
// does for a client (walks from other processes: the e2e_uia_walkers run).

#include <windows.h>
#include <ole2.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "core/wide_string.h"
#include "platform/win32/com_ptr.h"
#include "support/chrome_frame.h"
#include "support/win32_uia_client.h"
#include "ui/access/access_roles.h"
#include "ui/widgets/form_widgets.h"
#include "ui/widgets/interaction.h"
#include "ui/widgets/layout_widgets.h"
#include "ui/widgets/standard_widgets.h"
#include "ui/access/win32/uia_api.h"
#include "ui/access/win32/uia_element.h"
#include "ui/host/window_host.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;
using test::bstr_text;
using test::int_property;
using test::query;
using test::string_property;
using test::UiaNode;
using test::wine_name;
using test::WineNodeApi;
using win32::ComPtr;
using win32::IUiaRangeValueProvider;
using win32::IUiaSelectionItemProvider;
using win32::IUiaValueProvider;
using win32::UiaApi;
using win32::UiaWindowLink;

// frame() closes the window once more than 3000 frames have been drawn, even if the client has not
// finished. A client that never finishes therefore ends the run with report.done still false, and
// the test fails instead of hanging.
constexpr int kFrameLimit = 3000;

// The element's children, first to last, through the fragment navigation.
std::vector<ComPtr<IRawElementProviderFragment>> children_of(IRawElementProviderFragment* parent) {
  std::vector<ComPtr<IRawElementProviderFragment>> out;
  IRawElementProviderFragment* child = nullptr;
  parent->Navigate(NavigateDirection_FirstChild, &child);
  // The 200 cap bounds the walk even if sibling navigation never returns null. The vector takes
  // over the reference that each Navigate call handed out.
  while (child && out.size() < 200) {
    out.emplace_back(child);
    IRawElementProviderFragment* next = nullptr;
    child->Navigate(NavigateDirection_NextSibling, &next);
    child = next;
  }
  return out;
}

// Returns an empty string when the fragment does not expose IRawElementProviderSimple, so callers
// that compare names simply pass over such elements.
std::string name_of(IRawElementProviderFragment* f) {
  ComPtr<IRawElementProviderSimple> simple = query<IRawElementProviderSimple>(f);
  return simple.get() ? string_property(simple.get(), UIA_NamePropertyId) : std::string();
}

// What the client thread saw; checked on the test's thread afterwards.
struct ClientReport {
  std::vector<std::string> probe;  // the Wine functions found and what they answered
  // Holds the raw answer to WM_GETOBJECT. It stays 0 if SendMessageTimeoutW fails or times out,
  // and the test reads 0 as "no provider".
  LRESULT get_object = 0;
  std::vector<std::string> root_children;
  std::vector<std::string> rail_items;
  // rail_selectable and rail_selected count only the rail items that expose SelectionItem.
  // rail_control_type keeps the control type of the last such item.
  int rail_selectable = 0;
  int rail_selected = 0;
  int rail_control_type = 0;
  bool rail_bounds_inside_window = false;
  std::string central_after_select;
  // The -1 starting values tell a value that was never read apart from a real reading.
  double slider_before = -1.0;
  // Each HRESULT starts at the opposite of what the test expects (E_FAIL where S_OK is expected,
  // S_OK where E_INVALIDARG is expected). Only a real call can make the expectation pass.
  HRESULT set_value = E_FAIL;
  HRESULT set_out_of_range = S_OK;
  double slider_after = -1.0;
  double slider_in_tree = -1.0;
  std::string element_at_close_button;
  std::string hex_before;
  // Starts TRUE so that a Value pattern that was never reached fails the expectation of FALSE.
  BOOL hex_read_only = TRUE;
  HRESULT hex_set = E_FAIL;
  std::string hex_after;
  HRESULT set_focus = E_FAIL;
  std::string focus_after_set_focus;
  std::string focus_after_tab;
  std::string focus_after_shift_tab;
  std::string wine_node_name;  // the text field's name read through Wine's client side
  int table_control_type = 0;
  std::vector<std::string> table_rows;   // "control type: name" of each row
  std::vector<std::string> table_cells;  // the same for the first data row's cells
  std::string log_row;                   // the audit log's first row: name
  std::string log_row_id;
  std::string wine_log_row_name;
  bool done = false;
};

struct Shared {
  // The window thread writes this at frame 10 and the client thread reads it, hence the atomic.
  std::atomic<HWND> hwnd{nullptr};
  // Set on the window thread at frame 10, before the client thread is started, so the thread's
  // start orders the write before the client reads it.
  std::shared_ptr<AccessHub> hub;
  std::atomic<bool> client_done{false};
  // The slider widget reads this value and writes it back every frame. It starts at 100, which is
  // the RangeValue the test expects before any set.
  std::atomic<float> slider{100.0f};
  std::string hex = "#F2C14E";  // the window's thread only, until the window closed
  std::atomic<int> frames{0};
  // Copied from the access hub at frame 10. The test expects it to read "UI Automation".
  std::optional<std::string> bridge_name;
};

// Waits until `ok` holds for the latest snapshot (frames keep coming), at most 10 s.
bool wait_for(Shared& s, const std::function<bool(const AccessSnapshot&)>& ok) {
  // 1000 tries of 10 ms give the 10 s bound. On timeout it returns false, and the callers go on
  // with whatever the tree holds, leaving the later expectations to fail.
  for (int i = 0; i < 1000; ++i) {
    // latest() can be empty before the first snapshot has been published.
    if (const auto tree = s.hub->latest(); tree && ok(*tree)) return true;
    std::this_thread::sleep_for(10ms);
  }
  return false;
}

// Returns the first node, in nodes() order, whose label matches exactly, or null if there is none.
const AccessNode* node_named(const AccessSnapshot& t, std::string_view label) {
  for (const AccessNode& n : t.nodes()) {
    if (n.label == label) return &n;
  }
  return nullptr;
}

// False when nothing holds the focus.
bool focus_is(const AccessSnapshot& t, std::string_view label) {
  return t.focused() && t.focused()->label == label;
}

void post_key(HWND hwnd, WPARAM key, bool down) {
  // Key down carries a repeat count of 1. Key up carries 0xC0000001, which is a repeat count of 1
  // with the previous-state and transition bits set, as a real key release has.
  PostMessageW(hwnd, down ? WM_KEYDOWN : WM_KEYUP, key, down ? 1 : static_cast<LPARAM>(0xC0000001));
}

void probe_wine_client(HWND hwnd, ClientReport& r) {
  // GetModuleHandleW does not load the library. It only finds it if this process has already
  // loaded it; otherwise the probe records that and stops.
  HMODULE uia = GetModuleHandleW(L"uiautomationcore.dll");
  if (!uia) {
    r.probe.push_back("uiautomationcore.dll not loaded");
    return;
  }
  // Each export is reported as present or missing. The results are only printed by the test, never
  // asserted.
  for (const char* name :
       {"UiaReturnRawElementProvider", "UiaHostProviderFromHwnd", "UiaRaiseAutomationEvent",
        "UiaRaiseAutomationPropertyChangedEvent", "UiaRaiseStructureChangedEvent",
        "UiaClientsAreListening", "UiaNodeFromHandle", "UiaGetPropertyValue", "UiaNavigate",
        "UiaNodeRelease"}) {
    r.probe.push_back(std::string(name) + (GetProcAddress(uia, name) ? ": exported" : ": missing"));
  }
  using NodeFromHandle = HRESULT(WINAPI*)(HWND, UiaNode*);
  using GetPropertyValue = HRESULT(WINAPI*)(UiaNode, PROPERTYID, VARIANT*);
  using NodeRelease = BOOL(WINAPI*)(UiaNode);
  using Listening = BOOL(WINAPI*)();
  // Each FARPROC goes through void* on its way to its typed function pointer.
  auto from_handle = reinterpret_cast<NodeFromHandle>(
      reinterpret_cast<void*>(GetProcAddress(uia, "UiaNodeFromHandle")));
  auto get_property = reinterpret_cast<GetPropertyValue>(
      reinterpret_cast<void*>(GetProcAddress(uia, "UiaGetPropertyValue")));
  auto release =
      reinterpret_cast<NodeRelease>(reinterpret_cast<void*>(GetProcAddress(uia, "UiaNodeRelease")));
  auto listening = reinterpret_cast<Listening>(
      reinterpret_cast<void*>(GetProcAddress(uia, "UiaClientsAreListening")));
  if (listening)
    r.probe.push_back(std::string("UiaClientsAreListening() = ") +
                      (listening() ? "true" : "false"));
  // Reading a node needs all three functions. Without any one of them, only the export list and
  // the listening answer are reported.
  if (!from_handle || !get_property || !release) return;
  UiaNode node = nullptr;
  const HRESULT hr = from_handle(hwnd, &node);
  r.probe.push_back("UiaNodeFromHandle: hr " + std::to_string(static_cast<long>(hr)));
  if (FAILED(hr) || !node) return;
  for (PROPERTYID id :
       {UIA_AutomationIdPropertyId, UIA_FrameworkIdPropertyId, UIA_NamePropertyId}) {
    // VariantInit comes before the call so that VariantClear is valid even when get_property fails
    // and leaves v untouched.
    VARIANT v;
    VariantInit(&v);
    const HRESULT got = get_property(node, id, &v);
    std::string text = "UiaGetPropertyValue(" + std::to_string(id) + "): hr " +
                       std::to_string(static_cast<long>(got)) + " vt " + std::to_string(v.vt);
    // Only string answers are decoded, with the length taken from SysStringLen rather than from a
    // terminator.
    if (v.vt == VT_BSTR && v.bstrVal) {
      text += " \"" +
              from_wide(reinterpret_cast<const char16_t*>(v.bstrVal), SysStringLen(v.bstrVal)) +
              "\"";
    }
    r.probe.push_back(text);
    VariantClear(&v);
  }
  release(node);
}

// Wine's client side over one of our elements, in this process: a node made from the
// provider and its properties read through UI Automation. (Wine 8's UiaGetPatternProvider
// is an unimplemented stub that ends the process, so no pattern is called this way.)
void probe_wine_node(IRawElementProviderSimple* element, std::vector<std::string>& probe,
                     std::string& name) {
  // load() comes back empty when the functions it needs are absent, and then nothing is recorded.
  const std::optional<WineNodeApi> api = WineNodeApi::load();
  if (!api || !element) return;
  UiaNode node = nullptr;
  const HRESULT made = api->from_provider(element, &node);
  probe.push_back("UiaNodeFromProvider(text field): hr " + std::to_string(static_cast<long>(made)));
  if (FAILED(made) || !node) return;
  for (PROPERTYID id : {UIA_NamePropertyId, UIA_ControlTypePropertyId, UIA_ValueValuePropertyId}) {
    VARIANT v;
    VariantInit(&v);
    const HRESULT got = api->get_property(node, id, &v);
    std::string line = "UiaGetPropertyValue(text field, " + std::to_string(id) + "): hr " +
                       std::to_string(static_cast<long>(got)) + " vt " + std::to_string(v.vt);
    if (v.vt == VT_BSTR) line += " \"" + bstr_text(v.bstrVal) + "\"";
    if (v.vt == VT_I4) line += " " + std::to_string(v.lVal);
    // The name is taken only from a BSTR answer. Otherwise it stays as it was, and the expectation
    // on wine_node_name fails.
    if (id == UIA_NamePropertyId && v.vt == VT_BSTR) name = bstr_text(v.bstrVal);
    probe.push_back(line);
    VariantClear(&v);
  }
  api->release(node);
}

// Formats "control type: name", for example "50020: AA" for a cell in the test. Returns an empty
// string for a fragment without IRawElementProviderSimple.
std::string typed_name(IRawElementProviderFragment* f) {
  ComPtr<IRawElementProviderSimple> simple = query<IRawElementProviderSimple>(f);
  if (!simple.get()) return {};
  return std::to_string(int_property(simple.get(), UIA_ControlTypePropertyId)) + ": " + name_of(f);
}

// The table drawn beside the panels and the audit log's first row on HOME.
void read_table_and_log(IRawElementProviderFragment* table, IRawElementProviderFragment* home,
                        ClientReport& r) {
  if (table) {
    ComPtr<IRawElementProviderSimple> simple = query<IRawElementProviderSimple>(table);
    r.table_control_type = int_property(simple.get(), UIA_ControlTypePropertyId);
    // Every child of the table is recorded as a row. rows[0] is the header row, so the cells are
    // read from rows[1], the first data row.
    const std::vector<ComPtr<IRawElementProviderFragment>> rows = children_of(table);
    for (const auto& row : rows) r.table_rows.push_back(typed_name(row.get()));
    // A table with only a header row yields no cells.
    if (rows.size() > 1) {
      for (const auto& cell : children_of(rows[1].get()))
        r.table_cells.push_back(typed_name(cell.get()));
    }
  }
  if (!home) return;
  for (const auto& card : children_of(home)) {
    // Only the card with this exact name is searched. Its first child whose name contains " [" is
    // taken as the first log entry.
    if (name_of(card.get()) != "WATCHDOG & SAFETY AUDIT LOG") continue;
    for (const auto& row : children_of(card.get())) {
      const std::string name = name_of(row.get());
      if (name.find(" [") == std::string::npos) continue;  // the badge
      // The first matching row wins. Its name, its automation id and the name Wine's client side
      // reads for it are recorded, and the search ends.
      r.log_row = name;
      ComPtr<IRawElementProviderSimple> simple = query<IRawElementProviderSimple>(row.get());
      r.log_row_id = string_property(simple.get(), UIA_AutomationIdPropertyId);
      r.wine_log_row_name = wine_name(simple.get());
      return;
    }
  }
}

void run_client(Shared& s, ClientReport& r) {
  // The client thread joins the multithreaded apartment before it touches any COM interface.
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  const HWND hwnd = s.hwnd.load();
  DWORD_PTR answer = 0;
  // SMTO_BLOCK with a 5000 ms limit bounds how long this thread waits for the window thread to
  // answer.
  if (SendMessageTimeoutW(hwnd, WM_GETOBJECT, 0, static_cast<LPARAM>(win32::kUiaRootObjectId),
                          SMTO_BLOCK, 5000, &answer)) {
    r.get_object = static_cast<LRESULT>(answer);
  }
  probe_wine_client(hwnd, r);

  // The same elements the bridge hands to UI Automation.
  auto link = std::make_shared<UiaWindowLink>();
  link->api = UiaApi::load();
  link->hwnd = hwnd;
  link->hub = s.hub;
  // The element made with id 0 is used as the root. Its Fragment and FragmentRoot interfaces serve
  // as the walk's starting point and its focus and hit-test queries.
  ComPtr<IRawElementProviderSimple> root_simple(win32::make_uia_element(link, 0));
  ComPtr<IRawElementProviderFragment> root = query<IRawElementProviderFragment>(root_simple.get());
  ComPtr<IRawElementProviderFragmentRoot> root_fragment =
      query<IRawElementProviderFragmentRoot>(root_simple.get());
  // Without both root interfaces the walk ends here, report.done stays false, and the test's
  // ASSERT on done fails.
  if (!root.get() || !root_fragment.get()) return;

  std::vector<ComPtr<IRawElementProviderFragment>> top = children_of(root.get());
  IRawElementProviderFragment* rail = nullptr;
  IRawElementProviderFragment* slider = nullptr;
  IRawElementProviderFragment* hex_field = nullptr;
  IRawElementProviderFragment* table = nullptr;
  IRawElementProviderFragment* home = nullptr;
  // Names are matched exactly, and a later child with the same name replaces an earlier one. The
  // raw pointers are borrowed from `top`, which lives until the function returns.
  for (const auto& child : top) {
    r.root_children.push_back(name_of(child.get()));
    if (r.root_children.back() == "Navigation") rail = child.get();
    if (r.root_children.back() == "HOME") home = child.get();
    if (r.root_children.back() == "Audit sample") table = child.get();
    if (r.root_children.back() == "UI Scale (%)") slider = child.get();
    if (r.root_children.back() == "Focus Ring hex") hex_field = child.get();
  }

  read_table_and_log(table, home, r);

  // The window rectangle in screen coordinates, against which each rail item's bounds are checked.
  RECT window_rect{};
  GetWindowRect(hwnd, &window_rect);
  IRawElementProviderFragment* control_row = nullptr;
  ComPtr<IRawElementProviderFragment> engine_row;
  if (rail) {
    for (const auto& item : children_of(rail)) {
      ComPtr<IRawElementProviderSimple> simple = query<IRawElementProviderSimple>(item.get());
      IUnknown* pattern = nullptr;
      // GetPatternProvider hands back an owned IUnknown or null, and pattern_ref releases it.
      // Items without SelectionItem are skipped and not counted.
      simple->GetPatternProvider(uia_id::kSelectionItemPattern, &pattern);
      ComPtr<IUnknown> pattern_ref(pattern);
      ComPtr<IUiaSelectionItemProvider> selection = query<IUiaSelectionItemProvider>(pattern);
      if (!selection.get()) continue;
      ++r.rail_selectable;
      r.rail_items.push_back(name_of(item.get()));
      r.rail_control_type = int_property(simple.get(), UIA_ControlTypePropertyId);
      BOOL selected = FALSE;
      selection->get_IsSelected(&selected);
      if (selected) ++r.rail_selected;
      UiaRect bounds{};
      item->get_BoundingRectangle(&bounds);
      // This is overwritten for each item, so only the last selectable item's bounds decide it.
      // The bottom edge is not checked.
      r.rail_bounds_inside_window =
          bounds.width > 0 && bounds.height > 0 && bounds.left >= window_rect.left &&
          bounds.top >= window_rect.top && bounds.left + bounds.width <= window_rect.right;
      if (r.rail_items.back() == "Undervolt & V/F") {
        // The extra reference keeps the item alive after the temporary vector from children_of is
        // destroyed at the end of the loop. It is later taken over by `row` or by engine_row.
        item->AddRef();
        control_row = item.get();
      }
      if (r.rail_items.back() == "Adaptive Engine") {
        item->AddRef();
        engine_row.reset(item.get());
      }
    }
  }
  if (control_row) {
    ComPtr<IRawElementProviderFragment> row(control_row);
    ComPtr<IUiaSelectionItemProvider> selection = query<IUiaSelectionItemProvider>(control_row);
    if (selection.get()) selection->Select();
    const AccessId central = access_id_from_name("corvane_central_panel");
    // The result of the wait is ignored. If the page never changes, the re-read below still finds
    // HOME, and the expectation of CONTROL fails.
    wait_for(s, [&](const AccessSnapshot& t) {
      return t.find(central) && t.find(central)->label == "CONTROL";
    });
    for (const auto& child : children_of(root.get())) {
      const std::string name = name_of(child.get());
      if (name == "CONTROL" || name == "HOME") r.central_after_select = name;
    }
  }

  if (slider) {
    // The RangeValue interface is queried from the fragment itself, not obtained through
    // GetPatternProvider.
    ComPtr<IUiaRangeValueProvider> range = query<IUiaRangeValueProvider>(slider);
    if (range.get()) {
      range->get_Value(&r.slider_before);
      // 125 lies inside the slider's 85 to 150 range declared in UiaTestApp. 400 lies above it, so
      // the test expects E_INVALIDARG, and the value must stay 125.
      r.set_value = range->SetValue(125.0);
      r.set_out_of_range = range->SetValue(400.0);
      const auto id_of_slider = [&](const AccessSnapshot& t) -> const AccessNode* {
        for (const AccessNode& n : t.nodes()) {
          if (n.label == "UI Scale (%)") return &n;
        }
        return nullptr;
      };
      // Waits until a frame has drawn the slider with the value the client set, so the snapshot,
      // get_Value and s_.slider all read 125 afterwards.
      wait_for(s, [&](const AccessSnapshot& t) {
        const AccessNode* n = id_of_slider(t);
        return n && n->numeric_value == std::optional<double>(125.0);
      });
      range->get_Value(&r.slider_after);
      if (const auto t = s.hub->latest()) {
        if (const AccessNode* n = id_of_slider(*t))
          r.slider_in_tree = n->numeric_value.value_or(-1.0);
      }
    }
  }

  // The Value pattern of a text field (a hex field as the Appearance view draws one).
  if (hex_field) {
    ComPtr<IRawElementProviderSimple> simple = query<IRawElementProviderSimple>(hex_field);
    IUnknown* pattern = nullptr;
    // A failed query leaves `pattern` null, and then query gives an empty ComPtr and the block is
    // skipped.
    if (simple.get()) simple->GetPatternProvider(uia_id::kValuePattern, &pattern);
    ComPtr<IUnknown> pattern_ref(pattern);
    ComPtr<IUiaValueProvider> value = query<IUiaValueProvider>(pattern);
    if (value.get()) {
      BSTR text = nullptr;
      value->get_Value(&text);
      r.hex_before = bstr_text(text);
      SysFreeString(text);
      value->get_IsReadOnly(&r.hex_read_only);
      // The next frame's text_field stores the new text in s_.hex, which the test checks after the
      // window has closed.
      r.hex_set = value->SetValue(L"#1A2B3C");
      wait_for(s, [&](const AccessSnapshot& t) {
        const AccessNode* n = node_named(t, "Focus Ring hex");
        return n && n->value == "#1A2B3C";
      });
      // `text` is reset before reuse, so a get_Value that writes nothing cannot leave the freed
      // string behind.
      text = nullptr;
      value->get_Value(&text);
      r.hex_after = bstr_text(text);
      SysFreeString(text);
    }
  }

  // A client's SetFocus, then Tab and Shift+Tab as the window procedure receives them.
  if (engine_row.get()) {
    // After SetFocus, the root's GetFocus is expected to name the same element once a frame has
    // applied the change.
    r.set_focus = engine_row->SetFocus();
    wait_for(s, [&](const AccessSnapshot& t) { return focus_is(t, "Adaptive Engine"); });
    IRawElementProviderFragment* focus = nullptr;
    root_fragment->GetFocus(&focus);
    ComPtr<IRawElementProviderFragment> focus_ref(focus);
    if (focus) r.focus_after_set_focus = name_of(focus);

    // Tab is posted as a down and an up, which the window thread handles later. The wait ends once
    // the focus has left "Adaptive Engine", and the test expects the next rail item, "Theme &
    // Pattern".
    post_key(hwnd, VK_TAB, true);
    post_key(hwnd, VK_TAB, false);
    if (wait_for(s, [&](const AccessSnapshot& t) { return !focus_is(t, "Adaptive Engine"); })) {
      if (const auto t = s.hub->latest(); t && t->focused())
        r.focus_after_tab = t->focused()->label;
    }
    // Shift goes down before Tab and up after it, in posting order, so the window handles the Tab
    // as Shift+Tab. focus_after_shift_tab is set only if the focus comes back.
    post_key(hwnd, VK_SHIFT, true);
    post_key(hwnd, VK_TAB, true);
    post_key(hwnd, VK_TAB, false);
    post_key(hwnd, VK_SHIFT, false);
    if (wait_for(s, [&](const AccessSnapshot& t) { return focus_is(t, "Adaptive Engine"); }))
      r.focus_after_shift_tab = "Adaptive Engine";
  }

  // The close button's centre on the screen, from its own bounds.
  if (const auto t = s.hub->latest()) {
    for (const AccessNode& n : t->nodes()) {
      if (n.label != "Close window") continue;
      POINT origin{0, 0};
      ClientToScreen(hwnd, &origin);
      // The node's bounds are in points. The screen point is the client origin plus the centre
      // times pixels_per_point: for example, origin (0, 0), centre (1160, 16) and a scale of 1.25
      // give (1450, 20).
      const double k = t->pixels_per_point();
      IRawElementProviderFragment* hit = nullptr;
      root_fragment->ElementProviderFromPoint(origin.x + n.bounds.center().x * k,
                                              origin.y + n.bounds.center().y * k, &hit);
      ComPtr<IRawElementProviderFragment> hit_ref(hit);
      // If several nodes are labelled "Close window", the last one decides the result.
      if (hit) r.element_at_close_button = name_of(hit);
    }
  }
  // Last: UI Automation's own client functions over the text field, where Wine has them.
  if (hex_field) {
    ComPtr<IRawElementProviderSimple> simple = query<IRawElementProviderSimple>(hex_field);
    probe_wine_node(simple.get(), r.probe, r.wine_node_name);
  }
  // done is set only after every step has run. The early return above leaves it false.
  r.done = true;
  CoUninitialize();
}

class UiaTestApp final : public WindowApp {
 public:
  UiaTestApp(Shared& shared, ClientReport& report) : s_(shared), report_(report) {
    // The chrome frame calls this every frame to draw a slider, a text field and a three-column
    // table beside the panels.
    chrome_.extra = [this](const UiContext& ui) {
      const Rect rect = allocate_rect({200.0f, 20.0f});
      // The value goes to slider_in_rect by reference and is stored back afterwards, so a change
      // made through RangeValue stays in s_.slider.
      float value = s_.slider.load();
      slider_in_rect(ui, rect, widget_id("uia_test_slider"), value,
                     SliderRange{85.0f, 150.0f, 5.0f}, "UI Scale (%)",
                     std::to_string(static_cast<int>(value)));
      s_.slider = value;
      TextFieldOptions options;
      options.width = 120.0f;
      // s_.hex is passed by reference, so text set through the Value pattern ends up there.
      text_field(ui, "Focus Ring hex", s_.hex, options);
      // A table as the views draw one.
      StripedGrid grid(ui, "uia_test_grid", "Audit sample", 3);
      for (const char* heading : {"PAIR", "RATIO", "GRADE"})
        grid.header(heading, mono(10.0f), Rgba{255, 255, 255, 255});
      for (const char* text : {"CPU Channel / Surface", "6.09:1", "AA"})
        grid.cell(text, mono(12.5f), Rgba{255, 255, 255, 255});
    };
    // The entry is pushed to the front so that it becomes the audit log's first row, "14:03:58
    // [WATCHDOG] Probe passed at -35 mV".
    chrome_.snapshot.events.push_front(
        EventLogEntry{"14:03:58", "WATCHDOG", "Probe passed at -35 mV", false});
  }
  ~UiaTestApp() override {
    // The client thread uses s_ and report_, which are references into the test, so the thread is
    // joined before the app goes away.
    if (client_.joinable()) client_.join();
  }

  void frame(WindowContext& w) override {
    const int n = ++s_.frames;
    // A repaint is requested every frame so that snapshots keep coming while the client waits on
    // them.
    w.request_repaint();
    chrome_.draw(w);
    // At frame 10 the hub and the window handle are stored before the thread starts, so the client
    // finds them set.
    if (n == 10) {
      if (const auto name = w.access_hub().bridge_name()) s_.bridge_name = std::string(*name);
      s_.hub = w.shared_access_hub();
      s_.hwnd = reinterpret_cast<HWND>(*w.native_handle());
      client_ = std::thread([this] {
        run_client(s_, report_);
        s_.client_done = true;
      });
    }
    // The window closes once the client has finished, or past the frame limit.
    if (s_.client_done || n > kFrameLimit) w.commands().close();
  }

 private:
  // Refers to the test's locals, which outlive run_window.
  Shared& s_;
  ClientReport& report_;
  test::ChromeFrame chrome_;
  std::thread client_;
};

TEST(UiaProvider, ClientWalksTheWindowAndActsThroughIt) {
  WindowOptions options;
  options.title = "Corvane — UI Automation test";
  options.app_name = "CorvaneUiaTest";
  options.inner_size = {1180.0f, 740.0f};
  options.decorations = false;
  Shared shared;
  ClientReport report;
  const Status run = run_window(
      options, [&](WindowContext&) { return std::make_unique<UiaTestApp>(shared, report); });
  ASSERT_TRUE(run.ok()) << run.error();
  // The probe lines are printed before the asserts, so they show even when the test fails.
  for (const std::string& line : report.probe) std::cout << "[probe] " << line << "\n";
  ASSERT_TRUE(report.done) << "the client did not finish in " << shared.frames.load() << " frames";

  EXPECT_EQ(shared.bridge_name, std::optional<std::string>("UI Automation"));
  EXPECT_NE(report.get_object, 0) << "WM_GETOBJECT was not answered with a provider";

  // Only the first four root children have a fixed order. The table, the slider and the text field
  // follow them.
  ASSERT_GE(report.root_children.size(), 4u);
  EXPECT_EQ(
      std::vector<std::string>(report.root_children.begin(), report.root_children.begin() + 4),
      (std::vector<std::string>{"Title bar", "Navigation", "HOME", "Status"}));

  EXPECT_EQ(report.rail_selectable, 5);
  EXPECT_EQ(report.rail_items,
            (std::vector<std::string>{"Telemetry & Overview", "Undervolt & V/F", "Adaptive Engine",
                                      "Theme & Pattern", "System & Safety"}));
  EXPECT_EQ(report.rail_selected, 1);
  EXPECT_EQ(report.rail_control_type, uia_id::kTabItem);
  EXPECT_TRUE(report.rail_bounds_inside_window);
  EXPECT_EQ(report.central_after_select, "CONTROL");

  EXPECT_DOUBLE_EQ(report.slider_before, 100.0);
  EXPECT_EQ(report.set_value, S_OK);
  EXPECT_EQ(report.set_out_of_range, E_INVALIDARG);
  EXPECT_DOUBLE_EQ(report.slider_in_tree, 125.0);
  EXPECT_DOUBLE_EQ(report.slider_after, 125.0);
  // Read after the window has closed, which shows that the value the client set reached the
  // widget's own state.
  EXPECT_FLOAT_EQ(shared.slider.load(), 125.0f);

  EXPECT_EQ(report.element_at_close_button, "Close window");

  EXPECT_EQ(report.hex_before, "#F2C14E");
  EXPECT_EQ(report.hex_read_only, FALSE);
  EXPECT_EQ(report.hex_set, S_OK);
  EXPECT_EQ(report.hex_after, "#1A2B3C");
  // The same check for the text field: the client's text is what the widget's string holds after
  // the last frame.
  EXPECT_EQ(shared.hex, "#1A2B3C");
  // Wine's client side reads our element's name through a node of its own.
  EXPECT_EQ(report.wine_node_name, "Focus Ring hex");

  EXPECT_EQ(report.table_control_type, uia_id::kTable);
  EXPECT_EQ(report.table_rows,
            (std::vector<std::string>{"50034: PAIR, RATIO, GRADE",
                                      "50029: CPU Channel / Surface, RATIO 6.09:1, GRADE AA"}));
  EXPECT_EQ(report.table_cells, (std::vector<std::string>{"50020: CPU Channel / Surface",
                                                          "50020: 6.09:1", "50020: AA"}));
  EXPECT_EQ(report.log_row, "14:03:58 [WATCHDOG] Probe passed at -35 mV");
  EXPECT_FALSE(report.log_row_id.empty());
  // The name Wine's client side reads must match the provider's own name for the row.
  EXPECT_EQ(report.wine_log_row_name, report.log_row);

  EXPECT_EQ(report.set_focus, S_OK);
  EXPECT_EQ(report.focus_after_set_focus, "Adaptive Engine");
  // Tab from "Adaptive Engine" is expected to land on the next rail item in the order the rail
  // lists them.
  EXPECT_EQ(report.focus_after_tab, "Theme & Pattern");
  EXPECT_EQ(report.focus_after_shift_tab, "Adaptive Engine");
}

}  // namespace
}  // namespace corvane
