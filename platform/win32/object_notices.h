// What the kernel objects have to say about a named object that another
// process broke and that was opened again by its name: one line per object
// and kind of notice, for the program's log. The platform has no log of its
// own; a program installs a sink (its log), else the lines go to
// OutputDebugStringA.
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
// key say nothing. The sink is called without any lock held.
void SayObjectNoticeOnce(const std::string& key, const std::string& line);

}  // namespace Zav::platform
