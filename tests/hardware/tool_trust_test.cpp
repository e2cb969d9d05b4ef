/*
 * Checks the three tests this code applies to a chain of security records that runs from an
 * executable up to its drive root. admin_only_problem refuses any object that an account outside
 * Administrators, SYSTEM or TrustedInstaller may change or own. chain_problem refuses a chain
 * whose resolved paths are not the named path and each folder above it. moved_problem refuses a
 * chain whose pinned objects were renamed after they were opened. Each check returns std::nullopt
 * to accept and otherwise an exact English message, which the tables compare word for word, and
 * every case starts from a fresh chain built by program_files_chain.
 */
#include "hardware/tool_trust.h"

#include <gtest/gtest.h>

#include <functional>

#include "support/hardware/fake_security_query.h"

namespace corvane {
namespace {

using test::FakeSecurityQuery;
using namespace access_right;

// One table row: a label printed on failure, an edit applied to a fresh chain, and the exact
// message expected, or std::nullopt when the edited chain must pass.
struct TrustCase {
  const char* name;
  std::function<void(std::vector<ObjectSecurity>&)> change;
  std::optional<std::string> problem;  // none: accepted
};

// C:\Tools\ryzenadj\ryzenadj.exe: [0] the file, [1] its folder, [2] C:\Tools, [3] C:\.
std::vector<ObjectSecurity> program_files_chain() {
  // The chain is built in file-to-root order, which the index-based edits in the tables rely on;
  // the file is the only entry built with false as the second argument.
  return {FakeSecurityQuery::admin_only("C:\\Tools\\ryzenadj\\ryzenadj.exe", false),
          FakeSecurityQuery::admin_only("C:\\Tools\\ryzenadj", true),
          FakeSecurityQuery::admin_only("C:\\Tools", true),
          FakeSecurityQuery::admin_only("C:\\", true)};
}

// Appends an entry for TrusteeKind::Other, the kind the owner message calls an account other than
// Administrators, SYSTEM or TrustedInstaller; the third field true makes it an allow entry (the
// deny row below passes false), and inherit_only marks an entry that reaches only new children.
void allow(ObjectSecurity& object, std::uint32_t rights, bool inherit_only = false) {
  object.entries->push_back({TrusteeKind::Other, rights, true, inherit_only});
}

// Shared middle of every rights message; each row puts the object's path before it and the
// offending rights after it.
const std::string kUsersChange = " can be changed by an account other than the administrators";

// The accepted rows show which grants are tolerated and where: append on the root, adding files on
// an upper folder, inherit-only entries, deny entries and the administrators' own entries.
TEST(ToolTrust, OnlyAChainThatAdministratorsAloneCanChangeIsAccepted) {
  // In the 0x1301BF row only 0x10006 is reported, because the write (0x2), append (0x4) and delete
  // (0x10000) bits are the only bits in that mask that the single-right rows refuse on the file;
  // the message lists offending bits, not the whole grant. Likewise on C:\Tools, kDeleteChild |
  // kWriteData reports only 0x40, since adding files to an upper folder is tolerated.
  const std::vector<TrustCase> cases{
      {"admin only", [](auto&) {}, std::nullopt},
      {"owned by SYSTEM and TrustedInstaller",
       [](auto& c) {
         // Both owner kinds are accepted, on the file and on the root alike.
         c[0].owner = TrusteeKind::TrustedInstaller;
         c[3].owner = TrusteeKind::LocalSystem;
       },
       std::nullopt},
      {"the root lets users add folders (as every C:\\ does)",
       [](auto& c) { allow(c[3], kAppendData); }, std::nullopt},
      {"an upper folder lets users add files", [](auto& c) { allow(c[2], kWriteData); },
       std::nullopt},
      {"users may change what new children get (inherit only)",
       [](auto& c) { allow(c[1], kGenericAll, true); }, std::nullopt},
      {"a deny entry for users changes nothing",
       [](auto& c) {
         // The third field false makes this a deny entry, which grants nothing, so it never causes
         // a refusal.
         c[0].entries->push_back({TrusteeKind::Other, kWriteData, false, false});
       },
       std::nullopt},
      {"administrators may do anything",
       [](auto& c) {
         // An entry for Administrators is not refused for its rights, even kGenericAll.
         c[0].entries->push_back({TrusteeKind::Administrators, kGenericAll});
       },
       std::nullopt},
      {"users may write the file", [](auto& c) { allow(c[0], kWriteData); },
       "C:\\Tools\\ryzenadj\\ryzenadj.exe" + kUsersChange + " (rights 0x2)"},
      {"users may append to the file", [](auto& c) { allow(c[0], kAppendData); },
       "C:\\Tools\\ryzenadj\\ryzenadj.exe" + kUsersChange + " (rights 0x4)"},
      {"users may delete the file", [](auto& c) { allow(c[0], kDelete); },
       "C:\\Tools\\ryzenadj\\ryzenadj.exe" + kUsersChange + " (rights 0x10000)"},
      {"users may change its permissions", [](auto& c) { allow(c[0], kWriteDac); },
       "C:\\Tools\\ryzenadj\\ryzenadj.exe" + kUsersChange + " (rights 0x40000)"},
      {"users may take it over", [](auto& c) { allow(c[0], kWriteOwner); },
       "C:\\Tools\\ryzenadj\\ryzenadj.exe" + kUsersChange + " (rights 0x80000)"},
      {"generic write", [](auto& c) { allow(c[0], kGenericWrite); },
       "C:\\Tools\\ryzenadj\\ryzenadj.exe" + kUsersChange + " (rights 0x40000000)"},
      {"generic all", [](auto& c) { allow(c[0], kGenericAll); },
       "C:\\Tools\\ryzenadj\\ryzenadj.exe" + kUsersChange + " (rights 0x10000000)"},
      {"Users modify on the file (0x1301bf)", [](auto& c) { allow(c[0], 0x1301BF); },
       "C:\\Tools\\ryzenadj\\ryzenadj.exe" + kUsersChange + " (rights 0x10006)"},
      {"users may add a library beside the tool", [](auto& c) { allow(c[1], kWriteData); },
       "C:\\Tools\\ryzenadj" + kUsersChange + " (rights 0x2)"},
      {"users may replace the tool through its folder", [](auto& c) { allow(c[1], kDeleteChild); },
       "C:\\Tools\\ryzenadj" + kUsersChange + " (rights 0x40)"},
      {"a folder above is writable (rename the tool's folder)",
       [](auto& c) { allow(c[2], kDeleteChild | kWriteData); },
       "C:\\Tools" + kUsersChange + " (rights 0x40)"},
      {"a folder above can be re-permissioned", [](auto& c) { allow(c[3], kWriteDac); },
       "C:\\" + kUsersChange + " (rights 0x40000)"},
      {"the file is owned by a user", [](auto& c) { c[0].owner = TrusteeKind::Other; },
       "C:\\Tools\\ryzenadj\\ryzenadj.exe is owned by an account other than Administrators, "
       "SYSTEM or TrustedInstaller"},
      {"a folder above is owned by a user", [](auto& c) { c[2].owner = TrusteeKind::Other; },
       "C:\\Tools is owned by an account other than Administrators, SYSTEM or "
       "TrustedInstaller"},
      {"no access list", [](auto& c) { c[1].entries.reset(); },
       "C:\\Tools\\ryzenadj has no access list, so everyone may change it"},
      {"a junction on the way", [](auto& c) { c[2].reparse_point = true; },
       "C:\\Tools is a link to another place (a reparse point)"},
      {"the tool is a folder", [](auto& c) { c[0].folder = true; },
       "C:\\Tools\\ryzenadj\\ryzenadj.exe is a folder"},
      {"nothing was read", [](auto& c) { c.clear(); }, "nothing could be checked"},
  };
  // Each row gets its own copy of the chain, so one row's edit never leaks into the next; the
  // streamed name tells which row failed.
  for (const TrustCase& c : cases) {
    std::vector<ObjectSecurity> chain = program_files_chain();
    c.change(chain);
    EXPECT_EQ(admin_only_problem(chain), c.problem) << c.name;
  }
}

// Each object is named by where the system found it (its final path). The chain counts
// only when those are the file the text names and each folder above it: otherwise the
// checks looked at one place and the tool would run from another.
TEST(ToolTrust, TheChainMustBeTheOneThePathNames) {
  // The path text under test; every expected message names the part of this text that a chain
  // entry fails to match.
  const std::string tool = "C:\\Tools\\ryzenadj\\ryzenadj.exe";
  // Paths are compared ignoring ASCII case only. The erased-folder row shows that entries are
  // matched by position: once C:\Tools is dropped, the root stands where C:\Tools is expected. A
  // chain whose last entry is not a root is refused even when every entry above it matches.
  const std::vector<TrustCase> cases{
      {"the same path", [](auto&) {}, std::nullopt},
      {"ASCII case differs (Windows names ignore it)",
       [](auto& c) { c[1].path = "c:\\tools\\RYZENADJ"; }, std::nullopt},
      {"the file lies elsewhere (a folder on the way ends in a blank, and is a link)",
       [](auto& c) { c[0].path = "C:\\Program Files\\ryzenadj\\ryzenadj.exe"; },
       "C:\\Tools\\ryzenadj\\ryzenadj.exe is really C:\\Program "
       "Files\\ryzenadj\\ryzenadj.exe (a link, a short name or a name Windows trims on the "
       "way)"},
      {"the second entry is not the folder of the first",
       [](auto& c) { c[1].path = "C:\\Tools\\other"; },
       "C:\\Tools\\ryzenadj is really C:\\Tools\\other (a link on the way)"},
      {"a folder above is reached through a link", [](auto& c) { c[2].path = "D:\\Elsewhere"; },
       "C:\\Tools is really D:\\Elsewhere (a link on the way)"},
      {"a folder is missing from the chain", [](auto& c) { c.erase(c.begin() + 2); },
       "C:\\Tools is really C:\\ (a link on the way)"},
      {"the chain stops below the root", [](auto& c) { c.pop_back(); },
       "C:\\Tools is not a drive's root"},
      {"nothing was read", [](auto& c) { c.clear(); }, "nothing could be checked"},
  };
  for (const TrustCase& c : cases) {
    std::vector<ObjectSecurity> chain = program_files_chain();
    c.change(chain);
    EXPECT_EQ(chain_problem(tool, chain), c.problem) << c.name;
  }
  // The text itself in a form the system resolves elsewhere: a short name, a folder name
  // ending in a blank or a dot.
  for (const char* text :
       {"C:\\TOOLS~1\\ryzenadj\\ryzenadj.exe", "C:\\Tools \\ryzenadj\\ryzenadj.exe",
        "C:\\Tools.\\ryzenadj\\ryzenadj.exe", "C:\\Tools\\ryzenadj. \\ryzenadj.exe"}) {
    // Each of these texts is refused even though the chain beside it is the unaltered one;
    // EXPECT_TRUE only asks that some message comes back, not which.
    EXPECT_TRUE(chain_problem(text, program_files_chain())) << text;
  }
}

// Each pin read again once the whole chain is open must still name exactly what it named
// when it was opened.
TEST(ToolTrust, EveryPinMustStillBeWhereItWasWhenTheChainIsOpen) {
  // The chain also serves as the record of what each object named when it was opened.
  const std::vector<ObjectSecurity> chain = program_files_chain();
  std::vector<PinnedPlace> now;
  // A pin with the same path and the second field true is the unmoved state, which must give no
  // problem.
  for (const ObjectSecurity& object : chain) now.push_back({object.path, true});
  EXPECT_EQ(moved_problem(chain, now), std::nullopt);

  // One pin to replace, chosen by index into the chain, and the message expected for it.
  struct MoveCase {
    const char* name;
    std::size_t index;
    PinnedPlace now;
    const char* problem;
  };
  // Unlike chain_problem, a case-only difference counts as a move here, so this comparison is
  // exact. A pin that keeps the old name but has false in its second field is reported as a path
  // that now leads elsewhere.
  const std::vector<MoveCase> cases{
      {"the tool's folder was renamed while the tool was open",
       0,
       {"C:\\Tools\\old\\ryzenadj.exe", true},
       "C:\\Tools\\ryzenadj\\ryzenadj.exe moved to C:\\Tools\\old\\ryzenadj.exe while it was "
       "checked"},
      {"a folder above moved",
       2,
       {"C:\\Elsewhere", true},
       "C:\\Tools moved to C:\\Elsewhere while it was checked"},
      {"only the case changed (a rename all the same)",
       1,
       {"C:\\Tools\\RYZENADJ", true},
       "C:\\Tools\\ryzenadj moved to C:\\Tools\\RYZENADJ while it was checked"},
      {"the old name kept, but the path leads to another file",
       0,
       {"C:\\Tools\\ryzenadj\\ryzenadj.exe", false},
       "C:\\Tools\\ryzenadj\\ryzenadj.exe was moved while it was checked, and its path now leads "
       "elsewhere"},
  };
  for (const MoveCase& c : cases) {
    // Each case starts from the unmoved pins, so exactly one entry differs.
    std::vector<PinnedPlace> moved = now;
    moved[c.index] = c.now;
    EXPECT_EQ(moved_problem(chain, moved), std::string(c.problem)) << c.name;
  }
  // Dropping the root's pin leaves 3 pins held against 4 objects checked, which gives the count
  // message.
  now.pop_back();
  EXPECT_EQ(moved_problem(chain, now), std::string("4 objects were checked but 3 are held"));
}

}  // namespace
}  // namespace corvane
