// Saved docking layouts against a fake frame: which layouts fit, the profile
// names the store gives the framework, and that a layout that does not fit
// is never applied.
#include "foundation/settings/bar_state_framework.h"
#include "foundation/settings/zav_registry.h"

#include "tests/foundation/settings/registry_settings_fixture.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using Zav::settings::ControlBarKind;
using Zav::settings::SavedBarEntry;

// A frame with a set of control bars (one may be the status bar) and a
// framework that keeps saved layouts by profile name and logs every call.
class FakeFramework : public Zav::settings::IBarStateFramework {
 public:
  // Every id the fake frame owns, the status bar's included: GetControlBar answers kNone for an id
  // outside this set before it looks at status_bar.
  std::set<UINT> bars;
  UINT status_bar = 0;
  // Keyed by the full profile name, section included, such as "Main\\BarState". A name without an
  // entry gives an empty layout, not an error.
  std::map<std::string, std::vector<SavedBarEntry>> layouts;
  std::vector<std::string> saved;
  std::vector<std::string> loaded;
  std::vector<std::pair<UINT, DWORD>> docking_enabled;

  void SaveBarState(CFrameWnd*, const CString& profile) override { saved.emplace_back(profile.GetString()); }
  void LoadBarState(CFrameWnd*, const CString& profile) override { loaded.emplace_back(profile.GetString()); }
  std::vector<SavedBarEntry> LoadDockState(const CString& profile) override {
    const auto it = layouts.find(profile.GetString());
    return it == layouts.end() ? std::vector<SavedBarEntry>{} : it->second;
  }
  ControlBarKind GetControlBar(CFrameWnd*, UINT id) override {
    if (bars.count(id) == 0) return ControlBarKind::kNone;
    return id == status_bar ? ControlBarKind::kStatusBar : ControlBarKind::kBar;
  }
  void EnableDocking(CFrameWnd*, UINT id, DWORD style) override { docking_enabled.emplace_back(id, style); }
};

class BarStateTest : public zav_test::RegistrySettingsTest {
 protected:
  void SetUp() override {
    // The base fixture is set up first and torn down last, so the fake is in place only while the
    // registry fixture is up.
    RegistrySettingsTest::SetUp();
    framework_.bars = {0xE800, 0xE801, 0xE81B, 0xE81C, 0xE81D, 0xE81E};  // tool bar, status bar, dock bars
    framework_.status_bar = 0xE801;
    // The framework pointer is shared by the whole process and now points at a member of this
    // fixture. The one it replaces is kept so that TearDown can put it back before the member is
    // destroyed.
    previous_ = Zav::settings::SetBarStateFramework(&framework_);
  }
  void TearDown() override {
    Zav::settings::SetBarStateFramework(previous_);
    RegistrySettingsTest::TearDown();
  }

  // Any non-null address serves: the fake framework never looks at it.
  CFrameWnd* Frame() { return reinterpret_cast<CFrameWnd*>(&frame_storage_); }

  FakeFramework framework_;
  Zav::settings::IBarStateFramework* previous_ = nullptr;
  int frame_storage_ = 0;
};

// Leaves the entry's empty flag at its default, so a test that needs an empty entry sets the flag
// itself.
SavedBarEntry Entry(UINT id, std::vector<DWORD> docked = {}, bool floating = false) {
  SavedBarEntry entry;
  entry.barId = id;
  entry.dockedIds = std::move(docked);
  entry.floating = floating;
  return entry;
}

}  // namespace

TEST_F(BarStateTest, VerifyBarStateChecksEveryBarTheLayoutNames) {
  SavedBarEntry empty_entry;
  empty_entry.empty = true;
  struct Case {
    const char* what;
    std::vector<SavedBarEntry> layout;
    bool fits;
  };
  // Zeros among the docked ids are not looked up as bars: 0 is not in the frame's set, yet the
  // second layout fits. That lets the last two cases use lists of zeros to test the count alone,
  // 256 being the most that fits. For the low bits, 0x1E800 & 0xFFFF is 0xE800, which the frame
  // has, and 0x1E805 gives 0xE805, which it lacks.
  const Case cases[] = {
      {"no layout saved", {}, true},
      {"bars the frame has", {Entry(0xE800), Entry(0xE81B, {0xE800, 0, 0xE801})}, true},
      {"a lost tool bar", {Entry(0xE800), Entry(0xE805)}, false},
      {"a lost bar that floated", {Entry(0xE805, {}, true)}, true},
      {"a lost bar docked in a dock bar", {Entry(0xE81B, {0xE800, 0xE805})}, false},
      {"ids above 0xFFFF count by their low bits", {Entry(0xE81B, {0x1E800})}, true},
      {"a lost bar by its low bits", {Entry(0xE81B, {0x1E805})}, false},
      {"an empty entry", {Entry(0xE800), empty_entry}, false},
      {"256 docked ids", {Entry(0xE81B, std::vector<DWORD>(256, 0))}, true},
      {"257 docked ids", {Entry(0xE81B, std::vector<DWORD>(257, 0))}, false},
  };
  for (const Case& c : cases) {
    framework_.layouts["Layout"] = c.layout;
    EXPECT_EQ(c.fits, Zav::settings::VerifySavedBarState(Frame(), "Layout")) << c.what;
  }
  EXPECT_FALSE(Zav::settings::VerifySavedBarState(nullptr, "Layout"));
}

TEST_F(BarStateTest, AStatusBarInTheLayoutGetsBottomDocking) {
  framework_.layouts["Layout"] = {Entry(0xE800), Entry(0xE801)};
  EXPECT_TRUE(Zav::settings::VerifySavedBarState(Frame(), "Layout"));
  // Exactly one call: the tool bar entry 0xE800 must not cause one. The assertion is fatal because
  // the next lines index the list.
  ASSERT_EQ(1u, framework_.docking_enabled.size());
  EXPECT_EQ(0xE801u, framework_.docking_enabled[0].first);
  EXPECT_EQ(0x8000u, framework_.docking_enabled[0].second);
}

TEST_F(BarStateTest, ProfilesAreTheSectionAndTheName) {
  CZAVRegistry with_section("Marivane", "Main", 2, 2, HKEY_CURRENT_USER, 0);
  CZAVRegistry without_section("Marivane", 2, 2, HKEY_CURRENT_USER, 0);
  // An empty name stands for "BarState", and a section is put in front with a backslash. The four
  // calls therefore give the four names below in this order.
  EXPECT_TRUE(with_section.WriteBarState(Frame(), ""));
  EXPECT_TRUE(with_section.WriteBarState(Frame(), "Tools"));
  EXPECT_TRUE(without_section.WriteBarState(Frame(), ""));
  EXPECT_TRUE(without_section.WriteBarState(Frame(), "Tools"));
  EXPECT_EQ((std::vector<std::string>{"Main\\BarState", "Main\\Tools", "BarState", "Tools"}), framework_.saved);
  EXPECT_FALSE(without_section.WriteBarState(nullptr, ""));
}

TEST_F(BarStateTest, ReadBarStateAppliesOnlyAFittingLayout) {
  CZAVRegistry store("Marivane", "Main", 2, 2, HKEY_CURRENT_USER, 0);
  // Stored under the composed name, because ReadBarState turns the section "Main" and the empty
  // name into "Main\\BarState" before it asks for the layout.
  framework_.layouts["Main\\BarState"] = {Entry(0xE800), Entry(0xE81B, {0xE800})};
  EXPECT_TRUE(store.ReadBarState(Frame(), ""));
  EXPECT_EQ((std::vector<std::string>{"Main\\BarState"}), framework_.loaded);

  // The frame lost its tool bar: the saved layout is not applied.
  framework_.bars.erase(0xE800);
  // Both entries now fail, the first by its own id and the second by the bar docked in it.
  EXPECT_FALSE(store.ReadBarState(Frame(), ""));
  // The one load is the earlier successful read.
  EXPECT_EQ(1u, framework_.loaded.size());
  // Takes the whole profile name, unlike ReadBarState, which adds the section itself.
  EXPECT_FALSE(store.VerifyBarState(Frame(), "Main\\BarState"));
}

// A plain TEST, so no fake is installed; it relies on BarStateTest having restored the default
// framework after each of its tests.
TEST(BarStateFramework, HeadlessDefaultSavesNothingAndFindsEmptyLayouts) {
  Zav::settings::IBarStateFramework& framework = Zav::settings::BarStateFramework();
  int frame = 0;
  framework.SaveBarState(reinterpret_cast<CFrameWnd*>(&frame), "BarState");
  EXPECT_TRUE(framework.LoadDockState("BarState").empty());
  EXPECT_EQ(ControlBarKind::kNone, framework.GetControlBar(reinterpret_cast<CFrameWnd*>(&frame), 0xE800));
}
