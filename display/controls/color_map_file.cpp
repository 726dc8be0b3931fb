// Colour-map files read line by line as a stream: a line keeps at most its
// first kColorMapLineKept bytes, so neither a long line nor a large file is
// held whole, and reading stops at the first line that refuses the file.
#include "display/controls/color_map_file.h"

#include <fcntl.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>
#include <system_error>

namespace Zav::display {
namespace {

bool IsMapBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

bool StartsAComment(char c) {
  return c == '!' || c == '"' || c == '#' || c == '\'' || c == ':' || c == ';' || c == '@';
}

// The "C" locale of the numbers: the program's own locale (which the toolkit
// takes from the user) would read "0.5" as 0 under a decimal comma.
locale_t NumberLocale() {
  static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return locale;
}

void DeriveRange(GRADIENT& g) {
  g.inverseSpan = (g.end == g.start) ? 0.0 : 1.0 / (g.end - g.start);
  g.deltaRed = g.endRed - g.startRed;
  g.deltaGreen = g.endGreen - g.startGreen;
  g.deltaBlue = g.endBlue - g.startBlue;
}

bool DeltaFits(long start, long end) {
  const long long delta = static_cast<long long>(end) - start;
  return delta >= INT_MIN && delta <= INT_MAX;
}

std::string LineWhy(std::size_t line, const char* what) { return "line " + std::to_string(line) + " " + what; }

// The lines of a colour map fed in pieces; each line is judged at its end.
class ColorMapParser {
 public:
  // Takes the next bytes; false once the text is refused (the rest need not
  // be fed).
  bool Feed(const char* data, std::size_t size) {
    for (std::size_t i = 0; i < size && result_.Read(); ++i) Take(data[i]);
    return result_.Read();
  }
  ColorMapRead Finish() {
    if (result_.Read() && (!leading_ || !kept_.empty())) EndLine();
    if (result_.Read() && result_.ranges.empty()) result_.refused = "it holds no range";
    if (!result_.Read()) result_.ranges.clear();
    return std::move(result_);
  }

 private:
  void Take(char c) {
    if (c == '\n') {
      EndLine();
      return;
    }
    if (leading_) {
      if (IsMapBlank(c)) return;
      leading_ = false;
    }
    if (comment_) return;
    if (kept_.empty() && StartsAComment(c)) {
      comment_ = true;
      return;
    }
    if (kept_.size() < kColorMapLineKept) {
      kept_ += c;
      return;
    }
    if (!truncated_) {
      truncated_ = true;
      first_beyond_ = c;
    }
    if (!IsMapBlank(c)) beyond_not_blank_ = true;
  }

  void EndLine() {
    ++line_;
    if (!comment_ && !kept_.empty()) Scan();
    kept_.clear();
    leading_ = true;
    comment_ = false;
    truncated_ = false;
    beyond_not_blank_ = false;
    first_beyond_ = '\0';
  }

  // The line in kept_ as "%lf %d %d %d %lf %d %d %d" reads it.
  void Scan() {
    const char* const text = kept_.c_str();
    const char* at = text;
    double reals[2] = {0, 0};
    long channels[6] = {0, 0, 0, 0, 0, 0};
    int fields = 0;
    for (; fields < 8; ++fields) {
      char* end = nullptr;
      errno = 0;
      if (fields == 0 || fields == 4) {
        reals[fields / 4] = strtod_l(at, &end, NumberLocale());
        if (end == at) break;
      } else {
        const long value = strtol_l(at, &end, 10, NumberLocale());
        if (end == at) break;
        if (errno == ERANGE || value < INT_MIN || value > INT_MAX) {
          result_.refused = LineWhy(line_, "holds a colour value out of range");
          return;
        }
        channels[fields < 4 ? fields - 1 : fields - 2] = value;
      }
      at = end;
    }
    const std::size_t scanned = static_cast<std::size_t>(at - text);
    // A field that ends where the kept bytes end may go on beyond them.
    const bool cut = truncated_ && scanned == kept_.size() && !IsMapBlank(first_beyond_);
    bool whole = !cut;
    if (fields < 8) {
      for (std::size_t i = scanned; i < kept_.size() && whole; ++i) whole = IsMapBlank(kept_[i]);
      whole = whole && !beyond_not_blank_;
    }
    if (!whole) {
      result_.refused = LineWhy(line_, "does not read as a range \"start red green blue end red green blue\"");
      return;
    }
    for (int c = 0; c < 3; ++c) {
      if (!DeltaFits(channels[c], channels[c + 3])) {
        result_.refused = LineWhy(line_, "holds a colour value out of range");
        return;
      }
    }
    if (result_.ranges.size() >= static_cast<std::size_t>(CColorScale::kMaxRanges)) {
      result_.refused = "it holds more than " + std::to_string(CColorScale::kMaxRanges) + " ranges";
      return;
    }
    GRADIENT g{};
    g.start = reals[0];
    g.end = reals[1];
    g.startRed = static_cast<int>(channels[0]);
    g.startGreen = static_cast<int>(channels[1]);
    g.startBlue = static_cast<int>(channels[2]);
    g.endRed = static_cast<int>(channels[3]);
    g.endGreen = static_cast<int>(channels[4]);
    g.endBlue = static_cast<int>(channels[5]);
    DeriveRange(g);
    result_.ranges.push_back(g);
  }

  ColorMapRead result_;
  std::size_t line_ = 0;
  std::string kept_;
  bool leading_ = true;    // still in the line's leading white space
  bool comment_ = false;   // the line is skipped
  bool truncated_ = false;  // bytes beyond kept_ came
  char first_beyond_ = '\0';
  bool beyond_not_blank_ = false;
};

std::string SystemWhy(int error) { return std::error_code(error, std::generic_category()).message(); }

}  // namespace

ColorMapRead ParseColorMapText(std::string_view text) {
  ColorMapParser parser;
  parser.Feed(text.data(), text.size());
  return parser.Finish();
}

ColorMapRead ReadColorMapFile(const std::string& disk_path) {
  ColorMapRead refused;
  const int fd = ::open(disk_path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    refused.refused = SystemWhy(errno);
    return refused;
  }
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    refused.refused = SystemWhy(errno);
    return refused;
  }
  const std::string too_large = "it is larger than " + std::to_string(kColorMapMaxBytes >> 20) + " MiB";
  if (!S_ISREG(info.st_mode)) {
    refused.refused = S_ISDIR(info.st_mode) ? "it is a folder" : "it is no regular file";
    return refused;
  }
  if (static_cast<unsigned long long>(info.st_size) > kColorMapMaxBytes) {
    refused.refused = too_large;
    return refused;
  }
  ColorMapParser parser;
  char buffer[65536];
  std::size_t total = 0;
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      refused.refused = SystemWhy(errno);
      return refused;
    }
    if (got == 0) break;
    total += static_cast<std::size_t>(got);
    if (total > kColorMapMaxBytes) {  // grown while read
      refused.refused = too_large;
      return refused;
    }
    if (!parser.Feed(buffer, static_cast<std::size_t>(got))) break;
  }
  return parser.Finish();
}

}  // namespace Zav::display
