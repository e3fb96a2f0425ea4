// Who may read a saved file: a save keeps the old file's access list and
// extended attributes, and a new file gets what the system gives any file
// made in its folder with mode 0666 (the folder's default access list, else
// the umask).  The lists are set and read with setfacl and getfacl, and a
// file the test makes itself in the same folder says what the system gives.
#include <acl/libacl.h>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <stdio.h>
#include <sys/acl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/file_replace.h"
#include "platform/ini_file.h"
#include "support/child_process.h"
#include "support/dropped_capabilities.h"
#include "support/temp_dir.h"
#include "support/umask_guard.h"

namespace qvt {
namespace {

namespace fs = std::filesystem;
using testing::OtherAccount;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

const std::string kOther = std::to_string(OtherAccount::kUid);

// Runs a command; its output, and whether it ended well.
bool RunCommand(const std::string& command, std::string* output = nullptr) {
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return false;
  std::string text;
  char buffer[512];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
  const int status = ::pclose(pipe);
  if (output) *output = text;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

// The access list as getfacl gives it: numeric ids, no header, no effective rights.
std::string AccessList(const fs::path& path) {
  std::string text;
  if (!RunCommand("getfacl -cnEp " + Quoted(path), &text)) return "getfacl failed: " + text;
  return text;
}

void SetList(const std::string& list, const fs::path& path) {
  std::string said;
  ASSERT_TRUE(RunCommand("setfacl --set " + list + " " + Quoted(path), &said)) << said;
}

mode_t ModeOf(const fs::path& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  return st.st_mode & 07777;
}

// Why access lists cannot be tried here, or "" when they can.
std::string WhyNoAccessLists(const fs::path& folder) {
  std::string said;
  if (!RunCommand("command -v setfacl && command -v getfacl", &said)) return "getfacl and setfacl are not installed";
  const fs::path probe = folder / "probe";
  WriteBytes(probe, "");
  const bool can = RunCommand("setfacl -m u:" + kOther + ":r " + Quoted(probe), &said);
  fs::remove(probe);
  return can ? "" : "the file system keeps no access lists here: " + said;
}

// A file made by the system in the folder with mode 0666, to compare with.
fs::path MadeByTheSystem(const fs::path& folder) {
  const fs::path made = folder / "made-by-the-system";
  const int fd = ::open(made.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
  if (fd >= 0) ::close(fd);
  return made;
}

// A file with a named user, a mask wider than the owning group's entry and
// nothing for everyone else, and an attribute of the user's: a save under
// either umask leaves it exactly so, the owning group still unable to write.
TEST(FileReplaceAccess, ASaveKeepsTheAccessListAndTheUsersAttributes) {
  TempDir dir;
  if (const std::string why = WhyNoAccessLists(dir.path()); !why.empty()) GTEST_SKIP() << why;
  const std::string list = "user::rw-,user:" + kOther + ":rw-,group::r--,mask::rw-,other::---";
  for (const mode_t mask : {022, 077}) {
    const testing::UmaskGuard umask(mask);
    const fs::path file = dir / "club.dat";
    WriteBytes(file, "[S]\r\nK=old\r\n");
    SetList(list, file);
    const bool attributes = ::setxattr(file.c_str(), "user.club", "north", 5, 0) == 0;
    const std::string before = AccessList(file);
    ASSERT_EQ(before, "user::rw-\nuser:" + kOther + ":rw-\ngroup::r--\nmask::rw-\nother::---\n\n");

    // Saved twice from one reading, as a load that stores its answers does.
    IniFile f(file.string());
    for (const char* value : {"new", "newer"}) {
      ASSERT_TRUE(f.set("S", "K", value));
      ASSERT_TRUE(f.save()) << f.error();
    }
    EXPECT_EQ(AccessList(file), before) << "umask " << std::oct << mask;
    EXPECT_EQ(ModeOf(file), 0660u) << "umask " << std::oct << mask;
    if (attributes) {
      char value[16] = {};
      EXPECT_EQ(::getxattr(file.c_str(), "user.club", value, sizeof value), 5) << "umask " << std::oct << mask;
      EXPECT_STREQ(value, "north");
    } else {
      std::cout << "not tried here, an attribute of the user's: " << std::strerror(errno) << "\n";
    }
    fs::remove(file);
  }
}

// Save As into a folder: with a default access list the new file gets it,
// as any file made there with mode 0666 would, whatever the umask (the group
// may read and write it under 077, everyone else nothing under 022); with
// none, 0666 less the umask and no list.
TEST(FileReplaceAccess, ANewFileGetsWhatItsFolderGivesAFileMadeThere) {
  TempDir dir;
  if (const std::string why = WhyNoAccessLists(dir.path()); !why.empty()) GTEST_SKIP() << why;
  struct Case {
    const char* what;
    const char* defaults;  // the folder's default list, or null for none
    const char* expected;  // the new file's list, or null for what the umask gives
  } cases[] = {
      {"a named user and the group", "d:u::rwx,d:u:54321:rw-,d:g::rw-,d:m::rwx,d:o::---",
       "user::rw-\nuser:54321:rw-\ngroup::rw-\nmask::rw-\nother::---\n\n"},
      {"the owner, the group and everyone", "d:u::rw-,d:g::r--,d:o::r--",
       "user::rw-\ngroup::r--\nother::r--\n\n"},
      {"no default list", nullptr, nullptr},
  };
  for (const mode_t mask : {022, 077}) {
    const testing::UmaskGuard umask(mask);
    for (const Case& c : cases) {
      const std::string what = std::string(c.what) + ", umask " + (mask == 022 ? "022" : "077");
      TempDir folder;
      if (c.defaults) {
        std::string said;
        ASSERT_TRUE(RunCommand("setfacl -m " + std::string(c.defaults) + " " + Quoted(folder.path()), &said)) << said;
      }
      const fs::path made = MadeByTheSystem(folder.path());
      const fs::path file = folder / "new.dat";
      IniFile f(file.string());
      ASSERT_TRUE(f.set("S", "K", "new"));
      ASSERT_TRUE(f.save()) << what << ": " << f.error();
      EXPECT_EQ(AccessList(file), AccessList(made)) << what;
      EXPECT_EQ(ModeOf(file), ModeOf(made)) << what;
      if (c.expected) {
        EXPECT_EQ(AccessList(file), c.expected) << what;
      } else {
        EXPECT_EQ(ModeOf(file), 0666 & ~mask) << what;
      }
    }
  }
}

// A folder whose default list lets another account read and write every
// file made there: the save's temporary file is still the user's alone
// while it is written, and the finished file is the account's to read.
TEST(FileReplaceAccess, TheTemporaryFileIsTheUsersAloneWhateverTheFoldersList) {
  if (!OtherAccount::available()) GTEST_SKIP() << OtherAccount::kNeedsRoot;
  TempDir dir;
  if (const std::string why = WhyNoAccessLists(dir.path()); !why.empty()) GTEST_SKIP() << why;
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  SetList("u::rwx,g::r-x,o::r-x,d:u::rwx,d:u:" + kOther + ":rw-,d:g::r--,d:m::rw-,d:o::---", dir.path());
  const fs::path file = dir / "codes.dat";
  FileReplacement pending(file, LinkHandling::FollowToFile);
  ASSERT_TRUE(pending.write("unlock codes"));
  fs::path temp;
  for (const auto& e : fs::directory_iterator(dir.path()))
    if (e.path().filename().string().starts_with(".codes.dat.")) temp = e.path();
  ASSERT_FALSE(temp.empty());
  OtherAccount whileWritten([&](int) { return ::open(temp.c_str(), O_RDONLY) < 0 ? 0 : 1; });
  EXPECT_EQ(whileWritten.finish(), 0) << "the other account opened the temporary file";
  ASSERT_TRUE(pending.commit());
  OtherAccount once([&](int) { return ::open(file.c_str(), O_RDONLY) < 0 ? 1 : 0; });
  EXPECT_EQ(once.finish(), 0) << "the folder's list gives the account the finished file";
}

// Runs body in a child as the account given (root stays root); its exit
// status, and what it wrote.
struct Account {
  const char* who;
  uid_t uid;
  gid_t gid;
  std::vector<gid_t> groups;
};

int AsAccount(const Account& a, const std::function<int(int out)>& body, std::string* said = nullptr) {
  testing::ChildProcess child([&](int out) {
    if (a.uid != 0 && (::setgroups(a.groups.size(), a.groups.data()) != 0 || ::setgid(a.gid) != 0 ||
                       ::setuid(a.uid) != 0))
      return 99;
    return body(out);
  });
  const int status = child.finish();
  if (said) *said = child.output();
  return status;
}

// Whether the account may open the file for reading (1) and for writing (2).
int OpensFor(const Account& a, const fs::path& file) {
  return AsAccount(a, [&](int) {
    int may = 0;
    for (const auto& [flags, bit] : {std::pair{O_RDONLY, 1}, std::pair{O_WRONLY, 2}}) {
      const int fd = ::open(file.c_str(), flags | O_NONBLOCK);
      if (fd >= 0) {
        may |= bit;
        ::close(fd);
      }
    }
    return may;
  });
}

// Whether anybody but its owner may open the file, by its access list as
// the system holds it: every entry's rights as the mask leaves them.
bool OpenToOthers(const fs::path& file) {
  acl_t acl = ::acl_get_file(file.c_str(), ACL_TYPE_ACCESS);
  if (!acl) return false;
  acl_permset_t mask = nullptr;
  acl_entry_t entry = nullptr;
  for (int which = ACL_FIRST_ENTRY; ::acl_get_entry(acl, which, &entry) == 1; which = ACL_NEXT_ENTRY) {
    acl_tag_t tag = ACL_UNDEFINED_TAG;
    if (::acl_get_tag_type(entry, &tag) == 0 && tag == ACL_MASK) ::acl_get_permset(entry, &mask);
  }
  bool open = false;
  for (int which = ACL_FIRST_ENTRY; ::acl_get_entry(acl, which, &entry) == 1; which = ACL_NEXT_ENTRY) {
    acl_tag_t tag = ACL_UNDEFINED_TAG;
    acl_permset_t perms = nullptr;
    if (::acl_get_tag_type(entry, &tag) != 0 || tag == ACL_USER_OBJ || tag == ACL_MASK ||
        ::acl_get_permset(entry, &perms) != 0)
      continue;
    const bool masked = tag != ACL_OTHER && mask;
    for (const acl_perm_t perm : {ACL_READ, ACL_WRITE})
      if (::acl_get_perm(perms, perm) == 1 && (!masked || ::acl_get_perm(mask, perm) == 1)) open = true;
  }
  ::acl_free(acl);
  return open;
}

// The list as getfacl gives it, with the owning group's entry given what
// everyone else has: a save gives a group the saver cannot keep no more.
std::string WithGroupAsOthers(const std::string& list) {
  const std::size_t other = list.find("other::");
  const std::size_t group = list.find("group::");
  if (other == std::string::npos || group == std::string::npos) return list;
  std::string changed = list;
  changed.replace(group + 7, 3, list.substr(other + 7, 3));
  return changed;
}

// A file saved over keeps exactly the access it gave: its own access list,
// or, when it has none, its mode and nothing more, whatever default list
// its folder has (a folder that gives another account every new file); and
// the temporary file is open to nobody else even for a moment before it is
// complete.  Saved by root and by an ordinary account, under either umask,
// with the file's group kept or (a group the saver is no member of) not:
// each account then opens the file as before, save the old group's members,
// who get what everyone else had.  The list is judged as getfacl reads it.
TEST(FileReplaceAccess, ASaveGivesNoAccountMoreThanTheOldFileGave) {
  if (!OtherAccount::available()) GTEST_SKIP() << OtherAccount::kNeedsRoot;
  TempDir dir;
  if (const std::string why = WhyNoAccessLists(dir.path()); !why.empty()) GTEST_SKIP() << why;
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  constexpr gid_t kOldGroup = 54340;
  const Account root{"root", 0, 0, {}};
  const Account user{"an ordinary account", 54330, 54330, {54330}};
  struct Old {
    const char* what;
    mode_t mode;
    const char* list;  // its own access list, or null for its mode alone
  } olds[] = {
      {"a file without a list of its own, 0660", 0660, nullptr},
      {"a file without a list of its own, 0600", 0600, nullptr},
      {"a file with a list of its own", 0660, "u::rw-,u:54322:rw-,g::r--,m::rw-,o::---"},
  };
  const std::string kFolderList = "d:u::rwx,d:u:" + kOther + ":rw-,d:g::rw-,d:m::rwx,d:o::---";
  for (const Account* saver : {&root, &user}) {
    const Account others[] = {
        {"the account the folder's list names", OtherAccount::kUid, OtherAccount::kGid, {OtherAccount::kGid}},
        {"the account the file's list names", 54322, 54322, {54322}},
        {"a member of the file's group", 54341, 54341, {54341, kOldGroup}},
        {"a member of the saver's group", 54342, 54342, {54342, saver->gid}},
        {"anybody else", 54350, 54350, {54350}},
    };
    for (const Old& old : olds)
      for (const bool folderList : {true, false})
        for (const bool groupKept : {true, false})
          for (const mode_t mask : {022, 077}) {
            const std::string what = std::string(old.what) + (folderList ? ", a folder with a default list" : ", a folder without") +
                                     (groupKept ? ", the group kept" : ", the group not kept") + ", umask " +
                                     (mask == 022 ? "022" : "077") + ", saved by " + saver->who;
            const fs::path folder = dir / "club";
            fs::remove_all(folder);
            fs::create_directory(folder);
            ASSERT_EQ(::chown(folder.c_str(), saver->uid, saver->gid), 0);
            ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
            if (folderList) SetList(std::string("u::rwx,g::r-x,o::r-x,") + kFolderList, folder);
            const fs::path file = folder / "club.dat";
            WriteBytes(file, "[S]\r\nK=old\r\n");
            ASSERT_EQ(::chown(file.c_str(), saver->uid, groupKept ? saver->gid : kOldGroup), 0);
            if (old.list) {
              SetList(old.list, file);
            } else {
              std::string said;
              ASSERT_TRUE(RunCommand("setfacl -b " + Quoted(file), &said)) << said;
              ASSERT_EQ(::chmod(file.c_str(), old.mode), 0);
            }
            const std::string before = AccessList(file);
            std::vector<int> opened;
            for (const Account& a : others) opened.push_back(OpensFor(a, file));

            std::string said;
            const int saved = AsAccount(*saver, [&](int out) {
              ::umask(mask);
              // Root without its power to give a file another group meets
              // the limits of an ordinary account.
              std::optional<testing::DroppedCapabilities> dropped;
              if (!groupKept && saver->uid == 0) dropped.emplace(std::initializer_list<int>{CAP_CHOWN, CAP_FSETID});
              std::string temp = "no temporary file";
              const ReplaceStepWatch watch([&](ReplaceStep step) {
                if (step != ReplaceStep::Made) return;
                for (const auto& e : fs::directory_iterator(folder))
                  if (e.path().filename().string().starts_with(".club.dat."))
                    temp = OpenToOthers(e.path()) ? "the temporary file was open to others: " + AccessList(e.path()) : "";
              });
              IniFile f(file.string());
              std::string why;
              if (!f.set("S", "K", "new") || !f.save()) why = "not saved: " + f.error();
              why += temp;
              (void)!::write(out, why.data(), why.size());
              return why.empty() ? 0 : 1;
            }, &said);
            ASSERT_EQ(saved, 0) << what << ": " << said;
            EXPECT_EQ(ReadBytes(file), "[S]\r\nK=new\r\n") << what;
            EXPECT_EQ(AccessList(file), groupKept ? before : WithGroupAsOthers(before)) << what;
            for (std::size_t i = 0; i < std::size(others); ++i) {
              const bool oldGroupMember = i == 2;
              const int expected = oldGroupMember && !groupKept ? opened.back() : opened[i];
              EXPECT_EQ(OpensFor(others[i], file), expected) << what << ": " << others[i].who;
            }
          }
  }
}

// Without /proc (a system that does not mount it), the folder's default
// list is found all the same.  The file system is hidden in a child of the
// test's own, seen by nobody else.
TEST(FileReplaceAccess, ANewFileGetsItsFoldersListWithoutProc) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to hide /proc";
  TempDir dir;
  if (const std::string why = WhyNoAccessLists(dir.path()); !why.empty()) GTEST_SKIP() << why;
  SetList("u::rwx,g::r-x,o::---,d:u::rwx,d:u:" + kOther + ":rw-,d:g::rw-,d:m::rwx,d:o::---", dir.path());
  const testing::UmaskGuard umask(077);
  const fs::path file = dir / "new.dat";
  testing::ChildProcess child([&](int out) {
    std::string said;
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::umount2("/proc", MNT_DETACH) != 0) {
      said = std::string("SKIP: /proc cannot be hidden here: ") + std::strerror(errno);
    } else if (::access("/proc/self/fd", F_OK) == 0) {
      said = "SKIP: /proc is still there";
    } else {
      const std::string text[] = {"[S]\r\nK=new\r\n"};
      const ReplaceResult result = ReplaceFile(file, text, LinkHandling::FollowToFile);
      said = result ? "saved" : ReplaceFailureText(file, result);
    }
    (void)!::write(out, said.data(), said.size());
    return 0;
  });
  ASSERT_EQ(child.finish(), 0);
  const std::string said = child.output();
  if (said.starts_with("SKIP: ")) GTEST_SKIP() << said.substr(6);
  ASSERT_EQ(said, "saved");
  EXPECT_EQ(AccessList(file), "user::rw-\nuser:" + kOther + ":rw-\ngroup::rw-\nmask::rw-\nother::---\n\n");
}

}  // namespace
}  // namespace qvt
