// The process's memory as the soaks log it after each step: the resident
// size split as the kernel counts it (/proc/self/status, kB) into anonymous
// pages (the heap, thread stacks and arenas) and pages of mapped files (the
// libraries' code and data as they are first used), the process's threads,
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
  return "rss_kb,rss_anon_kb,rss_file_kb,threads,heap_in_use,heap_mmapped,heap_arena";
}

inline void WriteProcessMemory(std::FILE* csv, const ProcessMemory& memory) {
  std::fprintf(csv, "%ld,%ld,%ld,%ld,%zu,%zu,%zu", memory.rss_kb, memory.rss_anon_kb, memory.rss_file_kb,
               memory.threads, memory.heap_in_use, memory.heap_mmapped, memory.heap_arena);
}

// Growth per step over one stretch of a soak (samples taken after each
// step): from its first to its last sample, and the least-squares slope
// through all of them (steadier where single samples jump by a page or an
// arena's trim).
struct Growth {
  double rss_kb = 0;
  double rss_kb_slope = 0;
  double heap_bytes = 0;
  double heap_bytes_slope = 0;
};

inline Growth GrowthOver(const std::vector<ProcessMemory>& samples, std::size_t from, std::size_t to) {
  Growth growth;
  if (to <= from || to >= samples.size()) return growth;
  const double steps = static_cast<double>(to - from);
  growth.rss_kb = (samples[to].rss_kb - samples[from].rss_kb) / steps;
  growth.heap_bytes =
      (static_cast<double>(samples[to].heap_in_use) - static_cast<double>(samples[from].heap_in_use)) / steps;
  const double n = steps + 1;
  const double mean_x = (static_cast<double>(from) + static_cast<double>(to)) / 2;
  double mean_rss = 0;
  double mean_heap = 0;
  for (std::size_t i = from; i <= to; ++i) {
    mean_rss += samples[i].rss_kb / n;
    mean_heap += static_cast<double>(samples[i].heap_in_use) / n;
  }
  double xx = 0;
  double x_rss = 0;
  double x_heap = 0;
  for (std::size_t i = from; i <= to; ++i) {
    const double dx = static_cast<double>(i) - mean_x;
    xx += dx * dx;
    x_rss += dx * (samples[i].rss_kb - mean_rss);
    x_heap += dx * (static_cast<double>(samples[i].heap_in_use) - mean_heap);
  }
  growth.rss_kb_slope = x_rss / xx;
  growth.heap_bytes_slope = x_heap / xx;
  return growth;
}

// One line per half of the soak: growth per step in resident kB and heap
// bytes in use, end to end and by slope.
inline void PrintGrowthByHalves(std::FILE* out, const std::vector<ProcessMemory>& samples, const char* step) {
  if (samples.size() < 4) return;
  const std::size_t last = samples.size() - 1;
  const std::size_t middle = last / 2;
  const Growth halves[2] = {GrowthOver(samples, 0, middle), GrowthOver(samples, middle, last)};
  const char* names[2] = {"first", "second"};
  for (int half = 0; half < 2; ++half) {
    const Growth& g = halves[half];
    std::fprintf(out,
                 "%s half (%s %zu to %zu): resident %+.2f kB per %s (slope %+.2f), heap in use %+.0f bytes per %s "
                 "(slope %+.0f)\n",
                 names[half], step, (half == 0 ? 0 : middle) + 1, (half == 0 ? middle : last) + 1, g.rss_kb, step,
                 g.rss_kb_slope, g.heap_bytes, step, g.heap_bytes_slope);
  }
}

}  // namespace zav_bench
