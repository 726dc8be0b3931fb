// The low byte of CZAVRegistry's flags that asks for the 32-bit view of the
// registry (KEY_WOW64_32KEY). Internal to foundation/settings.
#pragma once

namespace Zav::settings_detail {

inline constexpr int kView32Flag = 1;

}  // namespace Zav::settings_detail
