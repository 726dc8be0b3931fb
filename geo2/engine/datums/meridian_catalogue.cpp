// The prime-meridian catalogue. Entries are written as their defining tables
// give them (mostly D.MMSSsss) and converted through the digit-exact
// sexagesimal reading, so each lands on the tabled decimal degrees.
#include "geo2/engine/datums/meridian_catalogue.h"

#include <numbers>

#include "foundation/text/string_compare.h"
#include "geo2/base/items/sexagesimal.h"
#include "geo2/engine/operations/tolerances.h"

namespace Zav::geo2 {
namespace {

// Supplies prime meridians with longitudes in radians and finds them by code or by name. Most
// entries are written as packed degrees, minutes and seconds, which a shared helper unpacks to
// decimal degrees and then divides down to radians; the unit attached afterwards records how the
// entry was defined. Both look-ups build the whole list, return a copy of the first match and
// otherwise give a meridian at 2π, which callers must recognise as not found.
datum_meridian sexagesimal_entry(const std::string& name, double dms, const char* authority_text, int code)
{
    // Lisbon's −9.0754862 reads as 9° 07′ 54.862″ west, which is −9.1319061° or about −0.159382
    // rad.
    datum_meridian result(name, sexagesimal_dms_to_degrees(dms) / kDegreesPerRadian);
    result.set_unit(sexagesimal_dms_unit());
    result.set_authority(authority(authority_text, code));
    return result;
}

// A full turn works as the marker because no entry comes near it: the largest longitude in the
// list is Jakarta's, about 106.81°. Zero would not do, since that is Greenwich.
datum_meridian undefined_meridian(const std::string& name) { return datum_meridian(name, 2 * std::numbers::pi); }

}  // namespace

unit_of_measure sexagesimal_dms_unit()
{
    // The factor is that of a plain degree, so multiplying a packed value by it does not give the
    // angle. Packed values have to go through sexagesimal_dms_to_degrees() first.
    return unit_of_measure("sexagesimal dms", "dms", unit_of_measure::angle, 0.017453292519943295,
                           authority("EPSG", 9110));
}

datum_meridian predefined_meridian_greenwich() { return datum_meridian(); }
datum_meridian predefined_meridian_lisbon() { return sexagesimal_entry("Lisbon", -9.0754862, "EPSG", 8902); }

datum_meridian predefined_meridian_paris()
{
    // 2.5969213 grad.
    datum_meridian result("Paris", 0.04079234439015428);
    // Paris is defined in grads, so it bypasses the packed helper and is given in radians
    // directly: 2.5969213 × π / 200 ≈ 0.0407923, or about 2.3372292°.
    result.set_unit(unit_of_measure::grad());
    result.set_authority(authority("EPSG", 8903));
    return result;
}

datum_meridian predefined_meridian_bogota() { return sexagesimal_entry("Bogota", -74.04513, "EPSG", 8904); }
datum_meridian predefined_meridian_madrid() { return sexagesimal_entry("Madrid", -3.411658, "EPSG", 8905); }
datum_meridian predefined_meridian_rome() { return sexagesimal_entry("Rome", 12.27084, "EPSG", 8906); }
datum_meridian predefined_meridian_bern() { return sexagesimal_entry("Bern", 7.26225, "EPSG", 8907); }
datum_meridian predefined_meridian_jakarta() { return sexagesimal_entry("Jakarta", 106.482779, "EPSG", 8908); }
// The digits after the point are minutes, with trailing zeros dropped: −17.4 means 17° 40′ west,
// or −17.6667°, and not −17.4°.
datum_meridian predefined_meridian_ferro() { return sexagesimal_entry("Ferro", -17.4, "EPSG", 8909); }
datum_meridian predefined_meridian_brussels() { return sexagesimal_entry("Brussels", 4.220471, "EPSG", 8910); }
datum_meridian predefined_meridian_stockholm() { return sexagesimal_entry("Stockholm", 18.03298, "EPSG", 8911); }
datum_meridian predefined_meridian_athens() { return sexagesimal_entry("Athens", 23.4258815, "EPSG", 8912); }
datum_meridian predefined_meridian_oslo() { return sexagesimal_entry("Oslo", 10.43225, "EPSG", 8913); }
datum_meridian predefined_meridian_paris_rgs() { return sexagesimal_entry("Paris RGS", 2.201395, "EPSG", 8914); }
// The value reads as 4° 53′ 01.95″, or 4.883875°. Its code is the highest in the list and sets the
// upper bound in the look-up by code.
datum_meridian predefined_meridian_amsterdam() { return sexagesimal_entry("Amsterdam", 4.530195, "ZAV", 8920); }

// A new builder must be listed here to be found, and if its code lies outside 8901 to 8920, the
// bounds in the look-up by code have to move too.
std::vector<datum_meridian> predefined_meridians()
{
    return {predefined_meridian_greenwich(), predefined_meridian_lisbon(),    predefined_meridian_paris(),
            predefined_meridian_bogota(),    predefined_meridian_madrid(),    predefined_meridian_rome(),
            predefined_meridian_bern(),      predefined_meridian_jakarta(),   predefined_meridian_ferro(),
            predefined_meridian_brussels(),  predefined_meridian_stockholm(), predefined_meridian_athens(),
            predefined_meridian_oslo(),      predefined_meridian_paris_rgs(), predefined_meridian_amsterdam()};
}

datum_meridian find_datum_meridian(int code)
{
    constexpr int kFirstCode = 8901;
    constexpr int kLastCode = 8920;
    // Codes outside the range return without building the list. Being inside is not enough: 8915
    // to 8919 pass this test, match no entry and still give the undefined meridian.
    if (code >= kFirstCode && code <= kLastCode) {
        for (const datum_meridian& candidate : predefined_meridians())
            if (candidate.authority_code() == code)
                return candidate;
    }
    return undefined_meridian(std::string());
}

datum_meridian find_datum_meridian(const std::string& name)
{
    if (!name.empty()) {
        // The text may be longer than the entry's name, so "Oslo meridian" finds Oslo, but an
        // abbreviation such as "Stockh" finds nothing.
        for (const datum_meridian& candidate : predefined_meridians())
            if (str_contains(name, candidate.name(), true))
                return candidate;
    }
    // The undefined result keeps the requested name, so a caller can still report what was asked
    // for.
    return undefined_meridian(name);
}

}  // namespace Zav::geo2
