// Job objects, as far as a starter uses them to tie the programs it starts to
// its own life: a job with the limit JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE ends
// every process assigned to it when its last handle is closed, and so when
// the owning process ends in any way (a crash or SIGKILL included).
//
// Linux has no jobs. A process group cannot take a process that already runs
// a program, and PR_SET_PDEATHSIG can only be set by the child itself and
// follows the thread that started it; so a kill-on-close job keeps a small
// guardian process, forked when the limit is set. The job hands the guardian
// a pidfd of every member over a socket; when the socket reads as closed (the
// job was closed, or its owner died) the guardian kills each member through
// its pidfd, so a reused process id is never hit, and ends. Only the assigned
// processes are ended, not programs they started themselves. The guardian
// takes the descriptors of about RLIMIT_NOFILE members at once (1024 by
// default); ended members are let go of as they end.
#pragma once

#include "platform/win32/large_integer.h"
#include "platform/win32/types.h"

#ifndef JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE
#define JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE 0x00002000
#endif

enum JOBOBJECTINFOCLASS {
  JobObjectBasicLimitInformation = 2,
  JobObjectExtendedLimitInformation = 9,
};

// The limit records, laid out as on 64-bit Windows; only LimitFlags is read.
struct JOBOBJECT_BASIC_LIMIT_INFORMATION {
  LARGE_INTEGER PerProcessUserTimeLimit;
  LARGE_INTEGER PerJobUserTimeLimit;
  DWORD LimitFlags;
  SIZE_T MinimumWorkingSetSize;
  SIZE_T MaximumWorkingSetSize;
  DWORD ActiveProcessLimit;
  ULONG_PTR Affinity;
  DWORD PriorityClass;
  DWORD SchedulingClass;
};
static_assert(sizeof(JOBOBJECT_BASIC_LIMIT_INFORMATION) == 64, "the basic limit record is 64 bytes");

struct IO_COUNTERS {
  ULONGLONG ReadOperationCount;
  ULONGLONG WriteOperationCount;
  ULONGLONG OtherOperationCount;
  ULONGLONG ReadTransferCount;
  ULONGLONG WriteTransferCount;
  ULONGLONG OtherTransferCount;
};

struct JOBOBJECT_EXTENDED_LIMIT_INFORMATION {
  JOBOBJECT_BASIC_LIMIT_INFORMATION BasicLimitInformation;
  IO_COUNTERS IoInfo;
  SIZE_T ProcessMemoryLimit;
  SIZE_T JobMemoryLimit;
  SIZE_T PeakProcessMemoryUsed;
  SIZE_T PeakJobMemoryUsed;
};
static_assert(sizeof(JOBOBJECT_EXTENDED_LIMIT_INFORMATION) == 144, "the extended limit record is 144 bytes");

// A new, empty job without limits. Jobs are private to the process: a name
// (other than null or empty) gives null with ERROR_NOT_SUPPORTED. Attributes
// are ignored. Close it with CloseHandle.
HANDLE CreateJobObjectA(LPSECURITY_ATTRIBUTES attributes, LPCSTR name);

// Sets the job's limits from a record of `info_class` (JobObjectBasic-
// LimitInformation with the basic record, JobObjectExtendedLimitInformation
// with the extended one). The only limit offered is
// JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE, through the extended record; LimitFlags
// 0 removes it. FALSE with ERROR_INVALID_HANDLE (not a job),
// ERROR_BAD_LENGTH (`length` is not the record's size),
// ERROR_INVALID_PARAMETER (null record, another class, the kill limit in the
// basic record), ERROR_NOT_SUPPORTED (any other limit flag), or the error of
// the guardian's start.
BOOL SetInformationJobObject(HANDLE job, JOBOBJECTINFOCLASS info_class, LPVOID info, DWORD length);

// Makes the running process `process` a member of the job; a process may
// belong to several jobs. FALSE with ERROR_INVALID_HANDLE (not a job, or not
// a process handle), ERROR_ACCESS_DENIED (the process has ended), or the
// error of handing it to the guardian.
BOOL AssignProcessToJobObject(HANDLE job, HANDLE process);

#ifndef ERROR_BAD_LENGTH
#define ERROR_BAD_LENGTH 24
#endif
