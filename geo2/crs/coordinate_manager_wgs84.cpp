// The datum of a coordinate manager that stands for WGS 84: found by its
// name, or the predefined WGS 84 datum added and tied by a null
// transformation to the datum of the set that fits it best, so that the
// datum chains reach the survey's datums from it; and the single Helmert
// step from the main datum to WGS 84 that TOWGS84 is written from.
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

#include "foundation/text/string_compare.h"
#include "foundation/text/string_conversion.h"
#include "foundation/time/zav_time.h"
#include "geo2/engine/datums/datum_ellipsoid.h"
#include "geo2/engine/datums/ellipsoid_catalogue.h"
#include "geo2/engine/datums/meridian_catalogue.h"
#include "geo2/crs/coordinate_manager.h"
#include "geo2/engine/operations/transformation.h"
#include "geo2/engine/operations/transformation_matrix.h"

namespace Zav::geo2 {

namespace {

// Keeps three linked values for the datum that stands for WGS 84: wgs84_index_,
// satellite_datum_index_ and the match code wgs84_match_, each -1 while unset. Searches go by
// datum and ellipsoid name; when they fail, ensure_wgs84_datum adds the predefined datum through
// add_tied_datum, which gets its partner from choose_tie_datum. Other calls set, clear or force
// the values, and helmert_to_wgs84 reads the datum chains to reduce them to one matrix. Methods
// here call one another while holding lock_, so it must be a lock that the same thread can take
// again.
constexpr int kMatchAdded = 11;
constexpr int kMatchNamed = 12;
constexpr int kMatchItrf = 22;
constexpr int kMatchSatellite = 33;

bool named_with(const geo2::geodetic_datum& d, const std::vector<std::string>& words)
{
    return str_contains_any(d.name(), words, true, true) ||
           str_contains_any(d.get_ellipsoid().name(), words, true, true);
}

// The year a name carries: its first run of digits, two-digit years below 20
// in this century and below 100 in the last; -1 without a number.
int name_year(const std::string& name)
{
    const int n = str_extract_number(name, -1);
    if (n < 0)
        return -1;
    // For example, 5 gives 2005, 94 gives 1994 and 1989 is returned as it is.
    if (n < 20)
        return n + 2000;
    if (n < 100)
        return n + 1900;
    return n;
}

}  // namespace

// Runs through the whole list for the WGS words before it tries ITRF, so a WGS 84 datum late in
// the list still wins over an earlier ITRF one. On failure match is left untouched, which is why
// callers start it at -1.
int coordinate_manager::search_wgs84_words(bool search_itrf, int& match) const
{
    for (std::size_t i = 0; i < geodetic_datums_.size(); ++i)
        if (named_with(*geodetic_datums_[i], {"WGS", "84"})) {
            match = kMatchNamed;
            return static_cast<int>(i);
        }
    if (search_itrf)
        for (std::size_t i = 0; i < geodetic_datums_.size(); ++i)
            if (named_with(*geodetic_datums_[i], {"ITRF"})) {
                match = kMatchItrf;
                return static_cast<int>(i);
            }
    return -1;
}

// Fills in the match code and satellite index without replacing a satellite index already held. An
// unset code takes both values; an equal code only gains its missing index; a kMatchSatellite code
// without an index looks for a GRS 80 or ITRF datum instead of using the index passed in.
void coordinate_manager::note_wgs84_index(int index, int match)
{
    if (wgs84_match_ == -1 && index >= 0) {
        wgs84_match_ = match;
        satellite_datum_index_ = index;
    } else if (wgs84_match_ == match && satellite_datum_index_ < 0) {
        satellite_datum_index_ = index;
    } else if (wgs84_match_ == kMatchSatellite && satellite_datum_index_ < 0) {
        satellite_datum_index_ = find_grs80_datum(true);
    }
}

int coordinate_manager::find_wgs84_datum(bool search_itrf)
{
    lock_t guard(lock_);
    // A cached index is returned whatever search_itrf says, so a datum found earlier through ITRF
    // also answers a call that excludes ITRF. A failed search leaves -1, and the next call
    // searches again.
    if (wgs84_index_ != -1)
        return wgs84_index_;
    int match = -1;
    wgs84_index_ = search_wgs84_words(search_itrf, match);
    if (wgs84_index_ >= 0)
        note_wgs84_index(wgs84_index_, match);
    return wgs84_index_;
}

// Gives the same answer as find_wgs84_datum but stores nothing, so a const caller does not fix the
// choice for later calls.
int coordinate_manager::peek_wgs84_datum(bool search_itrf) const
{
    lock_t guard(lock_);
    if (wgs84_index_ != -1)
        return wgs84_index_;
    int match = -1;
    return search_wgs84_words(search_itrf, match);
}

int coordinate_manager::find_grs80_datum(bool search_itrf) const
{
    lock_t guard(lock_);
    for (std::size_t i = 0; i < geodetic_datums_.size(); ++i)
        if (named_with(*geodetic_datums_[i], {"GRS", "80"}))
            return static_cast<int>(i);
    if (search_itrf)
        for (std::size_t i = 0; i < geodetic_datums_.size(); ++i)
            if (named_with(*geodetic_datums_[i], {"ITRF"}))
                return static_cast<int>(i);
    return -1;
}

bool coordinate_manager::ensure_wgs84_datum(bool search_itrf)
{
    lock_t guard(lock_);
    // The search must come first: a datum is added only when no name fits.
    find_wgs84_datum(search_itrf);
    if (wgs84_index_ == -1) {
        wgs84_index_ = add_wgs84_datum();
        // add_tied_datum may already have set the code. If it left kMatchAdded, this call supplies
        // the missing satellite index; if it chose kMatchSatellite with the tied datum as index,
        // this call changes nothing.
        note_wgs84_index(wgs84_index_, kMatchAdded);
    }
    if (satellite_datum_index_ == -1) {
        const int c = find_grs80_datum(search_itrf);
        if (wgs84_match_ == -1 && c >= 0) {
            wgs84_match_ = kMatchSatellite;
            satellite_datum_index_ = c;
        } else if (wgs84_match_ == kMatchSatellite) {
            satellite_datum_index_ = c;
        }
    }
    return wgs84_index_ >= 0;
}

// Narrows the datums in three stages: nearest ellipsoid axes, then year in the name, then shortest
// chain to the main datum. Returns -1 for an empty set, or when the last stage finds no chain for
// any remaining candidate.
int coordinate_manager::choose_tie_datum(const geo2::ellipsoid& reference) const
{
    constexpr double kEqual = 2.220446049250313e-16;
    double best_a = std::numeric_limits<double>::max();
    double best_b = std::numeric_limits<double>::max();
    std::vector<int> candidates;
    for (std::size_t i = 0; i < geodetic_datums_.size(); ++i) {
        const geo2::ellipsoid& e = geodetic_datums_[i]->get_ellipsoid();
        const double da = std::fabs(e.semi_major_axis() - reference.semi_major_axis());
        const double db = std::fabs(e.semi_minor_axis() - reference.semi_minor_axis());
        if (da < best_a && db < best_b) {
            best_a = da;
            best_b = db;
            // A better fit discards the candidates gathered so far; datums that share an ellipsoid
            // give equal differences and are collected together for the later stages.
            candidates.assign(1, static_cast<int>(i));
        } else if (std::fabs(da - best_a) <= kEqual && std::fabs(db - best_b) <= kEqual) {
            candidates.push_back(static_cast<int>(i));
        }
    }
    if (candidates.size() == 1)
        return candidates.front();
    if (candidates.empty())
        return -1;

    // By the year in the names: the one nearest to now, when it is alone.
    const int now = CZAVTime::GetCurrentYear();
    bool all_dated = true;
    int chosen = -1;
    int best = std::numeric_limits<int>::max();
    bool tie = false;
    for (const int c : candidates) {
        const int year = name_year(geodetic_datums_[static_cast<std::size_t>(c)]->name());
        // One undated name drops the year rule for all candidates, since its age can't be compared
        // with the others.
        if (year < 0) {
            all_dated = false;
            break;
        }
        const int distance = std::abs(now - year);
        if (distance < best) {
            best = distance;
            chosen = c;
            // A nearer year clears a tie between farther ones. In 2030, names dated 1989, 1989 and
            // 2005 are 41, 41 and 25 years away, so the third wins alone.
            tie = false;
        } else if (distance == best) {
            tie = true;
        }
    }
    if (all_dated && !tie && chosen >= 0)
        return chosen;

    // By the fewest operations to the main datum in the last build's chains.
    for (const int c : candidates)
        if (c == main_datum_index_)
            return c;
    chosen = -1;
    int fewest = std::numeric_limits<int>::max();
    for (const int c : candidates) {
        const datum_transformation* chain = datum_transformations_.find(c, main_datum_index_);
        // The strict comparison keeps the earlier candidate when two chains are equally long. A
        // candidate that is itself the main datum has already been returned above.
        if (chain != nullptr && chain->size() < fewest) {
            fewest = chain->size();
            chosen = c;
        }
    }
    return chosen;
}

// Adds the datum and ties it to its best partner, returning the new index. Without a partner, or
// when adding fails, it returns the main datum's index instead, so a caller can't take a valid
// index as proof that a datum was added.
int coordinate_manager::add_tied_datum(const geo2::geodetic_datum& datum, bool set_codes)
{
    // Chosen before the datum is added; afterwards the new datum would match its own ellipsoid
    // exactly and could be tied to itself.
    const int candidate = choose_tie_datum(datum.get_ellipsoid());
    if (candidate < 0)
        return main_datum_index_;
    const int added = add_geodetic_datum(datum);
    if (added < 0)
        return main_datum_index_;
    geo2::geodetic_datum& stored = *geodetic_datums_[static_cast<std::size_t>(added)];
    const geo2::geodetic_datum& tied = *geodetic_datums_[static_cast<std::size_t>(candidate)];
    // A definition that already links the two names is kept, and the added status is then not set.
    if (find_transformation_definition(stored.name(), tied.name()) == nullptr) {
        auto tie = std::make_unique<null_transformation>(kind_geocentric_metres);
        tie->set_status(kMatchAdded);
        add_transformation(stored.name(), tied.name(), std::move(tie));
        stored.set_status(kMatchAdded);
        if (set_codes)
            wgs84_match_ = kMatchAdded;
    }
    // Comes after the kMatchAdded assignment because it overrides it. WGS 84 and GRS 80 share the
    // semi-major axis 6378137 and have semi-minor axes of about 6356752.3142 and 6356752.3141, so
    // a tie to a GRS 80 datum passes and makes that datum the satellite datum.
    if (set_codes &&
        std::fabs(stored.get_ellipsoid().semi_major_axis() - tied.get_ellipsoid().semi_major_axis()) < 0.001 &&
        std::fabs(stored.get_ellipsoid().semi_minor_axis() - tied.get_ellipsoid().semi_minor_axis()) < 0.001) {
        wgs84_match_ = kMatchSatellite;
        satellite_datum_index_ = candidate;
    }
    return added;
}

int coordinate_manager::add_wgs84_datum()
{
    lock_t guard(lock_);
    return add_tied_datum(predefined_datum_wgs84(), true);
}

int coordinate_manager::add_grs80_datum()
{
    lock_t guard(lock_);
    const datum_ellipsoid grs80 = predefined_ellipsoid_grs1980();
    // Passing false leaves the WGS 84 match code and satellite index as they are.
    return add_tied_datum(geo2::geodetic_datum(grs80.name(), grs80, predefined_meridian_greenwich()), false);
}

bool coordinate_manager::has_grs80_datum(bool search_itrf)
{
    lock_t guard(lock_);
    // Not a pure query: when the search fails, a GRS 80 datum is added to the set.
    return find_grs80_datum(search_itrf) >= 0 || add_grs80_datum() >= 0;
}

// Replaces wgs84_index_ with the result of the name look-up, even if an index was held before. The
// return value is that index, except when a kMatchSatellite code lacked its satellite index; then
// it is the result of the GRS 80 search.
int coordinate_manager::set_wgs84_datum(const std::string& name)
{
    lock_t guard(lock_);
    wgs84_index_ = datum_index_by_name(name);
    int last = wgs84_index_;
    if (wgs84_match_ == -1 && wgs84_index_ >= 0) {
        wgs84_match_ = kMatchNamed;
        satellite_datum_index_ = last = wgs84_index_;
    } else if (wgs84_match_ == kMatchNamed && satellite_datum_index_ < 0) {
        satellite_datum_index_ = last = wgs84_index_;
    } else if (wgs84_match_ == kMatchSatellite && satellite_datum_index_ < 0) {
        satellite_datum_index_ = last = find_grs80_datum(true);
    }
    return last;
}

// Fills gaps only, apart from match -1, which clears both values. For codes other than
// kMatchSatellite the datum comes from wgs84_index_: with nothing matched and wgs84_index_ 2, a
// call with kMatchNamed and index 5 stores 2.
void coordinate_manager::set_satellite_datum(int match, int index)
{
    lock_t guard(lock_);
    if (match == -1) {
        wgs84_match_ = -1;
        satellite_datum_index_ = -1;
    } else if (match != kMatchSatellite) {
        if (wgs84_match_ == -1 && wgs84_index_ >= 0) {
            wgs84_match_ = match;
            satellite_datum_index_ = wgs84_index_;
        } else if (wgs84_match_ == match && satellite_datum_index_ < 0) {
            satellite_datum_index_ = wgs84_index_;
        } else if (wgs84_match_ == kMatchSatellite && satellite_datum_index_ < 0) {
            satellite_datum_index_ = index >= 0 ? index : find_grs80_datum(true);
        }
    } else if (wgs84_match_ == -1 && index >= 0) {
        wgs84_match_ = kMatchSatellite;
        satellite_datum_index_ = index;
    } else if (wgs84_match_ == kMatchSatellite && satellite_datum_index_ < 0) {
        satellite_datum_index_ = index;
    }
}

void coordinate_manager::force_satellite_datum(int match, int index)
{
    lock_t guard(lock_);
    wgs84_match_ = match;
    // Overwrites without looking at the old state; index counts only for kMatchSatellite.
    satellite_datum_index_ = match == -1 ? -1 : match == kMatchSatellite ? index : wgs84_index_;
}

int coordinate_manager::satellite_match()
{
    lock_t guard(lock_);
    // May add a datum to the set, as ensure_wgs84_datum does when no name fits.
    if (wgs84_index_ < 0)
        ensure_wgs84_datum(true);
    return wgs84_match_;
}

bool coordinate_manager::satellite_match_is_named()
{
    lock_t guard(lock_);
    if (wgs84_match_ == -1)
        ensure_wgs84_datum(true);
    // Relies on kMatchAdded being the lowest code, so 12, 22 and 33 pass while 11 and the unset -1
    // do not.
    return wgs84_match_ > kMatchAdded;
}

int coordinate_manager::wgs84_index() const
{
    lock_t guard(lock_);
    return wgs84_index_;
}

int coordinate_manager::satellite_datum_index() const
{
    lock_t guard(lock_);
    return satellite_datum_index_;
}

std::string coordinate_manager::wgs84_datum_name()
{
    lock_t guard(lock_);
    // Uses the index as it stands and starts no search, so it can still be -1 here.
    return datum_name_by_index(wgs84_index_);
}

std::string coordinate_manager::satellite_datum_name(bool use_satellite)
{
    lock_t guard(lock_);
    return datum_name_by_index(use_satellite ? satellite_datum_index_ : wgs84_index_);
}

geo2::geodetic_datum* coordinate_manager::wgs84_datum()
{
    lock_t guard(lock_);
    const int index = find_wgs84_datum(true);
    // The set keeps ownership of the datum; null means the search found none, as nothing is added
    // here.
    return in_range(index) ? geodetic_datums_[static_cast<std::size_t>(index)].get() : nullptr;
}

// Null means that the chain can't be written as one Helmert step; a default matrix means that no
// step is needed. The caller owns the result.
std::unique_ptr<geo2::transformation_matrix> coordinate_manager::helmert_to_wgs84()
{
    lock_t guard(lock_);
    const geo2::geodetic_datum* main = main_datum();
    const geo2::geodetic_datum* wgs84 = wgs84_datum();
    if (main == nullptr || wgs84 == nullptr)
        return nullptr;
    if (main == wgs84)
        return std::make_unique<transformation_matrix>();
    const datum_transformation* chain =
        datum_transformations_.find(main_datum_index(), datum_index_by_name(wgs84->name()));
    if (chain == nullptr)
        return nullptr;
    std::vector<std::string> names;
    for (int i = 0; i < chain->size(); ++i) {
        const operation* op = chain->at(i);
        if (op == nullptr)
            return nullptr;
        // Type 1 operations supply the names to pair up, types 0 and 4 are passed over, and
        // another type ends the attempt.
        if (op->type() == 1)
            names.push_back(op->source_system().name());
        else if (op->type() != 4 && op->type() != 0)
            return nullptr;
    }
    const transformation_matrix* found = nullptr;
    bool found_reversed = false;
    int count = 0;
    // Three names A, B, C give the pairs A-B and B-C. Writing i + 1 < size() keeps an empty list
    // from wrapping round, as size() - 1 would.
    for (std::size_t i = 0; i + 1 < names.size(); ++i) {
        bool reversed = false;
        const transformation* t = find_transformation(names[i], names[i + 1]);
        if (t == nullptr) {
            t = find_transformation(names[i + 1], names[i]);
            reversed = true;
        }
        if (t == nullptr || t->transformation_type() != 1 || t->is_identity())
            continue;
        const auto* matrix = dynamic_cast<const transformation_matrix*>(t);
        if (matrix == nullptr)
            continue;
        found = matrix;
        found_reversed = reversed;
        ++count;
    }
    // A second matrix can't be expressed in the single parameter set of TOWGS84.
    if (count > 1)
        return nullptr;
    if (count == 0)
        return std::make_unique<transformation_matrix>();
    // Reversal works on a copy, so the manager's own definition keeps its direction.
    auto result = std::make_unique<transformation_matrix>(*found);
    if (found_reversed)
        result->reverse();
    return result;
}

}  // namespace Zav::geo2
