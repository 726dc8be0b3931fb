// The X protocol's connection set-up, sent and read over the display's
// socket: the request with the authority's cookie, and the reply's status
// and reason.
#include "platform/ui/x_server_answer.h"

#include <X11/X.h>
#include <X11/Xauth.h>
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "platform/ui/x_setup_reply.h"

namespace Zav::ui {
namespace {

// Asks an X server whether it takes a connection by holding the opening exchange of the X protocol
// itself, without opening an Xlib display. AskXServer splits the display name, connects a Unix or
// TCP socket, looks up the cookie for the address reached, sends the set-up request and reads the
// head of the reply, then the reason unless the server accepted. The helpers report failure as
// text in `why` or as a Transfer value, and AskXServer turns either into the answer's reason. Each
// connection attempt gets the full `answer_ms`; sending and reading share one further deadline
// that starts once connected.
constexpr int kFirstTcpPort = 6000;
constexpr char kCookieName[] = "MIT-MAGIC-COOKIE-1";

struct DisplayName {
  std::string host;  // empty or "unix": the local socket
  int number = 0;
};

// Splits at the last colon: "box:10.0" gives host "box" and number 10, ":0" an empty host and
// number 0. What follows the dot is neither checked nor kept.
std::optional<DisplayName> ParseDisplayName(const std::string& text) {
  const std::size_t colon = text.rfind(':');
  if (colon == std::string::npos || colon + 1 >= text.size()) return std::nullopt;
  DisplayName name;
  name.host = text.substr(0, colon);
  // "host::n" names DECnet, which no server here speaks.
  if (!name.host.empty() && name.host.back() == ':') return std::nullopt;
  std::size_t index = colon + 1;
  long number = 0;
  for (; index < text.size() && text[index] >= '0' && text[index] <= '9'; ++index) {
    number = number * 10 + (text[index] - '0');
    // Checked after each digit, so `number` stays small however long the text is, and the TCP port
    // stays in range: 59535 is the highest number taken, giving port 65535.
    if (number > 65535 - kFirstTcpPort) return std::nullopt;
  }
  // Refuses a name with no digit after the colon (":x") or with something other than a dot after
  // the digits (":1a").
  if (index == colon + 1 || (index < text.size() && text[index] != '.')) return std::nullopt;
  name.number = static_cast<int>(number);
  return name;
}

// Owns one descriptor, so that every early return of AskXServer closes the connection; -1 stands
// for no socket and is not closed.
class ProbeSocket {
 public:
  explicit ProbeSocket(int descriptor) : descriptor_(descriptor) {}
  ~ProbeSocket() {
    if (descriptor_ >= 0) ::close(descriptor_);
  }
  ProbeSocket(const ProbeSocket&) = delete;
  ProbeSocket& operator=(const ProbeSocket&) = delete;
  int get() const { return descriptor_; }
  // Hands the descriptor to the caller, who must close it from then on; the destructor then finds
  // -1 and does nothing.
  int release() {
    const int descriptor = descriptor_;
    descriptor_ = -1;
    return descriptor;
  }

 private:
  int descriptor_;
};

std::string TimeRanOut(int milliseconds) { return "did not answer within " + std::to_string(milliseconds) + " ms"; }

// Connects `socket` (non-blocking) to `address` within the deadline; false
// with `why` set otherwise (a time that ran out is told as such: poll sets
// no errno then).
bool ConnectProbeWithin(int socket, const sockaddr* address, socklen_t length, int milliseconds, std::string& why) {
  // A local server whose queue of waiting connections is full refuses with
  // EAGAIN and leaves the socket unconnected: asked again until the time
  // runs out.
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  int result = ::connect(socket, address, length);
  while (result != 0 && errno == EAGAIN) {
    if (std::chrono::steady_clock::now() >= end) {
      why = TimeRanOut(milliseconds);
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    result = ::connect(socket, address, length);
  }
  if (result == 0) return true;
  if (errno != EINPROGRESS) {
    why = std::strerror(errno);
    return false;
  }
  // EINPROGRESS means the connection is still being made. The socket turns writable when the
  // attempt ends, whether it succeeded or failed, so SO_ERROR has to be read afterwards to learn
  // which.
  pollfd one{socket, POLLOUT, 0};
  const int ready = ::poll(&one, 1, milliseconds);
  if (ready == 0) {
    why = TimeRanOut(milliseconds);
    return false;
  }
  if (ready < 0) {
    why = std::strerror(errno);
    return false;
  }
  int error = 0;
  socklen_t size = sizeof error;
  if (::getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &size) != 0) {
    why = std::strerror(errno);
    return false;
  }
  if (error != 0) {
    why = std::strerror(error);
    return false;
  }
  return true;
}

// Returns a connected descriptor the caller owns, or -1 with `why` set. Each of the two attempts
// uses a fresh socket, and each may take up to `answer_ms`.
int LocalSocket(int number, int answer_ms, std::string& why) {
  const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
  // The abstract name first, as Xlib tries it, then the file.
  for (const bool abstract : {true, false}) {
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (descriptor < 0) {
      why = std::strerror(errno);
      return -1;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // An abstract name begins with a zero byte, which the zeroed structure already holds, so the
    // path is copied in one byte later.
    const std::size_t offset = abstract ? 1 : 0;
    std::memcpy(address.sun_path + offset, path.c_str(), path.size());
    // Every byte counted in the length belongs to an abstract name, so its end takes no
    // terminator, while the file path counts its own. For display 0 the path has 17 characters and
    // both forms add 18 to the offset of sun_path: 1 + 17 + 0 and 0 + 17 + 1.
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + path.size() + (abstract ? 0 : 1));
    std::string failed;
    if (ConnectProbeWithin(descriptor, reinterpret_cast<const sockaddr*>(&address), length, answer_ms, failed)) {
      return descriptor;
    }
    ::close(descriptor);
    // A missing file tells less than what the abstract name answered.
    if (abstract || why.empty() || failed != std::strerror(ENOENT)) why = failed;
  }
  return -1;
}

// A TCP connection to the host's port for the display; `family` and
// `address` say what the authority file keys its cookie by.
int TcpSocket(const DisplayName& name, int answer_ms, std::string& why, unsigned short& family,
              std::string& address) {
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const std::string port = std::to_string(kFirstTcpPort + name.number);
  if (const int error = ::getaddrinfo(name.host.c_str(), port.c_str(), &hints, &found); error != 0) {
    why = ::gai_strerror(error);
    return -1;
  }
  // Frees the address list on every way out, also on the return from inside the loop.
  const std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> list(found, ::freeaddrinfo);
  for (const addrinfo* entry = found; entry != nullptr; entry = entry->ai_next) {
    const int descriptor = ::socket(entry->ai_family, entry->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK,
                                    entry->ai_protocol);
    if (descriptor < 0) continue;
    if (!ConnectProbeWithin(descriptor, entry->ai_addr, entry->ai_addrlen, answer_ms, why)) {
      ::close(descriptor);
      continue;
    }
    // `family` and `address` are filled only for the entry that connected, so the cookie looked up
    // later belongs to the address really reached.
    bool loopback = false;
    if (entry->ai_family == AF_INET) {
      const auto* in = reinterpret_cast<const sockaddr_in*>(entry->ai_addr);
      loopback = (ntohl(in->sin_addr.s_addr) >> 24) == 127;
      family = FamilyInternet;
      address.assign(reinterpret_cast<const char*>(&in->sin_addr), 4);
    } else if (entry->ai_family == AF_INET6) {
      const auto* in6 = reinterpret_cast<const sockaddr_in6*>(entry->ai_addr);
      loopback = IN6_IS_ADDR_LOOPBACK(&in6->sin6_addr);
      family = FamilyInternet6;
      address.assign(reinterpret_cast<const char*>(&in6->sin6_addr), 16);
    }
    // A connection to this machine takes the local cookie, as Xlib does.
    if (loopback) family = FamilyLocal;
    return descriptor;
  }
  return -1;
}

// How a bounded transfer ended.
enum class Transfer { kDone, kTimedOut, kClosed, kFailed };

// kDone means only that the transfer is worth trying again: it also covers a poll broken off by a
// signal and a socket in error, which the next send or recv reports. Less than a whole millisecond
// left rounds down to 0 and counts as timed out.
Transfer WaitForSocket(int socket, short events, std::chrono::steady_clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  if (left.count() <= 0) return Transfer::kTimedOut;
  pollfd one{socket, events, 0};
  const int ready = ::poll(&one, 1, static_cast<int>(left.count()));
  if (ready == 0) return Transfer::kTimedOut;
  if (ready < 0 && errno != EINTR) return Transfer::kFailed;
  return Transfer::kDone;
}

Transfer SendProbe(int socket, const std::vector<char>& bytes, std::chrono::steady_clock::time_point deadline) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    // Sending comes first and waiting only when the socket takes nothing, and a partial send goes
    // on from `sent`. Without MSG_NOSIGNAL a server that has closed the connection would raise
    // SIGPIPE, which by default ends the process; with it the loss arrives as EPIPE and becomes
    // kClosed.
    const ssize_t count = ::send(socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (count > 0) {
      sent += static_cast<std::size_t>(count);
      continue;
    }
    if (count < 0 && errno != EAGAIN && errno != EINTR) return errno == EPIPE ? Transfer::kClosed : Transfer::kFailed;
    if (const Transfer waited = WaitForSocket(socket, POLLOUT, deadline); waited != Transfer::kDone) return waited;
  }
  return Transfer::kDone;
}

// Reads exactly `size` bytes by the deadline.
Transfer ReadProbeReply(int socket, char* into, std::size_t size, std::chrono::steady_clock::time_point deadline) {
  std::size_t read = 0;
  while (read < size) {
    const ssize_t count = ::recv(socket, into + read, size - read, 0);
    if (count > 0) {
      read += static_cast<std::size_t>(count);
      continue;
    }
    // A recv of 0 bytes means the peer has ended its side, so the missing bytes will not come.
    // `size - read` is above 0 here, so 0 cannot come from an empty request.
    if (count == 0) return Transfer::kClosed;
    if (errno != EAGAIN && errno != EINTR) return Transfer::kFailed;
    if (const Transfer waited = WaitForSocket(socket, POLLIN, deadline); waited != Transfer::kDone) return waited;
  }
  return Transfer::kDone;
}

void AppendProbePadded(std::vector<char>& bytes, const char* data, std::size_t size) {
  bytes.insert(bytes.end(), data, data + size);
  // Fills up to a multiple of four, as the protocol wants: 18 bytes get (4 - 2) % 4 = 2 zeros, and
  // for 16 bytes the outer remainder turns 4 into 0.
  bytes.resize(bytes.size() + (4 - size % 4) % 4, '\0');
}

}  // namespace

XServerConnection& XServerConnection::operator=(XServerConnection&& other) noexcept {
  // Without this test, moving a connection onto itself would close the descriptor it is meant to
  // keep.
  if (this != &other) {
    Close();
    descriptor_ = other.descriptor_;
    other.descriptor_ = -1;
  }
  return *this;
}

void XServerConnection::Close() {
  if (descriptor_ >= 0) ::close(descriptor_);
  descriptor_ = -1;
}

// The answer's kind keeps its initial value on every return before a reply head has been read;
// those returns set only the reason. With `keep_open`, an accepted connection passes to the
// answer, otherwise it is closed on return.
XServerAnswer AskXServer(const std::string& display_name, int answer_ms, bool keep_open) {
  XServerAnswer answer;
  const std::optional<DisplayName> name = ParseDisplayName(display_name);
  if (!name) {
    answer.reason = "not a display name";
    return answer;
  }
  unsigned short family = FamilyLocal;
  std::string address;
  std::string why;
  const bool local = name->host.empty() || name->host == "unix";
  ProbeSocket socket(local ? LocalSocket(name->number, answer_ms, why)
                          : TcpSocket(*name, answer_ms, why, family, address));
  if (socket.get() < 0) {
    answer.reason = why;
    return answer;
  }
  // Local cookies are keyed by this machine's host name, so it replaces the raw address of a
  // loopback TCP connection too. The zeroed array, filled to one byte less than its size, stays
  // terminated.
  if (family == FamilyLocal) {
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    address = host;
  }

  // The cookie Xlib would send: the authority file's best entry for the
  // address and display number.
  const std::string number = std::to_string(name->number);
  char* names[] = {const_cast<char*>(kCookieName)};
  const int lengths[] = {static_cast<int>(sizeof kCookieName - 1)};
  Xauth* entry = ::XauGetBestAuthByAddr(family, static_cast<unsigned short>(address.size()), address.data(),
                                        static_cast<unsigned short>(number.size()), number.data(), 1, names, lengths);
  std::string protocol;
  std::string cookie;
  // The name and data are copied because the entry is freed right after. With no entry both
  // strings stay empty, and the request still goes out, with zero lengths and no cookie.
  if (entry != nullptr) {
    protocol.assign(entry->name, entry->name_length);
    cookie.assign(entry->data, entry->data_length);
    ::XauDisposeAuth(entry);
  }

  // The fixed part is 12 bytes: these six, the two lengths and two unused bytes. The first byte
  // announces the byte order, so put16 must write the low byte first. With the 18-byte protocol
  // name and a 16-byte cookie the request comes to 12 + 20 + 16 = 48 bytes.
  std::vector<char> request = {'l', 0, 11, 0, 0, 0};  // little end first, protocol 11.0
  const auto put16 = [&request](std::size_t value) {
    request.push_back(static_cast<char>(value & 0xFF));
    request.push_back(static_cast<char>((value >> 8) & 0xFF));
  };
  put16(protocol.size());
  put16(cookie.size());
  put16(0);
  AppendProbePadded(request, protocol.data(), protocol.size());
  AppendProbePadded(request, cookie.data(), cookie.size());

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(answer_ms);
  unsigned char head[8] = {};
  Transfer transfer = SendProbe(socket.get(), request, deadline);
  if (transfer == Transfer::kDone) {
    transfer = ReadProbeReply(socket.get(), reinterpret_cast<char*>(head), sizeof head, deadline);
  }
  // The kFailed text reads errno as the failed send, recv or poll left it, so no call that may
  // change errno belongs between the transfer and this switch.
  switch (transfer) {
    case Transfer::kDone: break;
    case Transfer::kTimedOut: answer.reason = "took the connection but " + TimeRanOut(answer_ms); return answer;
    case Transfer::kClosed: answer.reason = "the connection ended before the server's reply"; return answer;
    case Transfer::kFailed: answer.reason = std::string("the connection failed: ") + std::strerror(errno); return answer;
  }
  const XSetupReplyHead reply = ReadXSetupReplyHead(head);
  if (reply.status == XSetupReplyHead::kSuccess) {
    answer.kind = XServerAnswer::Kind::kAccepted;
    // Only the eight-byte head has been read by now; whatever else the server sends in its reply
    // is still to be read on the connection handed over.
    if (keep_open) answer.connection = XServerConnection(socket.release());
    return answer;
  }
  answer.kind = XServerAnswer::Kind::kRefused;
  // No more than the kept part of the reason, and one byte to tell a cut.
  std::string rest(std::min(reply.rest, kXSetupReasonLimit + 1), '\0');
  // A reason that does not arrive whole by the deadline is dropped, not shown in part; the answer
  // still counts as refused.
  if (!rest.empty() && ReadProbeReply(socket.get(), rest.data(), rest.size(), deadline) != Transfer::kDone) rest.clear();
  const std::string reason = XSetupRefusalReason(reply, rest);
  answer.reason = reason.empty() ? std::string("no reason given") : reason;
  return answer;
}

}  // namespace Zav::ui
