// Saving in place through the user's links: the link stays, the content and
// the temporary file land at the file the links lead to (in its folder, not
// the link's), and links that lead nowhere or in a loop are refused with a
// phrase naming the file, without a file made anywhere.
#include "platform/win32/file_replacement.h"

#include "tests/support/folder_watch.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Zav::platform::FileReplacement;
using Zav::platform::FollowLinkChain;
using Zav::platform::LinkChainEnd;
using Zav::platform::ReplaceFileContent;
using Zav::platform::ReplaceOptions;

// Two folders side by side: "near" holds the path the program is given (a
// link), "far" the file the links lead to.
class LinkedFileTest : public ::testing::Test {
 protected:
  // mkdtemp replaces the X's in the string it is given, so pattern has to be writable. The root is
  // made canonical because the tests compare paths and messages as text, and a link in the
  // temporary folder's own path would make them differ. The two folders are siblings so that
  // "../far" leads from one to the other.
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "zav-replace-test-XXXXXX").string();
    ASSERT_NE(nullptr, ::mkdtemp(pattern.data()));
    root_ = fs::canonical(pattern).string();
    fs::create_directory(near());
    fs::create_directory(far());
  }
  void TearDown() override {
    // The error_code overload does not throw, so a failed cleanup cannot end the test run.
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  // An empty name gives the folder itself, without a trailing slash.
  std::string near(const std::string& name = "") const { return root_ + "/near" + (name.empty() ? "" : "/" + name); }
  std::string far(const std::string& name = "") const { return root_ + "/far" + (name.empty() ? "" : "/" + name); }
  // Reads through links. A file that cannot be opened gives an empty string, so the checks compare
  // with text that is not empty.
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static void Write(const std::string& path, const std::string& text) {
    // The stream is a temporary, destroyed at the end of this statement, so the text is flushed
    // and the file closed before the function returns.
    std::ofstream(path, std::ios::binary) << text;
  }
  static std::set<std::string> Entries(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
  }
  // Every link below the root with its text: what a save must leave alone.
  std::vector<std::pair<std::string, std::string>> Links() const {
    std::vector<std::pair<std::string, std::string>> links;
    // By default this iterator does not descend into folders reached through links, so loops
    // cannot trap it. The list is sorted afterwards because the order of iteration is not
    // specified.
    for (const auto& entry : fs::recursive_directory_iterator(root_)) {
      if (entry.is_symlink()) links.emplace_back(entry.path().string(), fs::read_symlink(entry.path()).string());
    }
    std::sort(links.begin(), links.end());
    return links;
  }

  std::string root_;
};

// How the path "near/store" leads to "far/real".
struct LinkLayout {
  const char* what;
  // Makes the links for one layout. It runs after far/real exists and gets both folder paths, as
  // they differ from test to test.
  std::function<void(const LinkedFileTest& t, const std::string& near, const std::string& far)> make;
};

class LinkedSave : public LinkedFileTest, public ::testing::WithParamInterface<LinkLayout> {};

// The links are made and recorded first and the folders watched next, so the watches see the work
// of the save alone. Afterwards the links, the content, the permissions and the events in both
// folders are checked.
TEST_P(LinkedSave, WritesThroughTheLinksWhichStay) {
  // Longer than the new content, so a save that wrote over the old bytes without cutting the file
  // would leave a tail.
  Write(far("real"), "old, longer content");
  // Not the 0644 that a new file gets under the common mask 022, so permissions that were not
  // carried over to the replacement would show.
  ASSERT_EQ(0, ::chmod(far("real").c_str(), 0640));
  GetParam().make(*this, near(), far());
  const auto links = Links();
  const std::set<std::string> near_names = Entries(near());
  const std::set<std::string> far_before = Entries(far());
  zav_test::FolderWatch near_watch(near());
  zav_test::FolderWatch far_watch(far());
  // An empty list of names below proves something only if the watch is really running.
  ASSERT_TRUE(near_watch.Watching() && far_watch.Watching());

  const auto result = ReplaceFileContent(near("store"), "new");

  ASSERT_EQ(0, result.error) << result.why;
  // Compared as files and not as text, because a target reached through a relative link may still
  // contain "..".
  EXPECT_TRUE(fs::equivalent(far("real"), result.target)) << result.target;
  EXPECT_EQ(links, Links()) << "every link stays as the user made it";
  EXPECT_EQ("new", Read(far("real")));
  EXPECT_EQ("new", Read(near("store")));
  struct stat info {};
  ASSERT_EQ(0, ::stat(far("real").c_str(), &info));
  EXPECT_EQ(0640u, info.st_mode & 07777) << "the file keeps its permissions";
  EXPECT_TRUE(near_watch.Names().empty()) << "nothing is made beside the link";
  const std::vector<std::string> far_names = far_watch.Names();
  // Two events are expected and their order matters: the temporary file appears first, then it is
  // moved onto "real". Replacing by a rename means a reader finds either the old content or the
  // new one.
  ASSERT_EQ(2u, far_names.size());
  EXPECT_EQ(0u, far_names[0].rfind("+real.~", 0)) << far_names[0] << ": the temporary file lies beside the target";
  EXPECT_EQ(">real", far_names[1]);
  EXPECT_EQ(near_names, Entries(near()));
  EXPECT_EQ(far_before, Entries(far())) << "no temporary file is left";
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, LinkedSave,
    ::testing::Values(
        LinkLayout{"absolute_link",
                   [](const LinkedFileTest&, const std::string& near, const std::string& far) {
                     fs::create_symlink(far + "/real", near + "/store");
                   }},
        LinkLayout{"relative_link_to_another_folder",
                   [](const LinkedFileTest&, const std::string& near, const std::string&) {
                     // The link's text is relative to the folder the link lies in, so from near it
                     // leads to far/real.
                     fs::create_symlink("../far/real", near + "/store");
                   }},
        LinkLayout{"chain_of_a_relative_and_an_absolute_link",
                   [](const LinkedFileTest&, const std::string& near, const std::string& far) {
                     // The first link is relative and ends at another link in the same folder; the
                     // second is absolute and leaves it.
                     fs::create_symlink("hop", near + "/store");
                     fs::create_symlink(far + "/real", near + "/hop");
                   }},
        // A relative link inside a folder reached through a link of its own
        // is read from the folder the link really lies in.
        LinkLayout{"relative_link_in_a_linked_folder",
                   [](const LinkedFileTest&, const std::string& near, const std::string& far) {
                     fs::create_directory(far + "/deep");
                     // Read from far/deep this leads to far/real. Read from near, where the chain
                     // started, it would lead to a file "real" beside the two folders, which does
                     // not exist.
                     fs::create_symlink("../real", far + "/deep/store");
                     fs::create_symlink(far + "/deep/store", near + "/store");
                   }},
        LinkLayout{"forty_links_the_most_followed",
                   [](const LinkedFileTest&, const std::string& near, const std::string& far) {
                     // The chain is store, hop1 to hop39, then the file: 1 + 39 = 40 links,
                     // exactly the limit. The refused case with forty-one links is its
                     // counterpart.
                     fs::create_symlink(far + "/real", near + "/hop39");
                     for (int n = 38; n >= 1; --n) {
                       fs::create_symlink("hop" + std::to_string(n + 1), near + "/hop" + std::to_string(n));
                     }
                     fs::create_symlink("hop1", near + "/store");
                   }}),
    [](const auto& info) { return std::string(info.param.what); });

// Links that cannot be followed to a file: refused, said with the file's
// name and why, and nothing is made at the link, at its target or anywhere.
struct RefusedLink {
  // error is the errno value the save must report. why is a function because the expected phrase
  // may contain the folders' paths, which are known only once the test runs.
  const char* what;
  std::function<void(const std::string& near, const std::string& far)> make;
  int error;
  std::function<std::string(const std::string& near, const std::string& far)> why;
};

class RefusedLinkSave : public LinkedFileTest, public ::testing::WithParamInterface<RefusedLink> {};

// The folders are compared before and after and are also watched while the save runs, so a file
// that was made and removed again would be noticed too.
TEST_P(RefusedLinkSave, IsAnErrorNamingTheFileAndWritesNothing) {
  GetParam().make(near(), far());
  const auto links = Links();
  const auto near_names = Entries(near());
  const auto far_names = Entries(far());
  zav_test::FolderWatch near_watch(near());
  zav_test::FolderWatch far_watch(far());

  const auto result = ReplaceFileContent(near("store"), "new");

  EXPECT_EQ(GetParam().error, result.error);
  // The message names the path the caller gave, not the place where the links lead; the reason
  // after the colon says that where it matters.
  EXPECT_EQ("the file " + near("store") + " cannot be opened: " + GetParam().why(near(), far()), result.why);
  EXPECT_EQ(links, Links());
  EXPECT_TRUE(near_watch.Names().empty());
  EXPECT_TRUE(far_watch.Names().empty());
  EXPECT_EQ(near_names, Entries(near()));
  EXPECT_EQ(far_names, Entries(far()));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, RefusedLinkSave,
    ::testing::Values(
        RefusedLink{"dangling_absolute_link",
                    [](const std::string& near, const std::string& far) {
                      fs::create_symlink(far + "/missing", near + "/store");
                    },
                    ENOENT,
                    [](const std::string&, const std::string& far) {
                      return "the symbolic link leads to " + far + "/missing, which does not exist";
                    }},
        RefusedLink{"dangling_relative_link",
                    [](const std::string& near, const std::string&) {
                      // The reason shows the link's text joined to the link's folder as it stands,
                      // so ".." remains in the path and is not resolved.
                      fs::create_symlink("../far/missing", near + "/store");
                    },
                    ENOENT,
                    [](const std::string& near, const std::string&) {
                      return "the symbolic link leads to " + near + "/../far/missing, which does not exist";
                    }},
        RefusedLink{"link_into_a_missing_folder",
                    [](const std::string& near, const std::string& far) {
                      // Here the folder is missing as well as the file; the error and the phrase
                      // are the same as for a missing file alone.
                      fs::create_symlink(far + "/gone/real", near + "/store");
                    },
                    ENOENT,
                    [](const std::string&, const std::string& far) {
                      return "the symbolic link leads to " + far + "/gone/real, which does not exist";
                    }},
        RefusedLink{"link_to_itself",
                    [](const std::string& near, const std::string&) { fs::create_symlink("store", near + "/store"); },
                    ELOOP,
                    [](const std::string&, const std::string&) {
                      return std::string("its symbolic links lead round in a loop");
                    }},
        RefusedLink{"two_links_to_each_other",
                    [](const std::string& near, const std::string& far) {
                      // The loop runs through both folders, so comparing a link with itself is not
                      // enough to find it.
                      fs::create_symlink(far + "/back", near + "/store");
                      fs::create_symlink(near + "/store", far + "/back");
                    },
                    ELOOP,
                    [](const std::string&, const std::string&) {
                      return std::string("its symbolic links lead round in a loop");
                    }},
        RefusedLink{"forty_one_links",
                    [](const std::string& near, const std::string& far) {
                      // The file exists, so nothing but the length of the chain can cause the
                      // refusal. store and hop1 to hop40 make 41 links, one more than the limit.
                      std::ofstream(far + "/real") << "kept";
                      fs::create_symlink(far + "/real", near + "/hop40");
                      for (int n = 39; n >= 1; --n) {
                        fs::create_symlink("hop" + std::to_string(n + 1), near + "/hop" + std::to_string(n));
                      }
                      fs::create_symlink("hop1", near + "/store");
                    },
                    ELOOP,
                    [](const std::string&, const std::string&) {
                      // The error is ELOOP as for a real loop, but the reason differs, so the user
                      // is not told of a loop that is not there.
                      return std::string("more than 40 symbolic links lead on from it");
                    }}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(LinkedFileTest, ALinkToAFolderIsRefusedAndTheFolderKept) {
  fs::create_symlink(far(), near("store"));
  const auto result = ReplaceFileContent(near("store"), "new");
  EXPECT_EQ(EISDIR, result.error);
  // The folder can be reached, so the phrase says "cannot be written" and names the folder the
  // link leads to, unlike the refusals of links that lead nowhere.
  EXPECT_EQ("the file " + near("store") + " cannot be written: " + far() + " is a folder", result.why);
  EXPECT_TRUE(fs::is_directory(far()));
  EXPECT_TRUE(Entries(far()).empty());
}

TEST_F(LinkedFileTest, ANewFileIsMadeAtThePathWithTheAskedPermissions) {
  // With the mask 022 the first file gets 0666 without 022, which is 0644, while 0600 loses
  // nothing. The mask belongs to the whole process, so it is put back before the first ASSERT that
  // could leave the test early.
  const mode_t old_mask = ::umask(022);
  const auto plain = ReplaceFileContent(near("plain"), "a");
  ReplaceOptions owner_only;
  owner_only.new_file_mode = 0600;
  const auto private_file = ReplaceFileContent(near("private"), "b", owner_only);
  ::umask(old_mask);
  ASSERT_EQ(0, plain.error) << plain.why;
  ASSERT_EQ(0, private_file.error) << private_file.why;
  struct stat info {};
  // lstat looks at the path itself, so a link left in place of the file would not pass as a
  // regular file.
  ASSERT_EQ(0, ::lstat(near("plain").c_str(), &info));
  EXPECT_TRUE(S_ISREG(info.st_mode));
  EXPECT_EQ(0644u, info.st_mode & 07777);
  ASSERT_EQ(0, ::lstat(near("private").c_str(), &info));
  EXPECT_EQ(0600u, info.st_mode & 07777);
  EXPECT_EQ((std::set<std::string>{"plain", "private"}), Entries(near()));
}

TEST_F(LinkedFileTest, AMissingFolderFailsWithoutLeftovers) {
  const auto result = ReplaceFileContent(near("gone/file"), "x");
  EXPECT_EQ(ENOENT, result.error);
  // Only the path is looked for, as it must be the one the caller asked for whatever the rest of
  // the message says.
  EXPECT_NE(std::string::npos, result.why.find(near("gone/file"))) << result.why;
  EXPECT_TRUE(Entries(near()).empty());
}

// A serialised writer's temporary name is fixed: what a writer that died
// left there is replaced, and a link someone put there is not followed.
TEST_F(LinkedFileTest, ASerialisedSaveReplacesALeftoverAndFollowsNoLinkAtTheTemporaryName) {
  Write(far("real"), "old");
  fs::create_symlink(far("real"), near("store"));
  // Lies exactly where a serialised save puts its temporary file, beside the target and not beside
  // the link.
  Write(far("real.tmp"), "a dead writer's half");
  ReplaceOptions serialised;
  serialised.serialised = true;
  auto result = ReplaceFileContent(near("store"), "first", serialised);
  ASSERT_EQ(0, result.error) << result.why;
  EXPECT_EQ("first", Read(far("real")));

  Write(far("victim"), "not to be touched");
  // If the save opened this link and wrote through it, "second" would land in the victim file.
  fs::create_symlink(far("victim"), far("real.tmp"));
  result = ReplaceFileContent(near("store"), "second", serialised);
  ASSERT_EQ(0, result.error) << result.why;
  EXPECT_EQ("second", Read(far("real")));
  EXPECT_EQ("not to be touched", Read(far("victim")));
  // "real.tmp" is gone: the link was replaced by the temporary file, which then became "real".
  EXPECT_EQ((std::set<std::string>{"real", "victim"}), Entries(far()));
  EXPECT_TRUE(fs::is_symlink(near("store")));
}

// A writer that opens the file by name (a database library) gets the
// temporary file beside the target; a save not committed leaves no trace.
TEST_F(LinkedFileTest, AnUncommittedReplacementRemovesItsTemporaryFile) {
  Write(far("real"), "old");
  fs::create_symlink("../far/real", near("store"));
  // Kept outside the scope, because the path is still needed after the replacement has been
  // destroyed.
  std::string temporary;
  {
    FileReplacement replacement(near("store"));
    ASSERT_EQ(0, replacement.error()) << replacement.why();
    temporary = replacement.temporary_path();
    EXPECT_TRUE(fs::equivalent(far(), fs::path(temporary).parent_path())) << temporary;
    // The file exists as soon as the replacement is constructed, so a writer can open it by its
    // name.
    EXPECT_TRUE(fs::is_regular_file(temporary));
    ASSERT_EQ(0, replacement.write("half"));
  }
  // The scope ended without a commit, so the destructor removed the temporary file and the target
  // kept its old content.
  EXPECT_FALSE(fs::exists(temporary));
  EXPECT_EQ("old", Read(far("real")));
  EXPECT_EQ(std::set<std::string>{"real"}, Entries(far()));
}

TEST_F(LinkedFileTest, TheChainSaysWhereItEndsAndWhetherEveryLinkIsTheUsers) {
  Write(far("real"), "x");
  fs::create_symlink(far("real"), near("store"));
  // One link ends at a file: the target is the file's path, and why() is empty because nothing
  // stands in the way.
  auto chain = FollowLinkChain(near("store"));
  EXPECT_EQ(LinkChainEnd::kFile, chain.end);
  EXPECT_EQ(far("real"), chain.target);
  EXPECT_EQ(1, chain.links);
  EXPECT_FALSE(chain.foreign_link);
  EXPECT_TRUE(chain.why().empty());

  // A path with nothing at it is no failed link: no link was followed, and the target is the path
  // itself, where a new file can be made.
  chain = FollowLinkChain(near("nothing"));
  EXPECT_EQ(LinkChainEnd::kNothing, chain.end);
  EXPECT_EQ(near("nothing"), chain.target);
  EXPECT_EQ(0, chain.links);

  // Only the owner of a link (or root, which runs this check) can give it
  // away; a process that cannot is the user of every link it makes.
  if (::lchown(near("store").c_str(), ::geteuid() + 1, static_cast<gid_t>(-1)) != 0) {
    // errno still comes from lchown, as nothing ran in between. Only a missing right may skip the
    // rest; another error fails the test.
    ASSERT_EQ(EPERM, errno) << "only the right to give a file away may be missing";
    GTEST_SKIP() << "this user cannot make a link of another user";
  }
  // The link now belongs to another user id, while lchown left the file it leads to untouched. The
  // chain is still followed to its end, and the foreign owner is reported beside the result.
  chain = FollowLinkChain(near("store"));
  EXPECT_EQ(LinkChainEnd::kFile, chain.end);
  EXPECT_TRUE(chain.foreign_link);
}

}  // namespace
