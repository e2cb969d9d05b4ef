// The user's named objects under Wine: which objects found in place are taken for the
// user's own, by their owner and mandatory label, and what the private namespace's
// boundary and descriptor are made with (through a recording stand-in for the namespace
// functions, which Wine lacks).

#include "startup/win32/user_objects.h"

#include <gtest/gtest.h>
#include <sddl.h>

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/win32/process_token.h"
#include "startup/named_object_trust.h"
#include "support/win32_sddl_objects.h"

namespace corvane {
namespace {

// Each name sits in the Global namespace and carries the process id and the case number. For
// example, process 4242 and case 3 of "Found" give Global\Corvane_UserObjectsTest_Found_4242_3.
// Runs of the test and cases within one run therefore never meet each other's objects.
std::wstring unique_name(const wchar_t* what, int i) {
  return std::wstring(L"Global\\Corvane_UserObjectsTest_") + what + L"_" +
         std::to_wstring(GetCurrentProcessId()) + L"_" + std::to_wstring(i);
}

// Elevated (as under Wine), made with an explicit label the system keeps; the table is
// the one of found_object_accepted, read from real objects.
TEST(UserObjects, AnObjectFoundInPlaceIsTakenByItsOwnerAndLabel) {
  // Only an elevated token can put a High or System label on an object, so the table below cannot
  // be built without elevation.
  if (!win32::process_is_elevated()) GTEST_SKIP() << "labels above Medium need elevation";
  const std::wstring user = win32::current_user_sid_text();
  ASSERT_FALSE(user.empty());
  // `own` is owned by the current user, with a protected DACL that grants only that user full
  // access. `admins` is owned by Administrators, with a DACL open to everyone.
  const std::wstring own = L"O:" + user + L"D:P(A;;GA;;;" + user + L")";
  const std::wstring admins = L"O:BAD:(A;;GA;;;WD)";
  struct Case {
    const char* what;
    std::wstring sddl;
    bool taken_as_user;
    bool taken_elevated;
  };
  // The owner alone decides the user's trust: every object owned by the user is taken, whatever
  // its label. Elevated trust also needs a High or System label. No label, Medium or Low leaves
  // the object foreign to an elevated caller, as does an Administrators owner.
  const Case cases[] = {
      {"the user's, High", own + L"S:(ML;;NW;;;HI)", true, true},
      {"the user's, System", own + L"S:(ML;;NW;;;SI)", true, true},
      {"the user's, no label", own, true, false},
      {"the user's, Medium", own + L"S:(ML;;NW;;;ME)", true, false},
      {"the user's, Low", own + L"S:(ML;;NW;;;LW)", true, false},
      {"Administrators', High", admins + L"S:(ML;;NW;;;HI)", false, true},
      {"Administrators', no label", admins, false, false},
  };
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::wstring name = unique_name(L"Found", ++i);
    // `first` keeps the object alive through both trust passes. If it closed, the name would
    // vanish and create_user_event would make a fresh object instead of judging the one in place.
    win32::UniqueHandle first = test::event_with(c.sddl, name);
    ASSERT_TRUE(first);
    for (const ObjectTrust trust : {ObjectTrust::User, ObjectTrust::Elevated}) {
      const bool taken = trust == ObjectTrust::User ? c.taken_as_user : c.taken_elevated;
      SCOPED_TRACE(trust == ObjectTrust::User ? "as the user's" : "elevated");
      win32::NamedObject made = win32::create_user_event(name.c_str(), false, trust);
      if (taken) {
        ASSERT_TRUE(std::holds_alternative<win32::CreatedObject>(made));
        // `existed` shows the call adopted the object already under that name rather than making
        // its own.
        EXPECT_TRUE(std::get<win32::CreatedObject>(made).existed);
      } else {
        EXPECT_TRUE(std::holds_alternative<win32::ForeignObject>(made));
      }
      // Opening must agree with creating: a handle comes back exactly for the objects that
      // creation takes.
      EXPECT_EQ(static_cast<bool>(win32::open_user_event(name.c_str(), trust)), taken);
    }
  }
}

// What the stand-in namespace functions were given.
struct NamespaceRecord {
  // SIDs given to the boundary, in call order; the boundary's integrity labels are kept the same
  // way in `labels`.
  std::vector<std::wstring> sids;
  std::vector<std::wstring> labels;
  int namespaces_made = 0;
  int namespaces_opened = 0;
  std::optional<std::wstring> namespace_label;  // the SDDL of the namespace's label
  // Counts creations minus deletions, so a nonzero value after a case means a boundary was made
  // and never deleted.
  int boundaries_left = 0;                      // made and not deleted
};
NamespaceRecord record;

// Yields "?" when conversion fails, so a bad SID shows up as a mismatch in the comparisons instead
// of an empty string.
std::wstring sid_text(PSID sid) {
  LPWSTR text = nullptr;
  if (!ConvertSidToStringSidW(sid, &text)) return L"?";
  std::wstring out(text);
  LocalFree(text);
  return out;
}

HANDLE WINAPI fake_create_boundary(LPCWSTR, ULONG) {
  ++record.boundaries_left;
  return reinterpret_cast<HANDLE>(0x1000);
}
BOOL WINAPI fake_add_sid(HANDLE*, PSID sid) {
  record.sids.push_back(sid_text(sid));
  return TRUE;
}
BOOL WINAPI fake_add_label(HANDLE*, PSID sid) {
  record.labels.push_back(sid_text(sid));
  return TRUE;
}
VOID WINAPI fake_delete_boundary(HANDLE) { --record.boundaries_left; }
// The RID of the mandatory label in the descriptor's SACL, and whether it forbids writing
// up, as "<rid> NW" or "<rid>"; none without a label.
std::optional<std::wstring> label_of(PSECURITY_DESCRIPTOR descriptor) {
  BOOL present = FALSE;
  BOOL defaulted = FALSE;
  PACL sacl = nullptr;
  if (!GetSecurityDescriptorSacl(descriptor, &present, &sacl, &defaulted) || !present || !sacl)
    return std::nullopt;
  for (DWORD i = 0; i < sacl->AceCount; ++i) {
    void* ace = nullptr;
    if (!GetAce(sacl, i, &ace)) continue;
    if (static_cast<ACE_HEADER*>(ace)->AceType != SYSTEM_MANDATORY_LABEL_ACE_TYPE) continue;
    auto* label = static_cast<SYSTEM_MANDATORY_LABEL_ACE*>(ace);
    // SidStart is the first DWORD of the SID stored inline in the ACE, so its address is the SID
    // itself. A High label with no-write-up reads "S-1-16-12288 NW".
    std::wstring text = sid_text(reinterpret_cast<PSID>(&label->SidStart));
    if (label->Mask & SYSTEM_MANDATORY_LABEL_NO_WRITE_UP) text += L" NW";
    return text;
  }
  return std::nullopt;
}

HANDLE WINAPI fake_create_namespace(LPSECURITY_ATTRIBUTES attributes, LPVOID, LPCWSTR) {
  ++record.namespaces_made;
  if (attributes && attributes->lpSecurityDescriptor)
    record.namespace_label = label_of(attributes->lpSecurityDescriptor);
  return reinterpret_cast<HANDLE>(0x2000);
}
HANDLE WINAPI fake_open_namespace(LPVOID, LPCWSTR) {
  ++record.namespaces_opened;
  return reinterpret_cast<HANDLE>(0x2000);
}
BOOLEAN WINAPI fake_close_namespace(HANDLE, ULONG) { return TRUE; }

TEST(UserObjects, AnElevatedNamespaceRequiresTheHighLabelAndIsLabelledHigh) {
  const std::wstring user = win32::current_user_sid_text();
  ASSERT_FALSE(user.empty());
  win32::NamespaceApi api;
  api.create_boundary = fake_create_boundary;
  api.add_sid = fake_add_sid;
  api.add_integrity_label = fake_add_label;
  api.delete_boundary = fake_delete_boundary;
  api.create_namespace = fake_create_namespace;
  api.open_namespace = fake_open_namespace;
  api.close_namespace = fake_close_namespace;
  // This copy models a system that lacks the function for adding an integrity label to a boundary.
  win32::NamespaceApi without_label = api;
  without_label.add_integrity_label = nullptr;

  struct Case {
    const char* what;
    ObjectTrust trust;
    const win32::NamespaceApi* functions;
    bool has_namespace;
    std::vector<std::wstring> labels;
  };
  // For the user's trust, the boundary gets only the user's SID and the namespace carries no
  // label. For elevated trust, the boundary also gets the High label and the namespace is labelled
  // High with no-write-up. Without the label function, elevated trust makes no namespace at all,
  // while the user's trust is unaffected.
  const Case cases[] = {
      {"as the user's", ObjectTrust::User, &api, true, {}},
      {"elevated", ObjectTrust::Elevated, &api, true, {L"S-1-16-12288"}},
      // Never a namespace without the label: the Global names (and their label) instead.
      {"elevated, no label function", ObjectTrust::Elevated, &without_label, false, {}},
      {"as the user's, no label function", ObjectTrust::User, &without_label, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    record = NamespaceRecord{};
    {
      // The inner braces destroy each namespace before the counts after them are read, so
      // boundaries_left covers its teardown too.
      const win32::UserNamespace made = win32::UserNamespace::create(c.trust, *c.functions);
      EXPECT_EQ(made.name_of(L"x").has_value(), c.has_namespace);
    }
    EXPECT_EQ(record.namespaces_made, c.has_namespace ? 1 : 0);
    if (c.has_namespace) {
      EXPECT_EQ(record.sids, std::vector<std::wstring>{user});
      EXPECT_EQ(record.labels, c.labels);
      EXPECT_EQ(record.namespace_label, c.trust == ObjectTrust::Elevated
                                            ? std::optional<std::wstring>(L"S-1-16-12288 NW")
                                            : std::nullopt);
    }
    {
      // Opening builds its own boundary from the same SID and labels, which is why `labels` holds
      // each entry twice by the end.
      const win32::UserNamespace opened = win32::UserNamespace::open(c.trust, *c.functions);
      EXPECT_EQ(opened.name_of(L"x").has_value(), c.has_namespace);
    }
    EXPECT_EQ(record.namespaces_opened, c.has_namespace ? 1 : 0);
    EXPECT_EQ(record.boundaries_left, 0);
    if (c.has_namespace) {
      EXPECT_EQ(record.labels.size(), 2 * c.labels.size());
    }
  }
}

}  // namespace
}  // namespace corvane
