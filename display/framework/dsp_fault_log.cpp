// Rate-limited fault lines, one limit per kind (the format text unless a
// kind is named), kept in fixed storage with the kind's last line: taking a
// turn never needs memory, so the worker's guard can ask while memory has
// run out.
#include "display/framework/dsp_fault_log.h"

#include <algorithm>
#include <atomic>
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
// kFaultKindHead characters, which tell apart every kind the display has.

struct FaultKind {
    bool used = false;
    std::uint64_t hash = 0;
    std::size_t length = 0;
    char head[kFaultKindHead] = {};
    // The text of the kind's last line, without its count: what a count the
    // kind owes is written with (a kind that is a format names nothing its
    // placeholders stand for).
    char text[kFaultTextKept] = {};
    std::size_t textLength = 0;
    ULONGLONG lastMs = 0;
    unsigned long leftOut = 0;
    bool logged = false; // a line of the kind was written at lastMs
};

struct FaultKinds {
    std::mutex mutex;
    FaultKind kinds[kFaultKinds];
};

FaultKinds& Faults() noexcept
{
    static FaultKinds faults; // constructing it allocates nothing
    return faults;
}

std::atomic<FaultClock> g_clock{nullptr};

ULONGLONG Now() noexcept
{
    const FaultClock clock = g_clock.load();
    return clock != nullptr ? clock() : GetTickCount64();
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
           std::memcmp(entry.head, kind.data(), std::min(kind.size(), kFaultKindHead)) == 0;
}

// An entry another kind may take: free, or its kind has had no line for an
// interval (a kind that still comes keeps its entry, or each of more kinds
// than the table holds would push out one that comes again, and every fault
// would be written).
bool IsIdle(const FaultKind& entry, ULONGLONG now) noexcept
{
    return !entry.used || now - entry.lastMs >= kFaultRepeatIntervalMs;
}

bool Owes(const FaultKind& entry) noexcept
{
    return entry.used && entry.leftOut != 0;
}

// The entry of `kind`, or null when the kind has none and no entry is idle.
// A new kind takes an idle entry, one that owes no count if there is one,
// else the one whose line is oldest; the count the taken entry owes goes to
// `owed`, and without `owed` only an entry that owes nothing is taken.
// Caller holds the mutex.
FaultKind* EntryOf(FaultKinds& faults, std::string_view kind, ULONGLONG now, FaultOwed* owed) noexcept
{
    const std::uint64_t hash = HashOf(kind);
    FaultKind* idlest = nullptr;
    for (FaultKind& entry : faults.kinds) {
        if (IsKind(entry, kind, hash)) {
            return &entry;
        }
        if (!IsIdle(entry, now) || (owed == nullptr && Owes(entry))) {
            continue;
        }
        if (idlest == nullptr || Owes(*idlest) > Owes(entry) ||
            (Owes(*idlest) == Owes(entry) && entry.lastMs < idlest->lastMs)) {
            idlest = &entry;
        }
    }
    if (idlest == nullptr) {
        return nullptr;
    }
    if (Owes(*idlest)) {
        // No line of the kind was written (its only one given back): its
        // kind's text stands for it.
        const bool written = idlest->textLength != 0;
        owed->count = idlest->leftOut;
        owed->length = written ? idlest->textLength : std::min(idlest->length, kFaultKindHead);
        std::memcpy(owed->text, written ? idlest->text : idlest->head, owed->length);
    }
    FaultKind& taken = *idlest;
    taken = FaultKind{};
    taken.used = true;
    taken.hash = hash;
    taken.length = kind.size();
    std::memcpy(taken.head, kind.data(), std::min(kind.size(), kFaultKindHead));
    return &taken;
}

void WriteOwed(QLog::eSeverity severity, const FaultOwed& owed)
{
    if (owed.count != 0) {
        QLog::Write(QLog::GetDefaultFlags(), severity, OwedFaultLine(owed));
    }
}

void WriteFault(std::string_view kind, QLog::eSeverity severity, unsigned long leftOut, const char* format,
                va_list args)
{
    std::string message = str_format_v(format, args);
    const std::size_t textLength = message.size();
    if (leftOut != 0) {
        message += " (" + std::to_string(leftOut) + " more like it since the last line)";
    }
    QLog::Write(QLog::GetDefaultFlags(), severity, message);
    NoteFaultText(kind, std::string_view(message).substr(0, textLength));
}

} // namespace

bool TakeFaultTurn(std::string_view kind, unsigned long& leftOut, FaultOwed& owed)
{
    FaultKinds& faults = Faults();
    std::lock_guard<std::mutex> lock(faults.mutex);
    const ULONGLONG now = Now();
    owed = FaultOwed{};
    leftOut = 0;
    FaultKind* const entry = EntryOf(faults, kind, now, &owed);
    if (entry == nullptr) {
        return true; // no room: written without a limit
    }
    if (entry->logged && now - entry->lastMs < kFaultRepeatIntervalMs) {
        ++entry->leftOut;
        return false;
    }
    leftOut = entry->leftOut;
    entry->lastMs = now;
    entry->leftOut = 0;
    entry->logged = true;
    return true;
}

void GiveBackFaultTurn(std::string_view kind, unsigned long leftOut)
{
    FaultKinds& faults = Faults();
    std::lock_guard<std::mutex> lock(faults.mutex);
    FaultKind* const entry = EntryOf(faults, kind, Now(), nullptr);
    if (entry != nullptr) {
        entry->leftOut += leftOut + 1;
        entry->logged = false;
    }
}

void NoteFaultText(std::string_view kind, std::string_view text) noexcept
{
    FaultKinds& faults = Faults();
    try {
        std::lock_guard<std::mutex> lock(faults.mutex);
        const std::uint64_t hash = HashOf(kind);
        const auto entry = std::find_if(std::begin(faults.kinds), std::end(faults.kinds),
                                        [&](const FaultKind& known) { return IsKind(known, kind, hash); });
        if (entry != std::end(faults.kinds)) {
            entry->textLength = std::min(text.size(), kFaultTextKept);
            std::memcpy(entry->text, text.data(), entry->textLength);
        }
    } catch (...) {
        // The mutex could not be taken: a count owed later is written with
        // the text noted before.
    }
}

std::string OwedFaultLine(const FaultOwed& owed)
{
    return std::string(owed.text, std::min(owed.length, sizeof owed.text)) + " (" + std::to_string(owed.count) +
           " more like it since the last line)";
}

FaultClock SetFaultClock(FaultClock clock)
{
    return g_clock.exchange(clock);
}

void LogFault(QLog::eSeverity severity, const char* format, ...)
{
    unsigned long leftOut = 0;
    FaultOwed owed;
    if (!QLog::IsEnabled(severity) || !TakeFaultTurn(format, leftOut, owed)) {
        return;
    }
    WriteOwed(severity, owed);
    va_list args;
    va_start(args, format);
    WriteFault(format, severity, leftOut, format, args);
    va_end(args);
}

void LogFaultOfKind(const std::string& kind, QLog::eSeverity severity, const char* format, ...)
{
    unsigned long leftOut = 0;
    FaultOwed owed;
    if (!QLog::IsEnabled(severity) || !TakeFaultTurn(kind, leftOut, owed)) {
        return;
    }
    WriteOwed(severity, owed);
    va_list args;
    va_start(args, format);
    WriteFault(kind, severity, leftOut, format, args);
    va_end(args);
}

void ForgetLoggedFaultKinds()
{
    FaultKinds& faults = Faults();
    std::lock_guard<std::mutex> lock(faults.mutex);
    std::fill(std::begin(faults.kinds), std::end(faults.kinds), FaultKind{});
}

} // namespace Zav::display
