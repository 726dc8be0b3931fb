// Rate-limited fault lines, one limit per kind (the format text unless a
// kind is named), kept in fixed storage: taking a turn never needs memory,
// so the worker's guard can ask while memory has run out.
#include "display/framework/dsp_fault_log.h"

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <mutex>

#include "foundation/text/string_format.h"
#include "platform/win32/system_time.h"

namespace Zav::display {
namespace {

// Far more kinds than the display has (its formats, the worker's operations,
// the record types times the reasons a record is refused).
constexpr std::size_t kFaultKinds = 256;
// A kind is known by its length, a hash of all of it and its first
// characters, which tell apart every kind the display has.
constexpr std::size_t kKindHead = 120;

struct FaultKind {
    bool used = false;
    std::uint64_t hash = 0;
    std::size_t length = 0;
    char head[kKindHead] = {};
    ULONGLONG lastMs = 0;
    std::uint64_t lastUse = 0; // when the kind last came, in the table's count of uses
    unsigned long leftOut = 0;
    bool logged = false; // a line of the kind was written at lastMs
};

struct FaultKinds {
    std::mutex mutex;
    std::uint64_t uses = 0; // orders the entries by when their kind last came
    FaultKind kinds[kFaultKinds];
};

FaultKinds& Faults() noexcept
{
    static FaultKinds faults; // constructing it allocates nothing
    return faults;
}

std::uint64_t HashOf(std::string_view kind) noexcept
{
    std::uint64_t hash = 14695981039346656037ull; // FNV-1a
    for (const char c : kind) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    }
    return hash;
}

bool IsKind(const FaultKind& entry, std::string_view kind, std::uint64_t hash) noexcept
{
    return entry.used && entry.hash == hash && entry.length == kind.size() &&
           std::memcmp(entry.head, kind.data(), std::min(kind.size(), kKindHead)) == 0;
}

// An entry whose kind is forgotten without changing what is written: its
// last line is older than the interval and nothing was left out since.
bool IsSpent(const FaultKind& entry, ULONGLONG now) noexcept
{
    return !entry.used || (entry.logged && entry.leftOut == 0 && now - entry.lastMs >= kFaultRepeatIntervalMs);
}

// The entry of `kind`, marked as the one used last. A new kind takes a spent
// entry, else the entry whose kind has been idle longest: a kind that still
// owes a count of left-out lines but no longer comes must not hold its entry
// for ever, or every new kind would be written without a limit. Caller holds
// the mutex.
FaultKind& EntryOf(FaultKinds& faults, std::string_view kind, ULONGLONG now) noexcept
{
    const std::uint64_t hash = HashOf(kind);
    const std::uint64_t use = ++faults.uses;
    FaultKind* spent = nullptr;
    FaultKind* idlest = &faults.kinds[0];
    for (FaultKind& entry : faults.kinds) {
        if (IsKind(entry, kind, hash)) {
            entry.lastUse = use;
            return entry;
        }
        if (spent == nullptr && IsSpent(entry, now)) {
            spent = &entry;
        }
        if (entry.lastUse < idlest->lastUse) {
            idlest = &entry;
        }
    }
    FaultKind& taken = spent != nullptr ? *spent : *idlest;
    taken = FaultKind{};
    taken.used = true;
    taken.hash = hash;
    taken.length = kind.size();
    std::memcpy(taken.head, kind.data(), std::min(kind.size(), kKindHead));
    taken.lastUse = use;
    return taken;
}

void WriteFault(QLog::eSeverity severity, unsigned long leftOut, const char* format, va_list args)
{
    std::string message = str_format_v(format, args);
    if (leftOut != 0) {
        message += " (" + std::to_string(leftOut) + " more like it since the last line)";
    }
    QLog::Write(QLog::GetDefaultFlags(), severity, message);
}

} // namespace

bool TakeFaultTurn(std::string_view kind, unsigned long& leftOut)
{
    FaultKinds& faults = Faults();
    std::lock_guard<std::mutex> lock(faults.mutex);
    const ULONGLONG now = GetTickCount64();
    FaultKind& entry = EntryOf(faults, kind, now);
    leftOut = 0;
    if (entry.logged && now - entry.lastMs < kFaultRepeatIntervalMs) {
        ++entry.leftOut;
        return false;
    }
    leftOut = entry.leftOut;
    entry.lastMs = now;
    entry.leftOut = 0;
    entry.logged = true;
    return true;
}

void GiveBackFaultTurn(std::string_view kind, unsigned long leftOut)
{
    FaultKinds& faults = Faults();
    std::lock_guard<std::mutex> lock(faults.mutex);
    FaultKind& entry = EntryOf(faults, kind, GetTickCount64());
    entry.leftOut += leftOut + 1;
    entry.logged = false;
}

void LogFault(QLog::eSeverity severity, const char* format, ...)
{
    unsigned long leftOut = 0;
    if (!QLog::IsEnabled(severity) || !TakeFaultTurn(format, leftOut)) {
        return;
    }
    va_list args;
    va_start(args, format);
    WriteFault(severity, leftOut, format, args);
    va_end(args);
}

void LogFaultOfKind(const std::string& kind, QLog::eSeverity severity, const char* format, ...)
{
    unsigned long leftOut = 0;
    if (!QLog::IsEnabled(severity) || !TakeFaultTurn(kind, leftOut)) {
        return;
    }
    va_list args;
    va_start(args, format);
    WriteFault(severity, leftOut, format, args);
    va_end(args);
}

void ForgetLoggedFaultKinds()
{
    FaultKinds& faults = Faults();
    std::lock_guard<std::mutex> lock(faults.mutex);
    std::fill(std::begin(faults.kinds), std::end(faults.kinds), FaultKind{});
    faults.uses = 0;
}

} // namespace Zav::display
