// What the platform has to tell the user, one line each: a named object that
// another process broke and that was opened again by its name, a settings
// store that cannot be read, a wait or a job the platform gave up (a watch
// on the X server, a print job), a resource that is missing. The platform
// has no log of its own; a program installs a sink (its log and standard
// error), else the lines go to standard error, escaped as one line each
// (line_text.h).
#pragma once

#include <functional>
#include <string>

namespace Zav::platform {

using ObjectNoticeSink = std::function<void(const std::string& line)>;

// Installs `sink` for later notices and returns the one it replaces (empty:
// the default). Safe from any thread.
ObjectNoticeSink SetObjectNoticeSink(ObjectNoticeSink sink);

// Gives `line` to the sink the first time this process says something of
// `key` (an object's name with the kind of notice); later calls with the same
// key say nothing. The sink is called without any lock held. Safe from any
// thread.
void SayObjectNoticeOnce(const std::string& key, const std::string& line);

// Gives `line` to the sink every time (for a caller that keeps its own
// count of what it said). Safe from any thread.
void SayNotice(const std::string& line);

}  // namespace Zav::platform
