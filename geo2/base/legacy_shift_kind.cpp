// Method codes to the older library's shift type numbers.

#include "geo2/base/legacy_shift_kind.h"

#include <boost/algorithm/string/predicate.hpp>

namespace Zav::geo2 {

// Returns -1 when a code has no number, or none for the given flag: 9615 gives 12 with the flag
// and -1 without.
int legacy_shift_kind(std::int64_t method_code, const std::string& grid_file, bool flag)
{
    switch (method_code) {
    case 0:
    case 1031:
    case 1032:
    case 1033:
        return 0;
    case 1034:
    case 1061:
        return flag ? 10 : 100;
    case 1041:
    case 9648:
        return flag ? 7 : 54;
    case 1053:
    case 1056:
        return flag ? 20 : 60;
    case 1450:
        return 1;
    case 1612:
        return flag ? 1 : 201;
    case 7952:
        return flag ? 6 : 53;
    case 7953:
        return flag ? 16 : 55;
    case 8653:
        return flag ? 1 : 101;
    case 9281:
        return flag ? 19 : 159;
    case 9282:
        return flag ? 9 : 59;
    case 9605:
        return flag ? 11 : 61;
    case 9613:
        if (!flag)
            return -1;
        // The file name counts only with the flag set, and letter case does not: "WAHPGN.gsb"
        // gives 3, "conus.las" gives 2.
        return boost::algorithm::icontains(grid_file, "hpgn") ? 3 : 2;
    case 9615:
        return flag ? 12 : -1;
    case 9633: {
        // The file name chooses between the number pairs of two other codes: with "ostn02" the
        // result equals that of 7952 (6 or 53), otherwise that of 7953 (16 or 55). Keep them in
        // step.
        const bool ostn02 = boost::algorithm::icontains(grid_file, "ostn02");
        if (flag)
            return ostn02 ? 6 : 16;
        return ostn02 ? 53 : 55;
    }
    default:
        return -1;
    }
}

}  // namespace Zav::geo2
