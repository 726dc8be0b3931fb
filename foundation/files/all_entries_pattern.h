// The search pattern that matches every entry of a folder, as FindFirstFile
// and CFileFind take it. Internal to foundation/files.
#pragma once

namespace Zav::files_detail {

inline constexpr char kAllEntriesPattern[] = "*.*";

}  // namespace Zav::files_detail
