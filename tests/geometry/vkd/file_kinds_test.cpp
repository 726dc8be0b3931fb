// Kinds of vkd files by extension and the file-dialog filters.
#include "geometry/vkd/file_kinds.h"

#include <gtest/gtest.h>

namespace {

// The kind comes from the text after the last dot, in either case: plan.VKDLINE gives 1, but
// a.vkdline.bak gives 4096, the result for a missing or unknown extension. Kind 32 is spelled
// vkghom, so vkdhom is unknown.
TEST(VkdFileKinds, KindOfPath) {
  const std::pair<const char*, int> cases[] = {
      {"plan.VKDLINE", 1}, {"survey.vkd", 0}, {"survey.VkD", 0},     {"survey.txt", 4096}, {"survey", 4096},
      {"a.vkghom", 32},    {"a.vkdhom", 4096}, {"x/y.vkdcont", 128}, {"a.vkddes", 4},      {"a.vkdline.bak", 4096},
  };
  for (const auto& [name, kind] : cases) EXPECT_EQ(kind, Zav::vkd::kind_of_path(name)) << name;
}

TEST(VkdFileKinds, Extensions) {
  EXPECT_EQ("vkghom", Zav::vkd::kind_extension(32));
  EXPECT_EQ("vkd", Zav::vkd::kind_extension(0));
  // 3 sets two kind bits at once and matches no single extension, so the result falls back to vkd.
  EXPECT_EQ("vkd", Zav::vkd::kind_extension(3));
  EXPECT_EQ("vkd", Zav::vkd::kind_extension(4096));
  EXPECT_EQ(L"vkdarea", Zav::vkd::kind_extension_w(64));
}

TEST(VkdFileKinds, DialogFilters) {
  // A true second argument adds one closing bar, so an empty mask with it gives a lone bar. A
  // given name replaces the kind's own description, and bits 256 to 2048 add no entry.
  EXPECT_EQ("Line Planning Files (*.vkdline)|*.vkdline|VKD Files (*.vkd)|*.vkd||",
            Zav::vkd::file_dialog_filter(1 + 4096, true, ""));
  EXPECT_EQ("Models (*.vkdvom)|*.vkdvom|", Zav::vkd::file_dialog_filter(16, false, "Models"));
  EXPECT_EQ("", Zav::vkd::file_dialog_filter(256 | 512 | 1024 | 2048, false, ""));
  EXPECT_EQ("", Zav::vkd::file_dialog_filter(0, false, ""));
  EXPECT_EQ("|", Zav::vkd::file_dialog_filter(0, true, ""));
  EXPECT_EQ("Shift Model Files (*.vkghom)|*.vkghom|Contour or Sounding Files (*.vkdcont)|*.vkdcont|",
            Zav::vkd::file_dialog_filter(32 | 128, false, ""));
}

}  // namespace
