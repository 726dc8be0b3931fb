// What a killed controller link leaves: a multi-threaded process holding the
// link's objects, a survey buffer and its own events is killed; the sweep
// removes them all although the kernel may still be tearing the process's
// mappings down after its end was reported. Objects a live process holds,
// and names of another link, stay.
#include "tools/link_leftovers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/win32/file_mapping.h"
#include "platform/win32/handles.h"
#include "platform/win32/object_names.h"
#include "platform/win32/synchronization.h"
#include "platform/win32/threads.h"
#include "tests/support/helper_process.h"
#include "tests/support/unique_name.h"
#include "tools/simulated_survey.h"

namespace {

bool Exists(const std::string& name)
{
    std::error_code ignored;
    return std::filesystem::exists(Zav::platform::ObjectPath(name), ignored);
}

// Objects of a link with `prefix`, run by `controller` for the display
// `child`, as the sweep finds them: mappings (a settings segment, a survey
// buffer's segment) and events (the link's, the display's own).
struct LinkObjects {
    std::vector<std::string> mappings;
    std::vector<std::string> events;
    std::vector<std::string> All() const
    {
        std::vector<std::string> all = mappings;
        all.insert(all.end(), events.begin(), events.end());
        return all;
    }
};

LinkObjects LinkObjectNames(const std::string& prefix, DWORD controller, DWORD child)
{
    return {{prefix + "_SETTINGS_MEM1", Zav::tools::ShortBufferNameMarker(controller) + "a_MNGT"},
            {prefix + "_NEW_SETTINGS", "Exit Event " + std::to_string(child), "Read Data Event " + std::to_string(child)}};
}

// Opens every object of a link of its own (prefix in args[0]) with several
// threads running and a view of each mapping, says "ready" and waits to be
// killed.
ZAV_TEST_HELPER(link_holder)
{
    const DWORD self = GetCurrentProcessId();
    const LinkObjects names = LinkObjectNames(args.at(0), self, self);
    for (const std::string& name : names.mappings) {
        HANDLE mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 8192, name.c_str());
        if (mapping == nullptr || MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0) == nullptr) {
            return 2;
        }
    }
    for (const std::string& name : names.events) {
        if (CreateEventA(nullptr, TRUE, FALSE, name.c_str()) == nullptr) {
            return 3;
        }
    }
    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    for (int i = 0; i < 6; ++i) {
        threads.emplace_back([&stop] {
            while (!stop.load()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    }
    zav_test::HelperSay("ready");
    zav_test::HelperHear();
    stop = true;
    for (std::thread& thread : threads) {
        thread.join();
    }
    return 0;
}

TEST(LinkLeftovers, AKilledHoldersObjectsAreAllRemoved)
{
    // A few rounds: the teardown after the reported end is a race the sweep
    // has to win every time.
    for (int round = 0; round < 5; ++round) {
        const std::string prefix = zav_test::UniqueName("link");
        zav_test::HelperProcess holder("link_holder", {prefix});
        ASSERT_TRUE(holder.WaitForLine("ready"));
        const DWORD pid = static_cast<DWORD>(holder.Pid());
        const std::vector<std::string> names = LinkObjectNames(prefix, pid, pid).All();
        for (const std::string& name : names) {
            ASSERT_TRUE(Exists(name)) << name;
        }
        holder.Kill();
        const std::vector<std::string> held =
            Zav::tools::RemoveLeftoverObjects(Zav::tools::LinkLeftoverNames(prefix, pid, pid), 60000);
        EXPECT_EQ(std::vector<std::string>{}, held);
        for (const std::string& name : names) {
            EXPECT_FALSE(Exists(name)) << name;
        }
    }
}

TEST(LinkLeftovers, HeldObjectsAndOtherLinksStay)
{
    const std::string prefix = zav_test::UniqueName("link");
    const std::string other = zav_test::UniqueName("other");
    // Held by this process, and unheld objects of names the sweep does not mean.
    HANDLE held = CreateEventA(nullptr, TRUE, FALSE, (prefix + "_CLOSE").c_str());
    ASSERT_NE(nullptr, held);
    HANDLE otherLink = CreateEventA(nullptr, TRUE, FALSE, (other + "_CLOSE").c_str());
    ASSERT_NE(nullptr, otherLink);
    HANDLE noUnderscore = CreateEventA(nullptr, TRUE, FALSE, (prefix + "X").c_str());
    ASSERT_NE(nullptr, noUnderscore);

    const std::vector<std::string> left =
        Zav::tools::RemoveLeftoverObjects(Zav::tools::LinkLeftoverNames(prefix, 0, 0), 50);
    EXPECT_EQ(std::vector<std::string>{prefix + "_CLOSE"}, left);
    EXPECT_TRUE(Exists(prefix + "_CLOSE"));
    EXPECT_TRUE(Exists(other + "_CLOSE"));
    EXPECT_TRUE(Exists(prefix + "X"));
    for (HANDLE handle : {held, otherLink, noUnderscore}) {
        CloseHandle(handle);
    }
    EXPECT_FALSE(Exists(prefix + "_CLOSE"));
}

} // namespace
