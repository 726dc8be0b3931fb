// The process's memory as the soaks log it after each step: the resident
// size split as the kernel counts it (/proc/self/status, kB) into anonymous
// pages (the heap, thread stacks and arenas), pages of mapped files (the
// libraries' code and data as they are first used) and shared memory (the
// X server's shared images the toolkit draws through), the process's threads,
// and glibc's heap statistics (mallinfo2: bytes in use, in mmapped blocks
// and in the arenas).
#pragma once

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace zav_bench {

struct ProcessMemory {
  long rss_kb = 0;
  long rss_anon_kb = 0;
  long rss_file_kb = 0;
  long rss_shmem_kb = 0;
  long threads = 0;
  std::size_t heap_in_use = 0;
  std::size_t heap_mmapped = 0;
  std::size_t heap_arena = 0;
};

inline ProcessMemory ReadProcessMemory() {
  ProcessMemory memory;
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    long* field = line.rfind("VmRSS:", 0) == 0     ? &memory.rss_kb
                  : line.rfind("RssAnon:", 0) == 0 ? &memory.rss_anon_kb
                  : line.rfind("RssFile:", 0) == 0 ? &memory.rss_file_kb
                  : line.rfind("RssShmem:", 0) == 0 ? &memory.rss_shmem_kb
                  : line.rfind("Threads:", 0) == 0 ? &memory.threads
                                                    : nullptr;
    if (field != nullptr) *field = std::atol(line.c_str() + line.find(':') + 1);
  }
  const struct mallinfo2 heap = mallinfo2();
  memory.heap_in_use = heap.uordblks;
  memory.heap_mmapped = heap.hblkhd;
  memory.heap_arena = heap.arena;
  return memory;
}

// The CSV columns of a ProcessMemory, in WriteProcessMemory's order.
inline const char* ProcessMemoryColumns() {
  return "rss_kb,rss_anon_kb,rss_file_kb,rss_shmem_kb,threads,heap_in_use,heap_mmapped,heap_arena";
}

inline void WriteProcessMemory(std::FILE* csv, const ProcessMemory& memory) {
  std::fprintf(csv, "%ld,%ld,%ld,%ld,%ld,%zu,%zu,%zu", memory.rss_kb, memory.rss_anon_kb, memory.rss_file_kb,
               memory.rss_shmem_kb, memory.threads, memory.heap_in_use, memory.heap_mmapped, memory.heap_arena);
}

// Growth per step of one measure over samples [from, to] of a soak (taken
// after each step): from its first to its last sample, and the
// least-squares slope through all of them (steadier where single samples
// jump by a page or an arena's trim).
struct Growth {
  double end_to_end = 0;
  double slope = 0;
};

template <typename Measure>
Growth GrowthOver(const std::vector<ProcessMemory>& samples, std::size_t from, std::size_t to, Measure measure) {
  Growth growth;
  if (to <= from || to >= samples.size()) return growth;
  const double steps = static_cast<double>(to - from);
  growth.end_to_end = (measure(samples[to]) - measure(samples[from])) / steps;
  const double mean_x = (static_cast<double>(from) + static_cast<double>(to)) / 2;
  double mean_y = 0;
  for (std::size_t i = from; i <= to; ++i) mean_y += measure(samples[i]) / (steps + 1);
  double xx = 0;
  double xy = 0;
  for (std::size_t i = from; i <= to; ++i) {
    const double dx = static_cast<double>(i) - mean_x;
    xx += dx * dx;
    xy += dx * (measure(samples[i]) - mean_y);
  }
  growth.slope = xy / xx;
  return growth;
}

// One line per half of the soak: growth per step of the resident size (all
// and anonymous, kB) and of the heap in use (bytes), end to end and by slope.
inline void PrintGrowthByHalves(std::FILE* out, const std::vector<ProcessMemory>& samples, const char* step) {
  if (samples.size() < 4) return;
  const std::size_t last = samples.size() - 1;
  const std::size_t middle = last / 2;
  const auto rss = [](const ProcessMemory& m) { return static_cast<double>(m.rss_kb); };
  const auto anon = [](const ProcessMemory& m) { return static_cast<double>(m.rss_anon_kb); };
  const auto heap = [](const ProcessMemory& m) { return static_cast<double>(m.heap_in_use); };
  const char* names[2] = {"first", "second"};
  for (int half = 0; half < 2; ++half) {
    const std::size_t from = half == 0 ? 0 : middle;
    const std::size_t to = half == 0 ? middle : last;
    const Growth r = GrowthOver(samples, from, to, rss);
    const Growth a = GrowthOver(samples, from, to, anon);
    const Growth h = GrowthOver(samples, from, to, heap);
    std::fprintf(out,
                 "%s half (%s %zu to %zu), per %s: resident %+.2f kB (slope %+.2f), anonymous %+.2f kB (slope "
                 "%+.2f), heap in use %+.0f bytes (slope %+.0f)\n",
                 names[half], step, from + 1, to + 1, step, r.end_to_end, r.slope, a.end_to_end, a.slope,
                 h.end_to_end, h.slope);
  }
}

}  // namespace zav_bench
