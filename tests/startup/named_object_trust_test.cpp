// What an instance's request events are made with, and which objects found in place under
// their names are taken for its own, when it runs elevated and when it does not.

#include "startup/named_object_trust.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

namespace corvane {
namespace {

TEST(NamedObjectTrust, OnlyAnElevatedProcessLabelsItsObjectsAndBoundaryHigh) {
  constexpr std::string_view kSid = "S-1-5-21-1-2-3-1001";
  struct Case {
    bool elevated;
    std::string_view sid;
    std::string_view sddl;
    std::optional<std::string_view> boundary_label;
  };
  const Case cases[] = {
      {false, kSid, "O:S-1-5-21-1-2-3-1001D:P(A;;GA;;;S-1-5-21-1-2-3-1001)", std::nullopt},
      {true, kSid, "O:S-1-5-21-1-2-3-1001D:P(A;;GA;;;S-1-5-21-1-2-3-1001)S:(ML;;NW;;;HI)",
       "S-1-16-12288"},
      // The token's user unknown: default security, but never an elevated object unlabelled.
      {false, "", "", std::nullopt},
      {true, "", "S:(ML;;NW;;;HI)", "S-1-16-12288"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.elevated ? "elevated, sid " : "not elevated, sid ") +
                 std::string(c.sid));
    const ObjectTrust trust = request_object_trust(c.elevated);
    EXPECT_EQ(named_object_sddl(c.sid, trust), c.sddl);
    EXPECT_EQ(boundary_integrity_sid(trust), c.boundary_label);
  }
}

TEST(NamedObjectTrust, AnElevatedProcessTakesOnlyHighLabelledObjectsOfTheUserOrAdministrators) {
  struct Case {
    const char* what;
    FoundObject found;
    bool taken_unelevated;
    bool taken_elevated;
  };
  const Case cases[] = {
      // What a process of the user without elevation makes: no label, or Medium, or Low.
      {"the user's, no label", {FoundOwner::User, kMediumIntegrityRid}, true, false},
      {"the user's, Low", {FoundOwner::User, kLowIntegrityRid}, true, false},
      {"the user's, just below High", {FoundOwner::User, kHighIntegrityRid - 1}, true, false},
      // What an elevated process makes, with its owner set to the user or left as it is.
      {"the user's, High", {FoundOwner::User, kHighIntegrityRid}, true, true},
      {"the user's, System", {FoundOwner::User, kSystemIntegrityRid}, true, true},
      {"Administrators', High", {FoundOwner::Administrators, kHighIntegrityRid}, false, true},
      {"Administrators', no label",
       {FoundOwner::Administrators, kMediumIntegrityRid},
       false,
       false},
      // Another user's, whatever its label.
      {"another user's, no label", {FoundOwner::Other, kMediumIntegrityRid}, false, false},
      {"another user's, High", {FoundOwner::Other, kHighIntegrityRid}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(found_object_accepted(c.found, request_object_trust(false)), c.taken_unelevated);
    EXPECT_EQ(found_object_accepted(c.found, request_object_trust(true)), c.taken_elevated);
  }
}

}  // namespace
}  // namespace corvane
