// The run-time loader: names resolve only inside the plug-in folder (bare
// names exactly, else ignoring case, with ".dll" read as ".so", rooted paths
// only inside the folder), handles are counted, and GetProcAddress and GetModuleHandleA know
// the loaded libraries.
#include "platform/win32/dynamic_library.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <link.h>

#include <filesystem>
#include <string>

#include "platform/win32/last_error.h"
#include "platform/win32/path_mapping.h"
#include "tests/platform/win32/scratch_folder.h"

namespace {

class DynamicLibraryTest : public zav_test::ScratchFolderTest {
 protected:
  void SetUp() override {
    ScratchFolderTest::SetUp();
    MakeFolder("plugins/sub");
    MakeFolder("other");
    Copy("plugins/Test_Plugin.so");
    Copy("plugins/sub/nested.so");
    Copy("other/test_plugin.so");
    WriteFile("plugins/broken.so", "not a library");
    SetEnv(Zav::platform::kPluginFolderVariable, DiskOf("plugins").c_str());
  }
  void Copy(const std::string& relative) const {
    std::filesystem::copy_file(ZAV_TEST_PLUGIN, DiskOf(relative));
  }
  static int CallAnswer(HMODULE module) {
    const FARPROC function = GetProcAddress(module, "ZavTestAnswer");
    if (function == nullptr) return -1;
    return reinterpret_cast<int (*)()>(function)();
  }
};

TEST_F(DynamicLibraryTest, BareNamesLoadFromThePluginFolderIgnoringCase) {
  for (const char* name : {"test_plugin.dll", "TEST_PLUGIN.DLL", "Test_Plugin.so", "test_plugin"}) {
    SCOPED_TRACE(name);
    HMODULE module = LoadLibraryA(name);
    ASSERT_NE(nullptr, module);
    EXPECT_EQ(42, CallAnswer(module));
    EXPECT_EQ(module, GetModuleHandleA("TEST_PLUGIN.dll"));
    EXPECT_EQ(module, GetModuleHandleA("test_plugin"));
    EXPECT_TRUE(FreeLibrary(module));
  }
  SetLastError(0);
  EXPECT_EQ(nullptr, GetModuleHandleA("test_plugin.dll")) << "unloaded libraries are forgotten";
  EXPECT_EQ(static_cast<DWORD>(ERROR_MOD_NOT_FOUND), GetLastError());
}

// The path of the file a loaded library came from.
std::string LoadedFile(HMODULE module) {
  link_map* map = nullptr;
  if (module == nullptr || ::dlinfo(module, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr) return {};
  return map->l_name;
}

// On a file system where case matters, files that differ only in case are
// different libraries: the one of exactly the given name is loaded (and
// found loaded), one matching only ignoring case only when none matches
// exactly, the first in byte order, so the choice never depends on the
// folder's order.
TEST_F(DynamicLibraryTest, AnExactNameWinsOverOnesThatMatchIgnoringCase) {
  Copy("plugins/test_plugin.so");
  Copy("plugins/TEST_PLUGIN.so");
  const std::pair<const char*, const char*> cases[] = {
      {"Test_Plugin.dll", "Test_Plugin.so"}, {"test_plugin.dll", "test_plugin.so"},
      {"TEST_PLUGIN", "TEST_PLUGIN.so"},     {"test_plugin.so", "test_plugin.so"},
      {"tEST_pLUGIN.dll", "TEST_PLUGIN.so"},  // none exact: 'T','E' first in byte order
  };
  for (const auto& [name, file] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(DiskOf(std::string("plugins/") + file), Zav::platform::FindPluginLibrary(name));
  }

  HMODULE mixed = LoadLibraryA("Test_Plugin.dll");
  HMODULE lower = LoadLibraryA("test_plugin.dll");
  ASSERT_NE(nullptr, mixed);
  ASSERT_NE(nullptr, lower);
  EXPECT_NE(mixed, lower) << "two files, two libraries";
  EXPECT_EQ(DiskOf("plugins/Test_Plugin.so"), LoadedFile(mixed));
  EXPECT_EQ(DiskOf("plugins/test_plugin.so"), LoadedFile(lower));
  EXPECT_EQ(lower, GetModuleHandleA("test_plugin.dll"));
  EXPECT_EQ(mixed, GetModuleHandleA("Test_Plugin"));
  // Not loaded under its exact name: the loaded one first by file name.
  EXPECT_EQ(mixed, GetModuleHandleA("TEST_PLUGIN.dll"));
  EXPECT_TRUE(FreeLibrary(mixed));
  EXPECT_EQ(lower, GetModuleHandleA("TEST_PLUGIN.dll"));
  EXPECT_TRUE(FreeLibrary(lower));
}

TEST_F(DynamicLibraryTest, RootedPathsLoadOnlyInsideThePluginFolder) {
  for (const std::string& path : {Win("plugins\\test_plugin.dll"), DiskOf("plugins/test_plugin.dll"),
                                  Win("plugins\\sub\\nested.dll"), Win("other\\..\\plugins\\test_plugin.dll")}) {
    SCOPED_TRACE(path);
    HMODULE module = LoadLibraryA(path.c_str());
    ASSERT_NE(nullptr, module);
    EXPECT_EQ(42, CallAnswer(module));
    EXPECT_TRUE(FreeLibrary(module));
  }
}

TEST_F(DynamicLibraryTest, EverythingElseIsNotFound) {
  const std::string outside = Win("other\\test_plugin.dll");
  const std::string escaping = Win("plugins\\..\\other\\test_plugin.dll");
  const std::string relative = "..\\other\\test_plugin.dll";
  const std::string forward_relative = "other/test_plugin.dll";
  struct Case {
    const char* name;
    const char* fault;
  };
  const Case cases[] = {
      {nullptr, "null name"},
      {"", "empty name"},
      {"missing.dll", "no such file"},
      {"broken.dll", "a file that is not a library"},
      {"nested.dll", "bare names are not looked for in sub-folders"},
      {outside.c_str(), "rooted path outside the folder"},
      {escaping.c_str(), "'..' out of the folder"},
      {relative.c_str(), "relative path with a folder"},
      {forward_relative.c_str(), "relative '/' path with a folder"},
  };
  for (const Case& c : cases) {
    SetLastError(0);
    EXPECT_EQ(nullptr, LoadLibraryA(c.name)) << c.fault;
    EXPECT_EQ(static_cast<DWORD>(ERROR_MOD_NOT_FOUND), GetLastError()) << c.fault;
  }
  EXPECT_EQ(DiskOf("plugins/Test_Plugin.so"), Zav::platform::FindPluginLibrary("TEST_PLUGIN.dll"));
  EXPECT_EQ("", Zav::platform::FindPluginLibrary(outside.c_str())) << "the look-up alone follows the same rules";
  SetEnv(Zav::platform::kPluginFolderVariable, DiskOf("no-such-folder").c_str());
  EXPECT_EQ(nullptr, LoadLibraryA("test_plugin.dll")) << "a missing plug-in folder";
}

TEST_F(DynamicLibraryTest, LoadsAreCountedAndFunctionsLookedUp) {
  HMODULE first = LoadLibraryA("test_plugin.dll");
  HMODULE second = LoadLibraryA("Test_Plugin.so");
  ASSERT_NE(nullptr, first);
  EXPECT_EQ(first, second);
  SetLastError(0);
  EXPECT_EQ(nullptr, GetProcAddress(first, "NoSuchFunction"));
  EXPECT_EQ(static_cast<DWORD>(ERROR_PROC_NOT_FOUND), GetLastError());
  EXPECT_EQ(nullptr, GetProcAddress(first, reinterpret_cast<LPCSTR>(1))) << "no ordinals";
  EXPECT_TRUE(FreeLibrary(first));
  EXPECT_EQ(42, CallAnswer(second)) << "still loaded once";
  EXPECT_TRUE(FreeLibrary(second));
  SetLastError(0);
  EXPECT_FALSE(FreeLibrary(first));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_HANDLE), GetLastError());
  int not_a_module = 0;
  EXPECT_FALSE(FreeLibrary(&not_a_module));
  // The system module's answers stay as they were.
  EXPECT_NE(nullptr, GetProcAddress(GetModuleHandleA("kernel32.dll"), "GetTickCount64"));
}

TEST_F(DynamicLibraryTest, ThePluginFolderDefaultsToThePrograms) {
  EXPECT_EQ(Win("plugins"), Zav::platform::GetPluginFolder());
  SetEnv(Zav::platform::kPluginFolderVariable, nullptr);
  char program[MAX_PATH] = {};
  ASSERT_NE(0u, GetModuleFileNameA(nullptr, program, MAX_PATH));
  std::string expected(program);
  expected = expected.substr(0, expected.find_last_of('\\')) + "\\plugins";
  EXPECT_EQ(expected, Zav::platform::GetPluginFolder());
}

}  // namespace
