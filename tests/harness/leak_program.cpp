// A program for the harness's own test (verdict_check): it leaks one block
// through a function of its own, so that the leak report of a windowed pass,
// whose sanitizers print their frames without symbols, can be read for that
// function's name and file. Registered only inside that check's own CTest
// project, never as a test of the suite.
#include <cstdio>
#include <cstdlib>

__attribute__((noinline)) void* BlockTheHarnessLeaks(std::size_t size) { return std::malloc(size); }

int main() {
  void* block = BlockTheHarnessLeaks(48);
  std::printf("leak_program: a block of 48 bytes at %p is never freed\n", block);
  return 0;
}
