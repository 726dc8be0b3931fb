// The coordinate manager's lists: geodetic datums with their name map
// (adding, finding by name, words or ellipsoid, renaming, replacing),
// transformation definitions, vertical datums and their height models, the
// projection and engineering objects of the main datum, and the registration
// of the model files the set refers to.
#include <cmath>
#include <cstdio>

#include "foundation/text/string_compare.h"
#include "geo2/engine/models/geoid.h"
#include "geo2/engine/models/geoid_model.h"
#include "geo2/crs/coordinate_manager.h"
#include "geo2/engine/models/fixed_vertical_offset.h"
#include "geo2/engine/operations/transformation_grid.h"
#include "geo2/engine/operations/transformation_matrix_epoch.h"
#include "geo2/engine/projections/projection_math.h"
#include "geo2/engine/projections/transverse_mercator.h"

namespace Zav::geo2 {
namespace {

// Tolerance passed to the datum comparison in find_datum_by_words_and_datum. Raising it lets
// datums with slightly different values pass as the predefined ones.
constexpr double kMatchTolerance = 0.001;
// Offsets given with a unit count as zero when their magnitude is at or below this. The overloads
// in metres compare with exactly 0 instead.
constexpr double kOffsetEpsilon = 2.220446049250313e-16;
// Pi divided by 180: multiplying degrees by it gives radians, so 180 becomes about 3.14159.
constexpr double kDegree = 0.017453292519943295;
// Base of the EPSG codes that set_utm_zone builds: the zone number is added to it, and southern
// zones add kUtmSouthCodeOffset as well. Zone 33 gives 16033 in the north and 16133 in the south.
constexpr int kUtmCodeBase = 16000;
constexpr int kUtmSouthCodeOffset = 100;

// The library runs in the classic locale: ASCII lowering is the case rule.
char lower_ascii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool equals_ignoring_case(const std::string& a, const std::string& b)
{
    // Strings of different length cannot match, and the loop below relies on this test because it
    // indexes b with positions taken from a.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower_ascii(a[i]) != lower_ascii(b[i]))
            return false;
    return true;
}

bool holds_words(const std::string& text, const std::vector<std::string>& words)
{
    return str_contains_any(text, words, true, true);
}

// Makes a projection that the caller may change, since main_projection_ hands its own out as
// const. The general clone is narrowed back to a map projection; null comes back if the cast
// fails.
std::unique_ptr<geo2::map_projection> clone_map_projection(const geo2::map_projection& mp)
{
    std::unique_ptr<transform> copy = mp.clone();
    auto* typed = dynamic_cast<geo2::map_projection*>(copy.get());
    if (typed == nullptr)
        return nullptr;
    // Ownership is given up only after the cast has succeeded. On the early return above, copy
    // still owns the object and deletes it.
    copy.release();
    return std::unique_ptr<geo2::map_projection>(typed);
}

// The kinds of height model that may carry a geoid file. register_geoid_files uses this to skip
// other models before it tries the cast.
bool is_geoid_kind(int kind)
{
    return kind == vertical_model::kGeoidModel || kind == vertical_model::kGeoidHeightModel ||
           kind == vertical_model::kHeightCorrectionModel;
}

}  // namespace

// Tests for a position in the datum list. The sign is checked first because a negative int cast to
// size_t would become a huge number. An empty list has no valid index.
bool coordinate_manager::in_range(int index) const noexcept
{
    return index >= 0 && static_cast<std::size_t>(index) < geodetic_datums_.size();
}

// Looks the name up as spelled in the map, without the ASCII case folding that scan_name applies.
// It gives -1 for an unknown name. The map must hold the same index as the list position, so each
// change of a name has to update both.
int coordinate_manager::name_map_index(const std::string& name) const
{
    const auto it = datum_name_map_.find(name);
    return it == datum_name_map_.end() ? -1 : it->second;
}

// Linear search that ignores ASCII case and returns the lowest matching index, or -1. The index in
// except is left out, which lets a datum be checked against all the others; -1 excludes nothing,
// as no position equals it. It takes no lock itself, so the public callers hold it.
int coordinate_manager::scan_name(const std::string& name, int except) const
{
    for (std::size_t i = 0; i < geodetic_datums_.size(); ++i)
        if (static_cast<int>(i) != except && equals_ignoring_case(geodetic_datums_[i]->name(), name))
            return static_cast<int>(i);
    return -1;
}

// Returns the first datum whose name passes the word test, or, when with_ellipsoid is set, whose
// ellipsoid name does. List order decides between several hits, with no preference for the main
// datum.
int coordinate_manager::scan_words(const std::vector<std::string>& words, int except, bool with_ellipsoid) const
{
    for (std::size_t i = 0; i < geodetic_datums_.size(); ++i) {
        if (static_cast<int>(i) == except)
            continue;
        const geo2::geodetic_datum& d = *geodetic_datums_[i];
        if (holds_words(d.name(), words) || (with_ellipsoid && holds_words(d.get_ellipsoid().name(), words)))
            return static_cast<int>(i);
    }
    return -1;
}

// Search shared by the finders that return a datum pointer. The main datum is tried first, so it
// wins over an earlier list entry that also passes. With main at 2 and matches at 0 and 2, the
// result is entry 2. The test also gets the index, so that callers can exclude one.
template <typename Test>
geo2::geodetic_datum* coordinate_manager::first_main_then_list(Test test)
{
    const int main = main_datum_index();
    if (in_range(main) && test(*geodetic_datums_[static_cast<std::size_t>(main)], main))
        return geodetic_datums_[static_cast<std::size_t>(main)].get();
    // This pass starts at 0 and may test the main datum a second time, so the test must give the
    // same answer each time and have no side effects.
    for (std::size_t i = 0; i < geodetic_datums_.size(); ++i)
        if (test(*geodetic_datums_[i], static_cast<int>(i)))
            return geodetic_datums_[i].get();
    return nullptr;
}

bool coordinate_manager::is_main_index(int index)
{
    return index == main_datum_index();
}

// ---- Geodetic datums -------------------------------------------------------------------

int coordinate_manager::add_geodetic_datum(const geo2::geodetic_datum& datum)
{
    lock_t guard(lock_);
    if (scan_name(datum.name(), -1) >= 0)
        return -1;
    // Each datum has its own heap object, so pointers handed out earlier stay valid when the
    // vector grows. The new entry goes at the end, which keeps existing indices unchanged.
    geodetic_datums_.push_back(std::make_unique<geo2::geodetic_datum>(datum));
    const int index = static_cast<int>(geodetic_datums_.size()) - 1;
    datum_name_map_[datum.name()] = index;
    return index;
}

int coordinate_manager::add_main_geodetic_datum(const geo2::geodetic_datum& datum)
{
    lock_t guard(lock_);
    // The result is ignored on purpose of the flow below: if the name was already taken, the
    // stored datum with that name is the one selected, not the values passed in.
    add_geodetic_datum(datum);
    return select_main_datum(datum.name());
}

// Accepts a list position or one of the special codes below -1. The pointer is borrowed; the list
// keeps ownership. Unlike resolve_index, -1 and positions past the end give null here and do not
// stand for the main datum.
geo2::geodetic_datum* coordinate_manager::geodetic_datum(int code)
{
    lock_t guard(lock_);
    if (in_range(code))
        return geodetic_datums_[static_cast<std::size_t>(code)].get();
    if (code >= -1)
        return nullptr;
    // Special codes are turned into a name first and then searched by that name, so the result is
    // a datum in the list and not the predefined object.
    return find_geodetic_datum(datum_name_by_index(code));
}

// Turns a code into a list position. With three datums, 0 to 2 come back unchanged, while -1 and 3
// both mean the main datum. Codes below -1 go through the special names and may give -1 if nothing
// in the list fits.
int coordinate_manager::resolve_index(int code)
{
    lock_t guard(lock_);
    if (in_range(code))
        return code;
    if (code >= -1)
        return main_datum_index();
    return find_datum_index(datum_name_by_index(code));
}

std::string coordinate_manager::datum_name_by_index(int code)
{
    lock_t guard(lock_);
    static const std::string kUnknown = "??";
    // Positions from 0 up are never redirected: one past the end gives the unknown text, not the
    // main datum's name.
    if (code >= 0)
        return in_range(code) ? geodetic_datums_[static_cast<std::size_t>(code)]->name() : kUnknown;
    const geo2::geodetic_datum* found = nullptr;
    // The special codes have no fixed place in the list. They are matched by words and values
    // against the predefined datum, so the name returned is the one under which this list holds
    // it.
    if (code == kWgs84DatumIndex)
        found = find_datum_by_words_and_datum({"WGS", "84"}, predefined_datum_wgs84());
    else if (code == kGrs80DatumIndex)
        found = find_datum_by_words_and_datum({"GRS", "80"}, predefined_datum_grs1980());
    // Reached by other negative codes, and by the special ones when no match was found: a datum
    // equal to a default-constructed one is taken instead.
    if (found == nullptr)
        found = find_equal_datum(geo2::geodetic_datum());
    return found != nullptr ? found->name() : kUnknown;
}

// Strict lookup that ignores ASCII case: an unknown name gives -1. Use this, not
// datum_index_by_name, when a missing datum must be noticed.
int coordinate_manager::find_datum_index(const std::string& name) const
{
    lock_t guard(lock_);
    return scan_name(name, -1);
}

int coordinate_manager::find_other_datum_index(const std::string& name, int except) const
{
    lock_t guard(lock_);
    return scan_name(name, except);
}

// Also looks at ellipsoid names and goes strictly by list order. find_geodetic_datum_by_words
// checks datum names only and tries the main datum first, so the two can settle on different
// datums for the same words.
int coordinate_manager::find_datum_index_by_words(const std::vector<std::string>& words) const
{
    lock_t guard(lock_);
    return scan_words(words, -1, true);
}

int coordinate_manager::find_other_datum_index_by_words(const std::vector<std::string>& words, int except) const
{
    lock_t guard(lock_);
    return scan_words(words, except, true);
}

// Lenient lookup: a name the map lacks yields the main datum's index. A result of 0 or more
// therefore does not prove that the name exists. Methods that must reject unknown names call
// scan_name or model_datum instead.
int coordinate_manager::datum_index_by_name(const std::string& name)
{
    lock_t guard(lock_);
    const int index = name_map_index(name);
    return index >= 0 ? index : main_datum_index();
}

int coordinate_manager::count_datums_by_words(const std::vector<std::string>& words) const
{
    lock_t guard(lock_);
    int n = 0;
    // Counts matches on datum names only, so a datum whose ellipsoid alone carries the words is
    // not included.
    for (const auto& d : geodetic_datums_)
        n += holds_words(d->name(), words) ? 1 : 0;
    return n;
}

geo2::geodetic_datum* coordinate_manager::find_geodetic_datum(const std::string& name)
{
    return find_other_geodetic_datum(name, -1);
}

geo2::geodetic_datum* coordinate_manager::find_other_geodetic_datum(const std::string& name, int except)
{
    lock_t guard(lock_);
    return first_main_then_list([&](const geo2::geodetic_datum& d, int i) {
        // A negative except switches the exclusion off. Otherwise the excluded datum is passed
        // over in both passes, even when it is the main one.
        return (except < 0 || i != except) && equals_ignoring_case(d.name(), name);
    });
}

geo2::geodetic_datum* coordinate_manager::find_geodetic_datum_by_words(const std::vector<std::string>& words)
{
    return find_other_geodetic_datum_by_words(words, -1);
}

geo2::geodetic_datum* coordinate_manager::find_other_geodetic_datum_by_words(const std::vector<std::string>& words,
                                                                             int except)
{
    lock_t guard(lock_);
    return first_main_then_list([&](const geo2::geodetic_datum& d, int i) {
        return (except < 0 || i != except) && holds_words(d.name(), words);
    });
}

// Compares by the datum's own equals and not by name, with the main datum preferred among equal
// ones.
geo2::geodetic_datum* coordinate_manager::find_equal_datum(const geo2::geodetic_datum& datum)
{
    lock_t guard(lock_);
    return first_main_then_list([&](const geo2::geodetic_datum& d, int) { return d.equals(datum); });
}

geo2::geodetic_datum* coordinate_manager::find_datum_by_words_and_datum(const std::vector<std::string>& words,
                                                                        const geo2::geodetic_datum& datum)
{
    // Mode 3 is tried on the whole list before mode 2.
    return find_datum_by_words_and_datum(words, datum, {3, 2});
}

geo2::geodetic_datum* coordinate_manager::find_datum_by_words_and_datum(const std::vector<std::string>& words,
                                                                        const geo2::geodetic_datum& datum,
                                                                        const std::vector<int>& modes)
{
    lock_t guard(lock_);
    // The modes form the outer loop, so an earlier mode outranks the preference for the main
    // datum. With {3, 2}, a mode 3 match at the end of the list beats a mode 2 match by the main
    // datum. An empty mode list finds nothing.
    for (const int mode : modes) {
        geo2::geodetic_datum* found = first_main_then_list([&](const geo2::geodetic_datum& d, int) {
            return d.matches(words, datum, mode, kMatchTolerance);
        });
        if (found != nullptr)
            return found;
    }
    return nullptr;
}

// Tells whether a datum other than the one at index has this name, ignoring ASCII case. A datum
// may thus change only the case of its own name.
bool coordinate_manager::name_held_by_other(const std::string& name, int index) const
{
    return scan_name(name, index) >= 0;
}

// Vertical datums and transformation definitions refer to datums by name, so a rename has to be
// carried into them or their later lookups would miss. It changes names only; the indices stay
// right because the datum keeps its place in the list.
void coordinate_manager::follow_datum_rename(const std::string& old_name, const std::string& new_name)
{
    for (auto& v : vertical_datums_)
        v->rename_datum_reference(old_name, new_name);
    for (auto& t : transformation_definitions_) {
        // Both names are read before either is set, because set_datum_names takes the pair and the
        // end that does not change must be passed back as it was. Renaming A to B turns A to C
        // into B to C, and C to A into C to B.
        const std::string source = t->source_datum().name();
        const std::string target = t->target_datum().name();
        if (source == old_name)
            t->set_datum_names(new_name, target);
        else if (target == old_name)
            t->set_datum_names(source, new_name);
    }
}

// Renames a stored datum and everything that refers to it by name, and returns its index. All
// checks come before the first change, so a refusal with -1 leaves the manager as it was. The
// pointer must be the list's own object: a copy with the same name is refused.
int coordinate_manager::rename_geodetic_datum(geo2::geodetic_datum* datum, const std::string& new_name)
{
    lock_t guard(lock_);
    if (datum == nullptr || new_name.empty())
        return -1;
    // Taken as a copy, since set_name overwrites the text that the map and the references are
    // still searched by.
    const std::string old_name = datum->name();
    const int index = name_map_index(old_name);
    // A name the map does not know would leave the map out of step with the
    // list; a name another datum holds would send conversions to it.
    if (index < 0 || geodetic_datums_[static_cast<std::size_t>(index)].get() != datum ||
        name_held_by_other(new_name, index))
        return -1;
    datum->set_name(new_name);
    datum->set_datum_name(new_name);
    // Erasing before inserting matters when both names are equal: the other order would insert the
    // entry and then remove it.
    datum_name_map_.erase(old_name);
    datum_name_map_[new_name] = index;
    follow_datum_rename(old_name, new_name);
    // The geodetic system carries the main datum's name too, so it must follow when that datum is
    // renamed.
    if (index == main_datum_index_)
        geodetic_system_.set_name(new_name);
    // Comes last, so that the rebuild works from the new names throughout.
    rebuild_if_built();
    return index;
}

// Finds the datum ignoring ASCII case. An unknown name passes null on to the other overload, which
// answers -1.
int coordinate_manager::rename_geodetic_datum(const std::string& name, const std::string& new_name)
{
    lock_t guard(lock_);
    return rename_geodetic_datum(find_geodetic_datum(name), new_name);
}

// Overwrites the values of a stored datum while its index stays the same. Because the code goes
// through resolve_index, -1 or a position past the end replaces the main datum. A new name held by
// another datum is refused with -1 before anything changes.
int coordinate_manager::replace_geodetic_datum(int code, const geo2::geodetic_datum& datum)
{
    lock_t guard(lock_);
    const int index = resolve_index(code);
    if (!in_range(index) || name_held_by_other(datum.name(), index))
        return -1;
    geo2::geodetic_datum& stored = *geodetic_datums_[static_cast<std::size_t>(index)];
    const std::string old_name = stored.name();
    // Assigns into the existing object and does not swap the pointer, so addresses handed out
    // earlier now show the new values. The old name had to be saved first.
    stored = datum;
    const std::string new_name = stored.name();
    if (name_map_index(old_name) >= 0) {
        datum_name_map_.erase(old_name);
        datum_name_map_[new_name] = index;
    }
    if (old_name != new_name)
        follow_datum_rename(old_name, new_name);
    // The main datum has dependants: it is selected again under its new name, which needs the list
    // and map to be updated already, and the projection must then take over the new ellipsoid.
    if (index == main_datum_index()) {
        select_main_datum(new_name);
        if (const geo2::map_projection* mp = main_projection_.get_map_projection()) {
            // The projection is const here, so a clone gets the new ellipsoid and takes the old
            // one's place. If cloning fails, the projection in use stays.
            if (std::unique_ptr<geo2::map_projection> moved = clone_map_projection(*mp)) {
                moved->set_ellipsoid(stored.get_ellipsoid(), true);
                main_projection_.set_map_projection(std::move(moved));
            }
        }
    }
    rebuild_if_built();
    return index;
}

int coordinate_manager::replace_geodetic_datum(const std::string& name, const geo2::geodetic_datum& datum)
{
    lock_t guard(lock_);
    // Checks strictly before calling the index overload. Passing on a -1 would make that overload
    // replace the main datum.
    const int index = find_datum_index(name);
    return index < 0 ? -1 : replace_geodetic_datum(index, datum);
}

// Tells whether two named datums are neighbours in the list; index_order gives the meaning of the
// sign.
int coordinate_manager::datum_order(const std::string& name_a, const std::string& name_b) const
{
    lock_t guard(lock_);
    return index_order(scan_name(name_a, -1), scan_name(name_b, -1));
}

// Gives 1 when b directly follows a, -1 when it directly precedes it, and 0 otherwise: (2, 3)
// gives 1, (3, 2) gives -1 and (2, 5) gives 0.
int coordinate_manager::index_order(int a, int b)
{
    // Must come first: with a at 0, a missing b of -1 would otherwise pass the last test as the
    // neighbour before a.
    if (b == -1)
        return 0;
    if (b == a + 1)
        return 1;
    if (a == b + 1)
        return -1;
    return 0;
}

// ---- Transformation definitions ------------------------------------------------------------

int coordinate_manager::add_transformation(const std::string& source_name, const std::string& target_name,
                                           std::unique_ptr<transformation> t)
{
    lock_t guard(lock_);
    if (t == nullptr || source_name == target_name)
        return -1;
    const int source = datum_index_by_name(source_name);
    const int target = datum_index_by_name(target_name);
    if (source < 0 || target < 0)
        return -1;
    geo2::transformation_definition definition;
    definition.set_datum_names(source_name, target_name);
    definition.set_transformation(std::move(t));
    definition.set_datum_indices(source, target);
    return add_transformation_definition(definition);
}

int coordinate_manager::add_transformation(const std::string& source_name, const std::string& target_name,
                                           const transformation* t)
{
    // Clones the caller's object, which stays the caller's. Null is passed on and refused by the
    // owning overload.
    return add_transformation(source_name, target_name, t != nullptr ? t->clone() : nullptr);
}

// Keeps one definition for each ordered pair of names. If the pair exists, only its transformation
// is exchanged, so the definition keeps its address and position; otherwise a copy is appended.
int coordinate_manager::add_transformation_definition(const geo2::transformation_definition& definition)
{
    lock_t guard(lock_);
    const std::string source_name = definition.source_datum().name();
    const std::string target_name = definition.target_datum().name();
    geo2::transformation_definition* stored = find_transformation_definition(source_name, target_name);
    if (stored != nullptr) {
        // A definition without a transformation clears the stored one, so adding it again is a way
        // to remove the transformation while the pair remains.
        if (const transformation* t = definition.get_transformation())
            stored->set_transformation(t->clone());
        else
            stored->set_transformation(std::unique_ptr<transformation>());
    } else {
        transformation_definitions_.push_back(std::make_unique<geo2::transformation_definition>(definition));
        stored = transformation_definitions_.back().get();
    }
    const int source = datum_index_by_name(source_name);
    const int target = datum_index_by_name(target_name);
    // The indices carried by the incoming definition may come from another list, so they are
    // worked out again from the names.
    stored->set_datum_indices(source, target);
    return find_definition_index(source, target);
}

// Gives null both when the pair is not defined and when its definition holds no transformation.
// The pointer is borrowed from the definition.
transformation* coordinate_manager::find_transformation(const std::string& source_name,
                                                        const std::string& target_name)
{
    lock_t guard(lock_);
    const geo2::transformation_definition* d = find_transformation_definition(source_name, target_name);
    return d != nullptr ? d->get_transformation() : nullptr;
}

geo2::transformation_definition* coordinate_manager::find_transformation_definition(const std::string& source_name,
                                                                                    const std::string& target_name)
{
    lock_t guard(lock_);
    // Direction and spelling both count here: a definition from A to B is not found when asking
    // for B to A. find_definition_index is the search that accepts either direction.
    for (auto& t : transformation_definitions_)
        if (t->source_datum().name() == source_name && t->target_datum().name() == target_name)
            return t.get();
    return nullptr;
}

geo2::transformation_definition* coordinate_manager::transformation_definition(int index)
{
    lock_t guard(lock_);
    if (index < 0 || static_cast<std::size_t>(index) >= transformation_definitions_.size())
        return nullptr;
    return transformation_definitions_[static_cast<std::size_t>(index)].get();
}

// Finds the first definition that links two datum positions, whichever is the source: (0, 2)
// matches 0 to 2 as well as 2 to 0. A caller has to check the direction before using the result.
// It relies on stored indices, so these must have been resolved.
int coordinate_manager::find_definition_index(int a, int b) const
{
    lock_t guard(lock_);
    if (a < 0 || b < 0)
        return -1;
    for (std::size_t i = 0; i < transformation_definitions_.size(); ++i) {
        const int s = transformation_definitions_[i]->source_datum().index();
        const int t = transformation_definitions_[i]->target_datum().index();
        if ((s == a && t == b) || (s == b && t == a))
            return static_cast<int>(i);
    }
    return -1;
}

std::string coordinate_manager::definition_source_name(const geo2::transformation_definition& definition)
{
    return definition.source_datum().name();
}

std::string coordinate_manager::definition_target_name(const geo2::transformation_definition& definition)
{
    return definition.target_datum().name();
}

std::size_t coordinate_manager::definition_count() const
{
    lock_t guard(lock_);
    return transformation_definitions_.size();
}

// Passes the epoch to the transformations that depend on one and returns how many accepted it.
int coordinate_manager::set_epoch(double epoch)
{
    lock_t guard(lock_);
    int changed = 0;
    for (auto& d : transformation_definitions_) {
        // The cast gives null for other kinds and also for a definition without a transformation,
        // so both are skipped. A matrix with epoch mode 0 or reference epoch 0 is left alone as
        // well.
        auto* t = dynamic_cast<transformation_matrix_epoch*>(d->get_transformation());
        if (t == nullptr || t->epoch_mode() == 0 || t->reference_epoch() == 0)
            continue;
        // Sets mode and epochs as asked and runs the change hook.
        if (t->set_coordinate_epoch(epoch))
            ++changed;
    }
    return changed;
}

// Brings the stored indices in line with the datum list and registers the model files in use. It
// works through all definitions even after a failure, so one missing datum does not stop the rest;
// false reports that at least one name was not found.
bool coordinate_manager::resolve_definitions()
{
    lock_t guard(lock_);
    bool all = true;
    for (auto& d : transformation_definitions_) {
        // Uses the strict search on purpose of correctness: the lenient one would quietly tie an
        // unknown name to the main datum. If either end is missing, both indices stay as they
        // were.
        const int source = scan_name(d->source_datum().name(), -1);
        const int target = scan_name(d->target_datum().name(), -1);
        if (source >= 0 && target >= 0)
            d->set_datum_indices(source, target);
        else
            all = false;
        if (const auto* grid = dynamic_cast<const transformation_grid*>(d->get_transformation()))
            register_shift_grid_files(grid->get_shift_grid());
    }
    register_shift_grid_files(main_projection_.get_shift_grid());
    register_geoid_files();
    return all;
}

// Registers each file under its role in the grid. Null is accepted, so callers can pass on the
// result of a lookup unchecked, and empty names are left out because that part has no file.
void coordinate_manager::register_shift_grid_files(const geo2::shift_grid* grid)
{
    lock_t guard(lock_);
    if (grid == nullptr)
        return;
    if (!grid->x_file().empty())
        used_files_.add(grid->x_file(), used_file::kXShiftFile);
    if (!grid->y_file().empty())
        used_files_.add(grid->y_file(), used_file::kYShiftFile);
    if (!grid->height_file().empty())
        used_files_.add(grid->height_file(), used_file::kHeightFile);
}

void coordinate_manager::register_geoid_files()
{
    lock_t guard(lock_);
    for (const auto& v : vertical_datums_) {
        for (const auto& model : v->models()) {
            if (model == nullptr || !is_geoid_kind(model->model_kind()))
                continue;
            // The kind alone does not prove the class, so the cast is checked too, and a model
            // without a loaded geoid has no path to give.
            const auto* g = dynamic_cast<const geoid_model*>(model.get());
            if (g == nullptr || g->get_geoid() == nullptr)
                continue;
            const std::string path = g->get_geoid()->file_path();
            if (!path.empty())
                used_files_.add(path, used_file::kHeightFile);
        }
    }
}

// ---- Vertical datums ------------------------------------------------------------------------

geo2::vertical_datum* coordinate_manager::add_vertical_datum(const std::string& name,
                                                             const std::string& reference_name)
{
    lock_t guard(lock_);
    // One vertical datum is kept for each reference index, so an existing one is returned and the
    // name passed in is not used. As the lookup is lenient, an unknown reference name leads to the
    // main datum's entry.
    if (geo2::vertical_datum* existing = vertical_datum(reference_name))
        return existing;
    auto created = std::make_unique<geo2::vertical_datum>(name);
    const int index = datum_index_by_name(reference_name);
    created->set_reference_datum_name(reference_name);
    created->set_reference_datum_index(index);
    const geo2::map_projection* mp = main_projection_.get_map_projection();
    // The projection belongs to the main datum, so only a vertical datum referring to that one
    // takes over its length unit.
    if (index == main_datum_index() && mp != nullptr)
        created->set_unit(mp->length_unit());
    vertical_datums_.push_back(std::move(created));
    return vertical_datums_.back().get();
}

// Stores a copy of a whole vertical datum, replacing the content of any entry for the same
// reference.
geo2::vertical_datum* coordinate_manager::add_vertical_datum(const geo2::vertical_datum& v)
{
    lock_t guard(lock_);
    geo2::vertical_datum* stored = add_vertical_datum(v.name(), v.reference_datum_name());
    // The caller may pass the stored object itself. Clearing it would then destroy the source
    // before the copy.
    if (stored == &v)
        return stored;
    stored->clear();
    *stored = v;
    // The copy brings along indices from wherever it was made, so they are looked up again by name
    // in this list.
    resolve_vertical_datum(*stored);
    return stored;
}

// Goes through the lenient lookup, so an unknown name returns the main datum's vertical datum.
// existing_vertical_datum is the strict counterpart.
geo2::vertical_datum* coordinate_manager::vertical_datum(const std::string& reference_name)
{
    lock_t guard(lock_);
    return vertical_datum_by_index(datum_index_by_name(reference_name));
}

geo2::vertical_datum* coordinate_manager::vertical_datum_by_index(int index)
{
    lock_t guard(lock_);
    for (auto& v : vertical_datums_)
        if (v->reference_datum_index() == index)
            return v.get();
    return nullptr;
}

geo2::vertical_datum* coordinate_manager::main_vertical_datum()
{
    lock_t guard(lock_);
    return vertical_datum_by_index(main_datum_index());
}

std::size_t coordinate_manager::vertical_datum_count() const
{
    lock_t guard(lock_);
    return vertical_datums_.size();
}

const geo2::vertical_datum::model_list* coordinate_manager::vertical_models(const std::string& reference_name)
{
    lock_t guard(lock_);
    return vertical_models(datum_index_by_name(reference_name));
}

// Null stands both for no vertical datum and for an empty model list, so a caller that gets a list
// can count on at least one entry. The list still belongs to the vertical datum.
const geo2::vertical_datum::model_list* coordinate_manager::vertical_models(int index)
{
    lock_t guard(lock_);
    const geo2::vertical_datum* v = vertical_datum_by_index(index);
    return v != nullptr && !v->models().empty() ? &v->models() : nullptr;
}

const geo2::vertical_datum::model_list* coordinate_manager::vertical_models()
{
    lock_t guard(lock_);
    return vertical_models(main_datum_index());
}

// Reads the n-th fixed offset, where index -1 means the main datum. Without a vertical datum or
// models it returns 0.0, which cannot be told apart from a stored zero.
double coordinate_manager::fixed_offset(int index, int n)
{
    lock_t guard(lock_);
    const geo2::vertical_datum* v = vertical_datum_by_index(index == -1 ? main_datum_index() : index);
    return v != nullptr && !v->models().empty() ? v->fixed_offset(n) : 0.0;
}

double coordinate_manager::fixed_offset(int index, int n, const unit_of_measure& unit)
{
    lock_t guard(lock_);
    const geo2::vertical_datum* v = vertical_datum_by_index(index == -1 ? main_datum_index() : index);
    return v != nullptr && !v->models().empty() ? v->fixed_offset(n, unit) : 0.0;
}

// Sets the reference index and each model's datum index from their names. It must run again
// whenever a vertical datum comes from outside this list.
void coordinate_manager::resolve_vertical_datum(geo2::vertical_datum& v)
{
    lock_t guard(lock_);
    v.set_reference_datum_index(datum_index_by_name(v.reference_datum_name()));
    const geo2::geodetic_datum* main = main_datum();
    for (const auto& model : v.models()) {
        if (model == nullptr)
            continue;
        // A model that names no datum is tied to the main one. The name is filled in before the
        // index lookup below, so that both agree.
        if (model->datum_name().empty() && main != nullptr)
            model->set_datum_name(main->name());
        model->set_datum_index(datum_index_by_name(model->datum_name()));
    }
}

// Gives name and index as the list holds them, so models are stored and searched under the list's
// spelling even if the caller's case differs. It is strict: an unknown name gives an empty name
// and -1, never the main datum.
std::pair<std::string, int> coordinate_manager::model_datum(const std::string& name) const
{
    const int index = scan_name(name, -1);
    if (index < 0)
        return {std::string(), -1};
    return {geodetic_datums_[static_cast<std::size_t>(index)]->name(), index};
}

// In contrast to the overload by name, -1 or a position past the end means the main datum here,
// because resolve_index decides.
std::pair<std::string, int> coordinate_manager::model_datum(int code)
{
    const int index = resolve_index(code);
    if (index < 0)
        return {std::string(), -1};
    return {datum_name_by_index(index), index};
}

// Strict variant used by the methods that change offsets: with an unknown name, vertical_datum
// would return the main datum's entry and the change would land there.
geo2::vertical_datum* coordinate_manager::existing_vertical_datum(const std::string& name)
{
    const int index = scan_name(name, -1);
    return index < 0 ? nullptr : vertical_datum_by_index(index);
}

// Two datums are involved: reference_name selects the vertical datum and datum_name the datum the
// model is tied to. The first is looked up leniently, the second strictly, so an unknown model
// datum gives null.
vertical_model* coordinate_manager::find_vertical_model(const std::string& reference_name, int model_id,
                                                        const std::string& file_name, const std::string& datum_name)
{
    lock_t guard(lock_);
    const auto datum = model_datum(datum_name);
    const geo2::vertical_datum* v = vertical_datum(reference_name);
    if (v == nullptr || datum.second < 0)
        return nullptr;
    return v->find_model(model_id, file_name, datum.first, datum.second);
}

vertical_model* coordinate_manager::find_vertical_model(const std::string& reference_name, int model_id,
                                                        const std::string& file_name, int datum_code)
{
    lock_t guard(lock_);
    const auto datum = model_datum(datum_code);
    const geo2::vertical_datum* v = vertical_datum(reference_name);
    if (v == nullptr || datum.second < 0)
        return nullptr;
    return v->find_model(model_id, file_name, datum.first, datum.second);
}

vertical_model* coordinate_manager::find_geoid_model(const std::string& reference_name, const geoid* prototype,
                                                     const std::string& datum_name)
{
    lock_t guard(lock_);
    const auto datum = model_datum(datum_name);
    const geo2::vertical_datum* v = vertical_datum(reference_name);
    if (prototype == nullptr || v == nullptr || datum.second < 0)
        return nullptr;
    return v->find_geoid_model(prototype, datum.first, datum.second);
}

// Here the model's datum is given by code, so -1 searches for models tied to the main datum.
vertical_model* coordinate_manager::find_geoid_model(const std::string& reference_name, const geoid* prototype,
                                                     int datum_code)
{
    lock_t guard(lock_);
    const auto datum = model_datum(datum_code);
    const geo2::vertical_datum* v = vertical_datum(reference_name);
    if (prototype == nullptr || v == nullptr || datum.second < 0)
        return nullptr;
    return v->find_geoid_model(prototype, datum.first, datum.second);
}

// Adds a grid model and creates the vertical datum if there is none yet. The model belongs to that
// vertical datum; the caller gets a borrowed pointer.
vertical_model* coordinate_manager::add_geoid_model(const std::string& reference_name,
                                                    const grid_model_item& parameters,
                                                    const std::string& datum_name, int model_kind)
{
    lock_t guard(lock_);
    const auto datum = model_datum(datum_name);
    // Checked before add_vertical_datum is called, so that a refused model does not leave an empty
    // vertical datum behind.
    if (datum.second < 0)
        return nullptr;
    return add_vertical_datum("", reference_name)->add_geoid_model(parameters, datum.first, datum.second, model_kind);
}

vertical_model* coordinate_manager::add_geoid_model(const std::string& reference_name,
                                                    const grid_model_item& parameters, int datum_code,
                                                    int model_kind)
{
    lock_t guard(lock_);
    const auto datum = model_datum(datum_code);
    if (datum.second < 0)
        return nullptr;
    return add_vertical_datum("", reference_name)->add_geoid_model(parameters, datum.first, datum.second, model_kind);
}

vertical_model* coordinate_manager::add_geoid_model(const std::string& reference_name, const geoid* prototype,
                                                    const std::string& datum_name, int model_kind)
{
    lock_t guard(lock_);
    const auto datum = model_datum(datum_name);
    // The prototype is tested along with the datum, again before a vertical datum could be
    // created.
    if (prototype == nullptr || datum.second < 0)
        return nullptr;
    return add_vertical_datum("", reference_name)->add_geoid_model(prototype, datum.first, datum.second, model_kind);
}

vertical_model* coordinate_manager::add_geoid_model(const std::string& reference_name, const geoid* prototype,
                                                    int datum_code, int model_kind)
{
    lock_t guard(lock_);
    const auto datum = model_datum(datum_code);
    if (prototype == nullptr || datum.second < 0)
        return nullptr;
    return add_vertical_datum("", reference_name)->add_geoid_model(prototype, datum.first, datum.second, model_kind);
}

// One name serves as both the reference and the model's datum. The index test is needed although v
// was found, because v may be the main datum's entry when the name is unknown. Zero is not
// searched for and gives null.
vertical_model* coordinate_manager::find_fixed_offset(const std::string& name, double metres)
{
    lock_t guard(lock_);
    const auto datum = model_datum(name);
    const geo2::vertical_datum* v = vertical_datum(name);
    if (metres == 0 || v == nullptr || datum.second < 0)
        return nullptr;
    return v->find_fixed_offset(metres, datum.first, datum.second);
}

vertical_model* coordinate_manager::find_fixed_offset(const std::string& name, double value,
                                                      const unit_of_measure& unit)
{
    lock_t guard(lock_);
    const auto datum = model_datum(name);
    const geo2::vertical_datum* v = vertical_datum(name);
    // Uses a small threshold on the magnitude, so a remainder left by arithmetic on the value
    // counts as no offset, whatever its sign.
    if (std::fabs(value) <= kOffsetEpsilon || v == nullptr || datum.second < 0)
        return nullptr;
    return v->find_fixed_offset(value, unit, datum.first, datum.second);
}

// Adds an offset in metres to the named datum, creating its vertical datum if needed. Zero is
// refused, so null does not always mean an unknown name.
vertical_model* coordinate_manager::add_fixed_offset(const std::string& name, double metres)
{
    lock_t guard(lock_);
    const auto datum = model_datum(name);
    if (metres == 0 || datum.second < 0)
        return nullptr;
    return add_vertical_datum("", name)->add_fixed_offset(metres, datum.first, datum.second);
}

vertical_model* coordinate_manager::add_fixed_offset(const std::string& name, double value,
                                                     const unit_of_measure& unit)
{
    lock_t guard(lock_);
    const auto datum = model_datum(name);
    if (std::fabs(value) <= kOffsetEpsilon || datum.second < 0)
        return nullptr;
    return add_vertical_datum("", name)->add_fixed_offset(value, unit, datum.first, datum.second);
}

// Works only on an existing vertical datum and does not create one. False is returned for an
// unknown name or a datum without one.
bool coordinate_manager::replace_fixed_offset(const std::string& name, double old_metres, double new_metres)
{
    lock_t guard(lock_);
    const auto datum = model_datum(name);
    geo2::vertical_datum* v = existing_vertical_datum(name);
    if (v == nullptr)
        return false;
    // The callee takes the new value before the old one, the reverse of this method's order. An
    // old value of 0 counts as success even when the call returns null.
    return v->replace_fixed_offset(new_metres, old_metres, datum.first, datum.second) != nullptr || old_metres == 0;
}

bool coordinate_manager::set_fixed_offset(const std::string& name, double metres)
{
    lock_t guard(lock_);
    const auto datum = model_datum(name);
    geo2::vertical_datum* v = existing_vertical_datum(name);
    if (v == nullptr)
        return false;
    // Setting 0 may give back no model, so null is accepted as success in that case.
    return v->set_fixed_offset(metres, datum.first, datum.second) != nullptr || metres == 0;
}

bool coordinate_manager::replace_fixed_offset(const std::string& name, double old_value, double new_value,
                                              const unit_of_measure& unit)
{
    lock_t guard(lock_);
    const auto datum = model_datum(name);
    geo2::vertical_datum* v = existing_vertical_datum(name);
    if (v == nullptr)
        return false;
    // Unlike the overload in metres, a null result is reported as failure here, also for an old
    // value of 0. The new value again goes first.
    return v->replace_fixed_offset(new_value, old_value, unit, datum.first, datum.second) != nullptr;
}

bool coordinate_manager::set_fixed_offset(const std::string& name, double value, const unit_of_measure& unit)
{
    lock_t guard(lock_);
    const auto datum = model_datum(name);
    geo2::vertical_datum* v = existing_vertical_datum(name);
    if (v == nullptr)
        return false;
    return v->set_fixed_offset(value, unit, datum.first, datum.second) != nullptr;
}

// ---- Projection and engineering datum ---------------------------------------------------------

void coordinate_manager::set_projection(const geo2::projection& p)
{
    lock_t guard(lock_);
    clear_projection();
    main_projection_ = p;
}

// Takes ownership of the projection. The overload by reference leaves the caller's object with the
// caller.
void coordinate_manager::set_map_projection(std::unique_ptr<geo2::map_projection> mp)
{
    lock_t guard(lock_);
    main_projection_.set_map_projection(std::move(mp));
}

void coordinate_manager::set_map_projection(const geo2::map_projection& mp)
{
    lock_t guard(lock_);
    main_projection_.set_map_projection(mp);
}

void coordinate_manager::set_shift_grid(std::unique_ptr<geo2::shift_grid> grid)
{
    lock_t guard(lock_);
    main_projection_.set_shift_grid(std::move(grid));
}

void coordinate_manager::set_shift_grid(const geo2::shift_grid& grid)
{
    lock_t guard(lock_);
    main_projection_.set_shift_grid(grid);
}

void coordinate_manager::set_engineering_datum(const geo2::engineering_datum& e)
{
    lock_t guard(lock_);
    clear_engineering();
    main_engineering_datum_ = e;
}

void coordinate_manager::set_engineering_grid(const transform* grid, bool clone)
{
    lock_t guard(lock_);
    main_engineering_datum_.set_engineering_grid(grid, clone);
}

const geo2::map_projection* coordinate_manager::map_projection()
{
    lock_t guard(lock_);
    return main_projection_.get_map_projection();
}

// Only the main datum has a projection, so other positions give null. The index is compared as it
// is: -1 is not translated into the main datum, as fixed_offset does.
const geo2::map_projection* coordinate_manager::map_projection(int index)
{
    lock_t guard(lock_);
    return is_main_index(index) ? map_projection() : nullptr;
}

const geo2::map_projection* coordinate_manager::map_projection(const std::string& name)
{
    lock_t guard(lock_);
    // An unknown name resolves to the main index and so returns the main projection. Null means
    // that the name is known but belongs to another datum.
    return is_main_index(datum_index_by_name(name)) ? map_projection() : nullptr;
}

const geo2::shift_grid* coordinate_manager::shift_grid()
{
    lock_t guard(lock_);
    return main_projection_.get_shift_grid();
}

const geo2::shift_grid* coordinate_manager::shift_grid(int index)
{
    lock_t guard(lock_);
    return is_main_index(index) ? shift_grid() : nullptr;
}

const geo2::shift_grid* coordinate_manager::shift_grid(const std::string& name)
{
    lock_t guard(lock_);
    return is_main_index(datum_index_by_name(name)) ? shift_grid() : nullptr;
}

// Returns the manager's own object for changes in place. It is never null, even if no map
// projection has been set; test its map projection to find that out.
geo2::projection* coordinate_manager::projection()
{
    lock_t guard(lock_);
    return &main_projection_;
}

geo2::projection* coordinate_manager::projection(int index)
{
    lock_t guard(lock_);
    return is_main_index(index) ? &main_projection_ : nullptr;
}

geo2::projection* coordinate_manager::projection(const std::string& name)
{
    lock_t guard(lock_);
    return is_main_index(datum_index_by_name(name)) ? &main_projection_ : nullptr;
}

const geo2::engineering_grid* coordinate_manager::engineering_grid()
{
    lock_t guard(lock_);
    return main_engineering_datum_.grid();
}

const geo2::engineering_grid* coordinate_manager::engineering_grid(int index)
{
    lock_t guard(lock_);
    return is_main_index(index) ? main_engineering_datum_.grid() : nullptr;
}

const geo2::engineering_grid* coordinate_manager::engineering_grid(const std::string& name)
{
    lock_t guard(lock_);
    return is_main_index(datum_index_by_name(name)) ? main_engineering_datum_.grid() : nullptr;
}

// Like projection(), this points to a member and is never null, while engineering_grid() can be
// null if the datum has no grid.
geo2::engineering_datum* coordinate_manager::engineering_datum()
{
    lock_t guard(lock_);
    return &main_engineering_datum_;
}

geo2::engineering_datum* coordinate_manager::engineering_datum(int index)
{
    lock_t guard(lock_);
    return is_main_index(index) ? &main_engineering_datum_ : nullptr;
}

geo2::engineering_datum* coordinate_manager::engineering_datum(const std::string& name)
{
    lock_t guard(lock_);
    return is_main_index(datum_index_by_name(name)) ? &main_engineering_datum_ : nullptr;
}

// Replaces the main projection with a transverse Mercator for the given UTM zone on the main
// datum's ellipsoid. The result is borrowed from main_projection_.
const geo2::map_projection* coordinate_manager::set_utm_zone(int zone, bool north)
{
    lock_t guard(lock_);
    // The ellipsoid comes from the main datum, so without one nothing is changed and the present
    // projection, possibly null, is returned. The direct indexing below depends on this check.
    if (!ensure_main_datum())
        return main_projection_.get_map_projection();
    clear_projection();
    using id = projection_parameter_id_t;
    const geo2::geodetic_datum& main = *geodetic_datums_[static_cast<std::size_t>(main_datum_index_)];
    // The central meridian comes in degrees and is stored in radians. Zone 33 lies around 15
    // degrees, which gives about 0.2618.
    const vertex natural_origin{utm_zone_central_meridian(zone) * kDegree, 0.0, 0.0};
    const vertex false_origin{utm_default_parameter(id::false_easting, north),
                              utm_default_parameter(id::false_northing, north), 0.0};
    auto tm = std::make_unique<transverse_mercator>(main.get_ellipsoid(), natural_origin, false_origin,
                                                    utm_default_parameter(id::scale_factor, north));
    tm->set_length_unit(unit_of_measure::metre());
    tm->set_angle_unit(unit_of_measure::degree());
    tm->set_scale_unit(unit_of_measure::part_per_million());
    // Large enough for any int: nine characters of prefix, up to eleven for the number, the letter
    // and the terminator make 22.
    char name[32];
    std::snprintf(name, sizeof name, "UTM zone %d%s", zone, north ? "N" : "S");
    // Binding to the base makes the lookup of set_name and set_authority start there and not in
    // the projection class.
    authorized_status_item& item = *tm;
    item.set_name(name);
    item.set_authority(geo2::authority("EPSG", kUtmCodeBase + zone + (north ? 0 : kUtmSouthCodeOffset)));
    // Ownership moves here, so tm is empty afterwards and the pointer to return has to be fetched
    // from main_projection_.
    main_projection_.set_map_projection(std::move(tm));
    return main_projection_.get_map_projection();
}

}  // namespace Zav::geo2
