// The coordinate manager's life cycle (construction, copies, clearing and
// preparing), its main geodetic system, and the names, authorities and units
// of the parts of the set.
#include "geo2/crs/coordinate_manager.h"

#include <limits>

#include "foundation/text/string_conversion.h"
#include "geo2/crs/unset_value.h"

namespace Zav::geo2 {
namespace {

// The item name and authority of a method item (a map projection or a grid),
// past the transform's own method name.
const std::string& item_name(const authorized_status_item& item) { return item.name(); }
geo2::authority item_authority(const authorized_status_item& item) { return item.get_authority(); }

// Both halves are needed: ("EPSG", 0) is defined, while ("EPSG", -1) and ("", 4326) are not. Every
// fallback in authority() and both defaults in default_units() rest on this test.
bool is_defined(const geo2::authority& a) { return a.code() >= 0 && !a.name().empty(); }

// An undefined unit: authority undefined, no name, factor exactly 1.
bool is_undefined_unit(const unit_of_measure& u)
{
    // The exact comparison is meant for the untouched default factor. A unit named "metre" with
    // factor 1.0 counts as set, and so does an unnamed one with factor 0.3048, so default_units()
    // overwrites neither.
    return !is_defined(u.get_authority()) && u.name().empty() && u.factor() == 1.0;
}

}  // namespace

// NaN marks the caches as not computed. Zero could not serve, because it is a real convergence on
// the central meridian of many projections.
coordinate_manager::coordinate_manager() : convergence_cache_(kNaN), scale_cache_{kNaN, kNaN} {}

// The base is default-constructed here and filled by copy_items(). The datum indexes keep their
// initial -1, because they are found again by name once the datums are in the new list.
coordinate_manager::coordinate_manager(const coordinate_manager& other)
    : authorized_alias_item(), convergence_cache_(kNaN), scale_cache_{kNaN, kNaN}
{
    lock_t source(other.lock_);
    copy_items(other);
    copy_contents(other);
}

coordinate_manager& coordinate_manager::operator=(const coordinate_manager& other)
{
    // Without this test the clear() below would empty the very object that is about to be copied.
    if (&other == this)
        return *this;
    // Both mutexes are taken together by the deadlock-avoiding algorithm of std::scoped_lock, so a
    // = b on one thread and b = a on another cannot block each other. The nested locks in clear()
    // and prepare() work because the mutex is recursive.
    std::scoped_lock both(lock_, other.lock_);
    // The old contents must go first: add_geodetic_datum() refuses a name that is already present,
    // and copy_contents() appends definitions and vertical datums to whatever the lists hold.
    clear();
    copy_items(other);
    copy_contents(other);
    return *this;
}

coordinate_manager::~coordinate_manager()
{
    lock_t guard(lock_);
    clear();
}

// Copies the plain values only. The main, WGS 84 and satellite indexes, the points and the caches
// are left out. The geodetic system must be copied before copy_contents() runs, since its name is
// what leads ensure_main_datum() to the copy's main datum.
void coordinate_manager::copy_items(const coordinate_manager& other)
{
    // The qualified call assigns just the base part; an unqualified assignment would come back to
    // this class's operator= and through it to this method.
    authorized_alias_item::operator=(other);
    own_length_unit_ = other.own_length_unit_;
    own_angle_unit_ = other.own_angle_unit_;
    geodetic_system_ = other.geodetic_system_;
    horizontal_system_ = other.horizontal_system_;
    wgs84_match_ = other.wgs84_match_;
    result_error_policy_ = other.result_error_policy_;
    input_error_policy_ = other.input_error_policy_;
}

void coordinate_manager::copy_contents(const coordinate_manager& other)
{
    // Going through add_geodetic_datum() gives the copy its own datum objects and fills its name
    // map, which the steps that turn names into indexes depend on. The datums therefore come
    // before prepare() or build().
    for (const auto& d : other.geodetic_datums_)
        add_geodetic_datum(*d);
    // Definitions are cloned straight into the list, not through add_transformation_definition(),
    // so their order and number stay exactly those of the source.
    for (const auto& t : other.transformation_definitions_)
        transformation_definitions_.push_back(std::make_unique<geo2::transformation_definition>(*t));
    for (const auto& v : other.vertical_datums_)
        vertical_datums_.push_back(std::make_unique<geo2::vertical_datum>(*v));
    // The projection's copy clones its map projection and shift grid; the
    // engineering datum's clones its grid.
    main_projection_ = other.main_projection_;
    main_engineering_datum_ = other.main_engineering_datum_;
    used_files_ = other.used_files_;
    // The copy's operations call the copy back: a built source gives a built
    // copy with its own network.
    if (other.is_built())
        build();
    else
        prepare();
}

void coordinate_manager::clear()
{
    lock_t guard(lock_);
    own_length_unit_ = unit_of_measure();
    own_angle_unit_ = unit_of_measure();
    convergence_cache_ = kNaN;
    scale_cache_[0] = scale_cache_[1] = kNaN;
    result_error_policy_ = error_policy(error_policy::kNotSet);
    input_error_policy_ = error_policy(error_policy::kNotSet);
    used_files_.clear();
    // This also sets wgs84_match_ to -1, which is why the assignment operator calls copy_items()
    // after clear() and not before.
    clear_geodetic_system();
    clear_vertical_datums();
    clear_projection();
    clear_engineering();
    clear_operations();
    clear_datum_transformations();
    clear_datum_conversions();
    ready_ = false;
}

void coordinate_manager::clear_geodetic_system()
{
    lock_t guard(lock_);
    // The WGS 84, satellite and main indexes are positions in geodetic_datums_, so they are reset
    // together with the list and the name map. An index kept past this point would select an
    // unrelated datum once the list is filled again.
    wgs84_index_ = -1;
    wgs84_match_ = -1;
    satellite_datum_index_ = -1;
    geodetic_system_ = authorized_alias_item();
    main_datum_index_ = -1;
    geodetic_datums_.clear();
    datum_name_map_.clear();
    transformation_definitions_.clear();
    ready_ = false;
}

void coordinate_manager::clear_vertical_datums()
{
    lock_t guard(lock_);
    vertical_datums_.clear();
}

void coordinate_manager::clear_projection()
{
    lock_t guard(lock_);
    main_projection_ = geo2::projection();
    // The projection and the engineering datum share this one horizontal system, so clearing
    // either drops its name and authority. Since set_projection() clears first, a horizontal name
    // has to be set after the projection.
    horizontal_system_ = authorized_alias_item();
}

void coordinate_manager::clear_engineering()
{
    lock_t guard(lock_);
    main_engineering_datum_ = geo2::engineering_datum();
    horizontal_system_ = authorized_alias_item();
}

void coordinate_manager::clear_operations()
{
    lock_t guard(lock_);
    // The lists hold plain pointers, so emptying them deletes no operation. With both empty,
    // is_built() answers false and build_if_not_built() builds again.
    datum_operations_.clear();
    transformation_operations_.clear();
}

void coordinate_manager::clear_datum_transformations()
{
    lock_t guard(lock_);
    datum_transformations_.clear();
}

void coordinate_manager::clear_datum_conversions()
{
    lock_t guard(lock_);
    datum_conversions_.clear();
}

void coordinate_manager::prepare()
{
    lock_t guard(lock_);
    // An empty set stays not ready, so a call made before the first datum is added does no harm
    // and a later call still does the work.
    if (ready_ || geodetic_datums_.empty())
        return;
    // Set before the steps run, so that a nested prepare() would return at once instead of
    // starting over. A step that fails takes the mark back, and the next call then repeats all the
    // steps.
    ready_ = true;
    if (!ensure_main_datum())
        ready_ = false;
    if (!resolve_definitions())
        ready_ = false;
    // Comes after the main datum is chosen, because a height model with an empty datum name is
    // given the main CRS name. The outcome has no influence on ready_.
    for (auto& v : vertical_datums_)
        resolve_vertical_datum(*v);
    default_units();
}

// Fills in units the caller has not chosen; a unit already set is left alone. The length unit
// comes from the map projection and the angle unit from the main datum, each only when that unit
// has a defined authority. For example, a projection in US survey feet (EPSG 9003) makes that the
// set's length unit, while a projection unit with code -1 leaves it unnamed with factor 1.
void coordinate_manager::default_units()
{
    const geo2::map_projection* mp = main_projection_.get_map_projection();
    if (is_undefined_unit(own_length_unit_) && mp != nullptr && is_defined(mp->length_unit().get_authority())) {
        const unit_of_measure resolved = unit_of_measure::resolve(mp->length_unit(), unit_of_measure::length);
        own_length_unit_ = resolved;
        own_length_unit_.set_type(resolved.type());
        own_length_unit_.set_factor(resolved.factor());
    }
    // A code below -1 names a reference datum.
    int index = main_datum_index_;
    if (index < -1)
        index = resolve_index(index);
    // An index of -1 fails in_range(), so without a main datum the angle unit stays as it is.
    if (is_undefined_unit(own_angle_unit_) && in_range(index)) {
        const unit_of_measure& unit = geodetic_datums_[static_cast<std::size_t>(index)]->unit();
        if (is_defined(unit.get_authority())) {
            const unit_of_measure resolved = unit_of_measure::resolve(unit, unit_of_measure::angle);
            own_angle_unit_ = resolved;
            own_angle_unit_.set_type(resolved.type());
            own_angle_unit_.set_factor(resolved.factor());
        }
    }
}

bool coordinate_manager::is_ready() const
{
    lock_t guard(lock_);
    return ready_;
}

// ---- Main geodetic system -----------------------------------------------------------

int coordinate_manager::select_main_datum(const std::string& name)
{
    lock_t guard(lock_);
    // The name is stored even when no datum carries it yet. If the index is -1 it then stays -1,
    // and main_datum_index() can find the name once the datum has been added.
    geodetic_system_.set_name(name);
    const int found = name_map_index(name);
    if (found >= 0)
        main_datum_index_ = found;
    // The qualified call reads the authority at the CRS level of the datum. It replaces whatever
    // authority the system had before.
    if (in_range(main_datum_index_))
        geodetic_system_.set_authority(
            geodetic_datums_[static_cast<std::size_t>(main_datum_index_)]->geodetic_item::get_authority());
    return main_datum_index_;
}

bool coordinate_manager::ensure_main_datum()
{
    lock_t guard(lock_);
    // A stored system name takes precedence over list order; the first datum is selected only when
    // that name is not in the map. Index codes below -1 are not looked up here and make the method
    // return false.
    if (main_datum_index_ == -1) {
        main_datum_index_ = name_map_index(geodetic_system_.name());
        if (main_datum_index_ == -1 && !geodetic_datums_.empty())
            select_main_datum(geodetic_datums_.front()->name());
    }
    return main_datum_index_ >= 0;
}

// A failed lookup leaves -1 in place, so the search is repeated on the next call and succeeds
// after the datum has been added.
int coordinate_manager::main_datum_index()
{
    lock_t guard(lock_);
    if (main_datum_index_ == -1)
        main_datum_index_ = name_map_index(geodetic_system_.name());
    return main_datum_index_;
}

int coordinate_manager::lookup_main_datum_index() const
{
    lock_t guard(lock_);
    return main_datum_index_ == -1 ? name_map_index(geodetic_system_.name()) : main_datum_index_;
}

geo2::geodetic_datum* coordinate_manager::main_datum()
{
    lock_t guard(lock_);
    // A stored index decides alone: when it is out of range the answer is null, with no second
    // attempt by name.
    if (main_datum_index_ >= 0)
        return in_range(main_datum_index_) ? geodetic_datums_[static_cast<std::size_t>(main_datum_index_)].get()
                                           : nullptr;
    // The scan ignores case, unlike the exact name map, so a system named "wgs 84" finds a datum
    // "WGS 84" here although main_datum_index() does not. The index found is not stored.
    const int index = scan_name(geodetic_system_.name(), -1);
    return index >= 0 ? geodetic_datums_[static_cast<std::size_t>(index)].get() : nullptr;
}

int coordinate_manager::rename_main_datum(const std::string& name)
{
    lock_t guard(lock_);
    geo2::geodetic_datum* main = main_datum();
    if (main == nullptr)
        return select_main_datum(name);
    // The comparison is exact, so going from "ed50" to "ED50" still runs the full rename, which
    // also updates the name map, the vertical references and the definitions. An identical name
    // skips it.
    if (name != geodetic_system_.name() && rename_geodetic_datum(main, name) < 0)
        return -1;
    return main_datum_index_;
}

const std::string& coordinate_manager::main_ellipsoid_name()
{
    lock_t guard(lock_);
    const geo2::geodetic_datum* main = main_datum();
    // The reference points into the datum or the geodetic system. It outlives the lock but not a
    // change of the set, so a caller that shares the manager between threads should copy the text
    // under lock().
    return main != nullptr ? main->get_ellipsoid().name() : geodetic_system_.name();
}

void coordinate_manager::set_geodetic_authority(const geo2::authority& a)
{
    lock_t guard(lock_);
    // Datum and system hold separate copies of this authority, and both are written to keep them
    // equal. With no datum selected only the system gets it, and selecting a datum later
    // overwrites it.
    if (in_range(main_datum_index_))
        geodetic_datums_[static_cast<std::size_t>(main_datum_index_)]->geodetic_item::set_authority(a);
    geodetic_system_.set_authority(a);
}

std::string coordinate_manager::geodetic_system_name() const
{
    lock_t guard(lock_);
    // The text is copied while the lock is held, so the caller's string is unaffected by later
    // changes. The getters below that return by value work the same way.
    return geodetic_system_.name();
}

std::string coordinate_manager::geodetic_system_alias() const
{
    lock_t guard(lock_);
    return geodetic_system_.alias();
}

geo2::authority coordinate_manager::geodetic_system_authority() const
{
    lock_t guard(lock_);
    return geodetic_system_.get_authority();
}

void coordinate_manager::set_geodetic_alias(const std::string& text)
{
    lock_t guard(lock_);
    geodetic_system_.set_alias(text);
}

// ---- Names, authorities and units ---------------------------------------------------------

void coordinate_manager::set_name(crs_part part, const std::string& name)
{
    lock_t guard(lock_);
    switch (part) {
    case crs_part::geographic:
        // Goes through the rename so that everything that refers to the datum by name follows. The
        // result is dropped: after a refused rename the old name simply remains.
        rename_main_datum(name);
        break;
    case crs_part::projected:
        main_projection_.set_name(name);
        break;
    case crs_part::engineering:
        main_engineering_datum_.set_name(name);
        break;
    case crs_part::horizontal:
        horizontal_system_.set_name(name);
        break;
    case crs_part::vertical:
        if (geo2::vertical_datum* v = main_vertical_datum())
            v->set_name(name);
        break;
    case crs_part::all:
        named_item::set_name(name);
        break;
    }
}

std::string coordinate_manager::name(crs_part part, bool fallback) const
{
    lock_t guard(lock_);
    auto* self = const_cast<coordinate_manager*>(this);  // the lookups may store the main index
    const geo2::map_projection* mp = main_projection_.get_map_projection();
    const geo2::engineering_grid* grid = main_engineering_datum_.grid();
    // Gives the first non-empty name in the order listed, so the order of each list below is the
    // order of precedence.
    auto first_of = [](std::initializer_list<std::string> names) {
        for (const std::string& n : names)
            if (!n.empty())
                return n;
        return std::string();
    };
    // A missing map projection or grid becomes an empty name, which first_of() passes over, so the
    // lists need no null checks of their own.
    const std::string mp_name = mp != nullptr ? item_name(*mp) : std::string();
    const std::string grid_name = grid != nullptr ? item_name(*grid) : std::string();
    switch (part) {
    case crs_part::geographic:
        return geodetic_system_.name();
    case crs_part::projected:
        return fallback ? first_of({main_projection_.name(), mp_name}) : main_projection_.name();
    case crs_part::engineering:
        return fallback ? first_of({main_engineering_datum_.name(), grid_name}) : main_engineering_datum_.name();
    case crs_part::horizontal:
        // The engineering datum comes before the projection. With the horizontal system and the
        // engineering datum unnamed, no grid and a projection named "UTM zone 31N", the result is
        // "UTM zone 31N" with fallback and "" without.
        return fallback ? first_of({horizontal_system_.name(), main_engineering_datum_.name(), grid_name,
                                    main_projection_.name(), mp_name})
                        : horizontal_system_.name();
    case crs_part::vertical: {
        const geo2::vertical_datum* v = self->main_vertical_datum();
        const std::string own = v != nullptr ? v->name() : std::string();
        return fallback && own.empty() ? geodetic_system_.name() : own;
    }
    case crs_part::all:
        return named_item::name();
    }
    // Reached only by a value cast to crs_part that matches none of the enumerators.
    return {};
}

void coordinate_manager::set_authority(crs_part part, const geo2::authority& a)
{
    lock_t guard(lock_);
    switch (part) {
    case crs_part::geographic:
        // Written to the main datum as well as the geodetic system, so the two do not drift apart.
        set_geodetic_authority(a);
        break;
    case crs_part::projected:
        main_projection_.geodetic_item::set_authority(a);
        break;
    case crs_part::engineering:
        main_engineering_datum_.geodetic_item::set_authority(a);
        break;
    case crs_part::horizontal:
        horizontal_system_.set_authority(a);
        break;
    case crs_part::vertical:
        // Without a vertical datum on the main datum the call has no effect; none is created to
        // hold the authority.
        if (geo2::vertical_datum* v = main_vertical_datum())
            v->geodetic_item::set_authority(a);
        break;
    case crs_part::all:
        authorized_item::set_authority(a);
        break;
    }
}

void coordinate_manager::set_authority(crs_part part, const std::string& text, int code)
{
    set_authority(part, geo2::authority(text, code));
}

void coordinate_manager::set_authority(crs_part part, const std::string& text, const std::string& code)
{
    // For example, "EPSG" with "31467" gives a defined authority, while "EPSG" with "abc" gives
    // code -1 and so an undefined one.
    set_authority(part, geo2::authority(text, str_to_int(code, -1)));
}

geo2::authority coordinate_manager::authority(crs_part part, bool fallback) const
{
    lock_t guard(lock_);
    auto* self = const_cast<coordinate_manager*>(this);
    const geo2::map_projection* mp = main_projection_.get_map_projection();
    const geo2::engineering_grid* grid = main_engineering_datum_.grid();
    const geo2::authority none;
    const geo2::authority mp_auth = mp != nullptr ? item_authority(*mp) : none;
    const geo2::authority grid_auth = grid != nullptr ? item_authority(*grid) : none;
    const geo2::authority projection_auth = main_projection_.geodetic_item::get_authority();
    const geo2::authority engineering_auth = main_engineering_datum_.geodetic_item::get_authority();
    auto first_of = [&none](std::initializer_list<geo2::authority> list) {
        for (const geo2::authority& a : list)
            if (is_defined(a))
                return a;
        return none;
    };
    // The part's own authority wins when defined; otherwise the candidates are tried in order, but
    // only with fallback. An incomplete authority, such as a text with code -1, is never returned
    // from here: the empty one takes its place.
    auto own = [&](const geo2::authority& a, std::initializer_list<geo2::authority> rest) {
        if (is_defined(a))
            return a;
        return fallback ? first_of(rest) : none;
    };
    switch (part) {
    case crs_part::geographic:
        // Returned as stored, without the test the other parts go through, so a system with a text
        // but no code comes back with that text and code -1.
        return geodetic_system_.get_authority();
    case crs_part::projected:
        return own(projection_auth, {mp_auth});
    case crs_part::engineering:
        return own(engineering_auth, {grid_auth});
    case crs_part::horizontal:
        // If the horizontal system and the engineering side are undefined and the projection
        // carries ("EPSG", 32631), the result is that pair with fallback and the empty authority
        // without.
        return own(horizontal_system_.get_authority(), {engineering_auth, grid_auth, projection_auth, mp_auth});
    case crs_part::vertical: {
        const geo2::vertical_datum* v = self->main_vertical_datum();
        return own(v != nullptr ? v->geodetic_item::get_authority() : none, {geodetic_system_.get_authority()});
    }
    case crs_part::all:
        return authorized_item::get_authority();
    }
    return none;
}

bool coordinate_manager::authority(crs_part part, std::string& text, int& code, bool fallback) const
{
    // Text and code are taken from one copy made under the lock, so they belong together even
    // while another thread changes the set. Both outputs are overwritten also when the result is
    // false.
    const geo2::authority a = authority(part, fallback);
    text = a.name();
    code = a.code();
    return is_defined(a);
}

bool coordinate_manager::authority(crs_part part, std::string& text, std::string& code, bool fallback) const
{
    int number = -1;
    const bool defined = authority(part, text, number, fallback);
    // An undefined code is written as "-1", which the text form of set_authority() turns back into
    // -1.
    code = std::to_string(number);
    return defined;
}

unit_of_measure coordinate_manager::length_unit() const
{
    lock_t guard(lock_);
    return own_length_unit_;
}

void coordinate_manager::set_length_unit(const unit_of_measure& unit)
{
    lock_t guard(lock_);
    own_length_unit_ = unit;
}

unit_of_measure coordinate_manager::angle_unit() const
{
    lock_t guard(lock_);
    return own_angle_unit_;
}

void coordinate_manager::set_angle_unit(const unit_of_measure& unit)
{
    lock_t guard(lock_);
    own_angle_unit_ = unit;
}

unit_of_measure coordinate_manager::resolved_length_unit() const
{
    lock_t guard(lock_);
    return unit_of_measure::resolve(own_length_unit_, unit_of_measure::length);
}

void coordinate_manager::set_result_policy_mode(int mode)
{
    lock_t guard(lock_);
    result_error_policy_.set_mode(mode);
}

error_policy& coordinate_manager::result_policy()
{
    lock_t guard(lock_);
    // The lock covers only the fetching of the reference, not its later use. Callers that share
    // the manager between threads should hold lock() while they work with the policy; the same
    // goes for input_policy().
    return result_error_policy_;
}

void coordinate_manager::set_input_policy_mode(int mode)
{
    lock_t guard(lock_);
    input_error_policy_.set_mode(mode);
}

error_policy& coordinate_manager::input_policy()
{
    lock_t guard(lock_);
    return input_error_policy_;
}

used_file_registry coordinate_manager::used_files() const
{
    lock_t guard(lock_);
    return used_files_;
}

std::size_t coordinate_manager::datum_count() const
{
    lock_t guard(lock_);
    return geodetic_datums_.size();
}

int coordinate_manager::wgs84_match() const
{
    lock_t guard(lock_);
    return wgs84_match_;
}

void coordinate_manager::set_wgs84_match(int match)
{
    lock_t guard(lock_);
    // Changes the match code alone; the WGS 84 and satellite indexes keep their values.
    wgs84_match_ = match;
}

}  // namespace Zav::geo2
