// The end of a test program before its main (ended_before_main.h): fatal
// signals, exits and the sanitizers' deaths are caught from the program's
// pre-initializers on, and write a line and a results file with calls that
// are safe in a signal handler only (the text is made before).
#include "tests/support/ended_before_main.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

extern "C" void __sanitizer_set_death_callback(void (*callback)()) __attribute__((weak));

namespace zav_test {
namespace {

constexpr int kFatal[] = {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL};
constexpr const char* kFatalNames[] = {"signal 6, SIGABRT", "signal 11, SIGSEGV", "signal 7, SIGBUS",
                                       "signal 8, SIGFPE", "signal 4, SIGILL"};
struct sigaction g_given_before_main[5];
volatile sig_atomic_t g_watching = 0;
volatile sig_atomic_t g_said = 0;
// <base>.ended-before-main.xml, or empty without GTEST_OUTPUT.
char g_ended_path[4096];

void WriteAll(int fd, const char* text) {
  std::size_t left = std::strlen(text);
  while (left > 0) {
    const ssize_t n = ::write(fd, text, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    text += n;
    left -= static_cast<std::size_t>(n);
  }
}

// Makes the folders of g_ended_path that are missing, as the results files'
// writer does.
void MakeTheFolders() {
  char folder[sizeof g_ended_path];
  std::memcpy(folder, g_ended_path, sizeof folder);
  for (char* at = folder + 1; *at != '\0'; ++at) {
    if (*at != '/') continue;
    *at = '\0';
    ::mkdir(folder, 0777);
    *at = '/';
  }
}

void SayTheEnd(const char* how) {
  if (!g_watching || g_said) return;
  g_said = 1;
  WriteAll(STDERR_FILENO, "[  ENDED   ] (before main: a static constructor or a library's start): the program ended (");
  WriteAll(STDERR_FILENO, how);
  WriteAll(STDERR_FILENO, "); no case ran\n");
  if (g_ended_path[0] == '\0') return;
  MakeTheFolders();
  const int fd = ::open(g_ended_path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    WriteAll(STDERR_FILENO, "ended before main: could not write ");
    WriteAll(STDERR_FILENO, g_ended_path);
    WriteAll(STDERR_FILENO, "\n");
    return;
  }
  WriteAll(fd, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites name=\"AllTests\">\n  <ended case=\"\" how=\"");
  WriteAll(fd, how);
  WriteAll(fd, "\" where=\"before main (a static constructor or a library's start)\" then=\"none of its cases ran\"/>\n"
            "</testsuites>\n");
  ::close(fd);
}

void OnFatalSignal(int signal_number) {
  for (int i = 0; i < 5; ++i) {
    if (kFatal[i] != signal_number) continue;
    SayTheEnd(kFatalNames[i]);
    // The program's own disposition (a sanitizer's handler, or the default)
    // takes the signal: a fault happens again as this returns, an abort is
    // raised again (blocked until this returns).
    ::sigaction(signal_number, &g_given_before_main[i], nullptr);
    if (signal_number == SIGABRT) ::raise(SIGABRT);
  }
}

void OnExit() { SayTheEnd("it exited"); }

void OnSanitizerDeath() { SayTheEnd("a sanitizer's report ended it"); }

// Each sanitizer runtime loaded (AddressSanitizer's and UndefinedBehavior-
// Sanitizer's each keep their own) calls this at its report's end.
int SetDeathCallbacks(dl_phdr_info* info, size_t, void*) {
  const char* name = info->dlpi_name;
  if (name == nullptr || (std::strstr(name, "/libasan.so") == nullptr && std::strstr(name, "/libubsan.so") == nullptr)) {
    return 0;
  }
  if (void* library = ::dlopen(name, RTLD_NOW | RTLD_NOLOAD)) {
    using Setter = void (*)(void (*)());
    if (auto set = reinterpret_cast<Setter>(::dlsym(library, "__sanitizer_set_death_callback"))) set(OnSanitizerDeath);
    ::dlclose(library);
  }
  return 0;
}

// <base> of GTEST_OUTPUT's "xml:<base>.xml" (a folder gets the program's
// name), as GoogleTest and the watched run read it.
void FindThePath(char** argv, char** environment) {
  g_ended_path[0] = '\0';
  const char* output = nullptr;
  for (char** entry = environment; entry != nullptr && *entry != nullptr; ++entry) {
    if (std::strncmp(*entry, "GTEST_OUTPUT=", 13) == 0) output = *entry + 13;
  }
  if (argv != nullptr) {
    for (char** arg = argv + 1; *arg != nullptr; ++arg) {
      if (std::strncmp(*arg, "--gtest_output=", 15) == 0) output = *arg + 15;
    }
  }
  if (output == nullptr || std::strncmp(output, "xml:", 4) != 0 || output[4] == '\0') return;
  std::size_t length = std::strlen(output + 4);
  const char* program = argv != nullptr && argv[0] != nullptr ? argv[0] : "program";
  if (const char* slash = std::strrchr(program, '/')) program = slash + 1;
  const bool folder = output[4 + length - 1] == '/';
  if (!folder && length > 4 && std::strcmp(output + 4 + length - 4, ".xml") == 0) length -= 4;
  const char* suffix = ".ended-before-main.xml";
  if (length + std::strlen(program) + std::strlen(suffix) + 1 > sizeof g_ended_path) return;
  std::memcpy(g_ended_path, output + 4, length);
  g_ended_path[length] = '\0';
  if (folder) std::strcat(g_ended_path, program);
  std::strcat(g_ended_path, suffix);
}

// Runs before the C library has started (its environment is not yet set,
// and loading anything would start it without one): system calls only, and
// the environment as the program was given it.
void WatchUntilMain(int, char** argv, char** environment) {
  FindThePath(argv, environment);
  struct sigaction action {};
  action.sa_handler = OnFatalSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_ONSTACK;
  for (int i = 0; i < 5; ++i) ::sigaction(kFatal[i], &action, &g_given_before_main[i]);
  g_watching = 1;
}

// Before every static constructor of the program (shared libraries start
// after it, a sanitizer's runtime before).
__attribute__((section(".preinit_array"), used)) void (*const kWatchFromTheStart)(int, char**, char**) =
    WatchUntilMain;

// The exits and the sanitizers' deaths, once the libraries have started:
// before the program's own static constructors.
__attribute__((constructor(101))) void WatchExitsUntilMain() {
  if (!g_watching) return;
  std::atexit(OnExit);
  if (__sanitizer_set_death_callback != nullptr) __sanitizer_set_death_callback(OnSanitizerDeath);
  ::dl_iterate_phdr(SetDeathCallbacks, nullptr);
}

}  // namespace

void NoteMainStarted() {
  if (!g_watching) return;
  g_watching = 0;
  for (int i = 0; i < 5; ++i) {
    struct sigaction now {};
    ::sigaction(kFatal[i], nullptr, &now);
    if (now.sa_handler == OnFatalSignal) ::sigaction(kFatal[i], &g_given_before_main[i], nullptr);
  }
}

}  // namespace zav_test
