// Kill-on-close jobs: members end when the job's last handle is closed and
// when the job's owner dies by SIGKILL; a job without the limit, or whose
// limit was lifted, lets them live; wrong handles and records are refused.
#include "platform/win32/job_object.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/win32/handles.h"
#include "platform/win32/last_error.h"
#include "platform/win32/process.h"
#include "platform/win32/process_info.h"
#include "platform/win32/synchronization.h"
#include "platform/win32/waits.h"
#include "tests/support/helper_process.h"
#include "tests/support/process_state.h"

namespace {

std::string SelfPath() {
  char path[4096] = {};
  GetModuleFileNameA(nullptr, path, sizeof path);
  return path;
}

// Starts the test executable as the helper that sleeps; its process handle.
HANDLE StartSleeper() {
  // The quotes keep a path with spaces together as one argument. CreateProcessA takes a writable
  // command line, hence a string that is passed by data().
  std::string line = "\"" + SelfPath() + "\" --zav-helper job_sleeper";
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) {
    return nullptr;
  }
  // Closing the thread handle does not end the process. The process handle goes to the caller, who
  // must close it.
  CloseHandle(info.hThread);
  return info.hProcess;
}

// Returns null if either step fails, and closes the job in the second case. The caller owns the
// returned handle, and closing it is what ends the members.
HANDLE KillOnCloseJob() {
  HANDLE job = CreateJobObjectA(nullptr, nullptr);
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  if (job != nullptr && !SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits)) {
    CloseHandle(job);
    return nullptr;
  }
  return job;
}

}  // namespace

ZAV_TEST_HELPER(job_sleeper) {
  // Well beyond the 10 seconds the tests wait for an end, so a sleeper that goes earlier was ended
  // from outside. The limit also keeps a forgotten one from staying forever.
  std::this_thread::sleep_for(std::chrono::seconds(60));
  return 0;
}

// Puts a sleeper into a kill-on-close job, prints its pid and waits to be killed.
ZAV_TEST_HELPER(job_owner) {
  // This handle is left open on purpose: the job must be closed by the owner's death and not by a
  // call to CloseHandle.
  HANDLE job = KillOnCloseJob();
  HANDLE member = StartSleeper();
  if (job == nullptr || member == nullptr || !AssignProcessToJobObject(job, member)) return 1;
  // The pid is sent only after the assignment has succeeded, so whoever reads it knows that the
  // member already belongs to the job.
  zav_test::HelperSay(std::to_string(GetProcessId(member)));
  zav_test::HelperHear();
  return 0;
}

namespace {

TEST(JobObject, ClosingAKillOnCloseJobEndsItsMembers) {
  HANDLE job = KillOnCloseJob();
  ASSERT_NE(nullptr, job);
  HANDLE first = StartSleeper();
  HANDLE second = StartSleeper();
  ASSERT_NE(nullptr, first);
  ASSERT_NE(nullptr, second);
  ASSERT_TRUE(AssignProcessToJobObject(job, first));
  ASSERT_TRUE(AssignProcessToJobObject(job, second));
  // Being assigned must not end a process by itself; the timeout shows that the member is still
  // running before the job is closed.
  EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), WaitForSingleObject(first, 100));
  ASSERT_TRUE(CloseHandle(job));
  for (HANDLE member : {first, second}) {
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(member, 10000));
    DWORD code = 0;
    GetExitCodeProcess(member, &code);
    // An end by signal is reported as 128 plus the signal number, here 137 for SIGKILL (9).
    EXPECT_EQ(128u + 9u, code);  // killed
    CloseHandle(member);
  }
}

TEST(JobObject, MembersOutliveAJobWithoutTheLimit) {
  // The first round uses a job that never had the limit, the second one whose limit is set and
  // then taken off.
  for (const bool lift_limit : {false, true}) {
    HANDLE job = lift_limit ? KillOnCloseJob() : CreateJobObjectA(nullptr, nullptr);
    ASSERT_NE(nullptr, job);
    HANDLE member = StartSleeper();
    ASSERT_TRUE(AssignProcessToJobObject(job, member));
    if (lift_limit) {
      // The new record replaces the old limits as a whole, so one with all flags zero lifts the
      // kill-on-close limit.
      JOBOBJECT_EXTENDED_LIMIT_INFORMATION none{};
      ASSERT_TRUE(SetInformationJobObject(job, JobObjectExtendedLimitInformation, &none, sizeof none));
    }
    CloseHandle(job);
    EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), WaitForSingleObject(member, 300)) << lift_limit;
    // The sleeper has outlived its job, so the test has to end it itself.
    TerminateProcess(member, 0);
    CloseHandle(member);
  }
}

TEST(JobObject, MembersEndWhenTheOwnerIsKilled) {
  zav_test::HelperProcess owner("job_owner");
  const auto line = owner.ReadLine();
  ASSERT_TRUE(line.has_value());
  const int member = std::stoi(*line);
  ASSERT_FALSE(zav_test::ProcessHasEnded(member));
  // SIGKILL gives the owner no chance to run any clean-up, so the member's end cannot depend on
  // code in the owner.
  owner.Kill(9);
  bool gone = false;
  // The member was started by the owner, so this process has only its pid and no handle to wait
  // on. It polls for about 10 seconds (1000 times 10 ms), less than the sleeper's own 60.
  for (int i = 0; i < 1000 && !gone; ++i) {
    gone = zav_test::ProcessHasEnded(member);
    if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(gone);
}

TEST(JobObject, MemberAssignedBeforeTheLimitIsCoveredToo) {
  HANDLE job = CreateJobObjectA(nullptr, nullptr);
  HANDLE member = StartSleeper();
  ASSERT_TRUE(AssignProcessToJobObject(job, member));
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  // The limit is set after the assignment, so it must apply to members the job already has and not
  // just to later ones.
  ASSERT_TRUE(SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits));
  CloseHandle(job);
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(member, 10000));
  CloseHandle(member);
}

TEST(JobObject, WrongHandlesRecordsAndEndedProcessesAreRefused) {
  SetLastError(0);
  EXPECT_EQ(nullptr, CreateJobObjectA(nullptr, "named"));
  EXPECT_EQ(static_cast<DWORD>(ERROR_NOT_SUPPORTED), GetLastError());

  HANDLE job = CreateJobObjectA(nullptr, nullptr);
  ASSERT_NE(nullptr, job);
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION extended{};
  JOBOBJECT_BASIC_LIMIT_INFORMATION basic{};
  struct Case {
    JOBOBJECTINFOCLASS info_class;
    DWORD flags;
    DWORD length;
    bool use_basic;
    DWORD error;
  };
  // The cases are, in order: a length that does not fit the record, the kill-on-close flag in the
  // basic record, which cannot carry it, a flag that is not supported, and an unknown record
  // class. Each has its own pair of cause and error code.
  const Case cases[] = {
      {JobObjectExtendedLimitInformation, JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE, 100, false, ERROR_BAD_LENGTH},
      {JobObjectBasicLimitInformation, JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE, sizeof basic, true, ERROR_INVALID_PARAMETER},
      {JobObjectExtendedLimitInformation, 0x1, sizeof extended, false, ERROR_NOT_SUPPORTED},
      {static_cast<JOBOBJECTINFOCLASS>(7), 0, sizeof extended, false, ERROR_INVALID_PARAMETER},
  };
  for (const Case& c : cases) {
    extended.BasicLimitInformation.LimitFlags = c.flags;
    basic.LimitFlags = c.flags;
    LPVOID record = c.use_basic ? static_cast<LPVOID>(&basic) : static_cast<LPVOID>(&extended);
    EXPECT_FALSE(SetInformationJobObject(job, c.info_class, record, c.length));
    EXPECT_EQ(c.error, GetLastError()) << c.flags << " " << c.length;
  }
  EXPECT_FALSE(SetInformationJobObject(job, JobObjectExtendedLimitInformation, nullptr, sizeof extended));
  basic.LimitFlags = 0;
  // The basic record is accepted once its flags are zero, so the refusal above was due to the flag
  // and not to the record class.
  EXPECT_TRUE(SetInformationJobObject(job, JobObjectBasicLimitInformation, &basic, sizeof basic));

  HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  // The event is a valid, open handle of the wrong kind. It is tried as the job, then as the
  // process, so both arguments are shown to be checked for their type.
  EXPECT_FALSE(AssignProcessToJobObject(event, event));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_HANDLE), GetLastError());
  EXPECT_FALSE(AssignProcessToJobObject(job, event));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_HANDLE), GetLastError());
  EXPECT_FALSE(SetInformationJobObject(event, JobObjectExtendedLimitInformation, &extended, sizeof extended));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_HANDLE), GetLastError());
  CloseHandle(event);

  HANDLE ended = StartSleeper();
  TerminateProcess(ended, 0);
  // Waiting makes sure the process has really ended before it is assigned; otherwise the call
  // could still find it alive and succeed.
  WaitForSingleObject(ended, 10000);
  EXPECT_FALSE(AssignProcessToJobObject(job, ended));
  EXPECT_EQ(static_cast<DWORD>(ERROR_ACCESS_DENIED), GetLastError());
  CloseHandle(ended);
  CloseHandle(job);
}

}  // namespace
