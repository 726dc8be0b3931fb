// The kill-on-close job over the platform's job objects.
#include "foundation/files/kill_on_close_job.h"

#include "platform/win32/handles.h"
#include "platform/win32/job_object.h"

namespace {

HANDLE MakeKillOnCloseJob() {
  HANDLE job = CreateJobObjectA(nullptr, nullptr);
  if (job == nullptr) return nullptr;
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  // A job without this limit would let its members live on after the handle closes, so it is given
  // up rather than returned.
  if (!SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits)) {
    CloseHandle(job);
    return nullptr;
  }
  return job;
}

}  // namespace

HANDLE GetKillOnCloseJob() {
  // A failed attempt is stored too and not retried. The handle must stay open: closing the last
  // one would end every member at once.
  static HANDLE const job = MakeKillOnCloseJob();  // thread-safe first use
  return job;
}

bool AddProcessToKillOnCloseJob(HANDLE process) {
  HANDLE job = GetKillOnCloseJob();
  if (job == nullptr) return false;
  return AssignProcessToJobObject(job, process) != FALSE;
}
