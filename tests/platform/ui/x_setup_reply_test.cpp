// The refusal reason of an X server's set-up reply, as it reaches a log line
// and a terminal: another process's bytes, so at most as long as a "Failed"
// reply can make it, whatever the reply's kind, and every byte that is not
// printable written out as an escape.
#include "platform/ui/x_setup_reply.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Zav::ui::XSetupReplyHead;

XSetupReplyHead Head(int status, std::size_t rest, std::size_t reasonLength)
{
    XSetupReplyHead head;
    head.status = status;
    head.rest = rest;
    head.reason_length = reasonLength;
    return head;
}

TEST(XSetupRefusalReason, IsCutToTheFailedFormsLimitAndPrintable)
{
    // The longest rest a reply can announce: 65535 units of 4 bytes.
    const std::string longest(262140, 'A');
    const struct {
        const char* name;
        XSetupReplyHead head;
        std::string rest;
        std::string reason;
    } cases[] = {
        {"a plain reason, padded", Head(XSetupReplyHead::kFailed, 8, 5), std::string("No way\0\0", 8), "No wa"},
        {"padding and line end dropped", Head(XSetupReplyHead::kAuthenticate, 8, 0), std::string("denied\n\0", 8),
         "denied"},
        {"control characters", Head(XSetupReplyHead::kFailed, 8, 7), std::string("a\tb\rc\x01" "d", 8),
         "a\\x09b\\x0Dc\\x01d"},
        {"a terminal's escape", Head(XSetupReplyHead::kAuthenticate, 12, 0), "\x1b[2J\x1b]0;x\x07" "ok",
         "\\x1B[2J\\x1B]0;x\\x07ok"},
        {"bytes above ASCII and the backslash", Head(XSetupReplyHead::kFailed, 4, 4), "\xff\\\x80z",
         "\\xFF\\\\\\x80z"},
        {"an authentication reason of the longest rest", Head(XSetupReplyHead::kAuthenticate, longest.size(), 0),
         longest, std::string(Zav::ui::kXSetupReasonLimit, 'A') + "..."},
        {"a Failed reason of its longest length", Head(XSetupReplyHead::kFailed, 256, 255), std::string(256, 'B'),
         std::string(255, 'B')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.reason, Zav::ui::XSetupRefusalReason(c.head, c.rest));
    }
}

} // namespace
