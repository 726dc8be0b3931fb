// What becomes of a failed toolkit assertion: never a modal box, never a
// stop. The installed handler hands each one (place, condition, message) to
// a writer and the program goes on: the display writes it to its log, the
// test programs fail the running test with it.
#pragma once

#include <functional>
#include <string>

namespace Zav::ui {

struct ToolkitAssertion {
  std::string file;
  int line = 0;
  std::string function;
  std::string condition;
  std::string message;
};

// "file(line) in function: condition: message", all on one line.
std::string DescribeAssertion(const ToolkitAssertion& assertion);

using AssertionWriter = std::function<void(const ToolkitAssertion&)>;

enum class AssertionRepeats {
  kOncePerPlace,  // a place (file and line) is written the first time only
  kEveryTime,
};

// Replaces the toolkit's assertion handler (a modal box, or a trap) by one
// that calls `writer` and returns; may be called before the toolkit starts
// and from any thread. An assertion raised while the writer runs is dropped.
void InstallAssertionHandler(AssertionWriter writer, AssertionRepeats repeats);
// Gives the toolkit its own handler back and forgets the places written.
void RemoveAssertionHandler();

}  // namespace Zav::ui
