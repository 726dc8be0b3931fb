// The TIN operations: reading the model through the loader registry and the
// forward and reverse height steps with their failure marks.
#include "geo2/engine/models/tin_shift_operation.h"

#include <algorithm>

#include "geo2/engine/loaders/loader_registry.h"
#include "geo2/engine/operations/operation_type.h"

namespace Zav::geo2 {

// Reads a TIN model through the loader registered for a format name and shifts point heights by it
// in both directions. Constructing the height operation, or copying one that has a loader, leads
// to load, which fetches a loader clone, reads the mesh and hands it to tin_. Both directions go
// through run, which prepares and applies tin_ under mutex_, because prepare changes the triangle
// that apply reads. Points that get no height there take the result policy and a failure mark.
tin_shift_operation::tin_shift_operation(coordinate_kind unit_flags, int type, std::string format_name,
                                         const scale_triple& scales, double height_offset)
    : operation(unit_flags, unit_flags, std::string(), std::string(), type),
      unit_flags_(unit_flags),
      format_name_(std::move(format_name)),
      scales_(scales),
      height_offset_(height_offset)
{
    set_unit_flags(unit_flags);
}

tin_shift_operation::tin_shift_operation(const tin_shift_operation& other)
    : operation(other),
      unit_flags_(other.unit_flags_),
      format_name_(other.format_name_),
      scales_(other.scales_),
      height_offset_(other.height_offset_)
{
    // The path comes from the loader, so a copy taken after release or delete_loader has an empty
    // TIN.
    if (other.loader_)
        load(other.loader_->path());
}

tin_shift_operation::~tin_shift_operation() = default;

void tin_shift_operation::release() { loader_.reset(); }

void tin_shift_operation::set_unit_flags(coordinate_kind unit_flags)
{
    unit_flags_ = unit_flags;
    coordinate_kind working = unit_flags;
    // The stored flags keep degrees and only the two sides work in radians: 0x0214 becomes 0x0114
    // here.
    if (working & 0x200)
        working = static_cast<coordinate_kind>((working & ~0x200) | 0x100);
    set_system_kinds(working, working);
}

void tin_shift_operation::fetch_loader() { loader_ = loader_registry::clone_tin_loader(format_name_); }

void tin_shift_operation::load(const std::string& file_name)
{
    loader_.reset();
    fetch_loader();
    if (!loader_)
        return;
    loader_->set_file(file_name);
    if (loader_->loaded())
        return;
    tin_loader::mesh mesh;
    tin_loader::area_list areas;
    if (!loader_->load(mesh, areas))
        return;
    // To tin_shift an empty list means no limit, so empty areas have to go; a list of nothing else
    // would still count as a limit.
    areas.erase(std::remove_if(areas.begin(), areas.end(), [](const Zav::cg::area& a) { return a.empty(); }),
                areas.end());
    // Taken only after the file has been read, since the lock guards tin_ and not the loader.
    std::lock_guard lock(mutex_);
    try {
        tin_.set_model(mesh, areas);
        if (!tin_.has_triangles())
            tin_.prepare_mesh(true);
    } catch (const std::exception&) {
        // A mesh the TIN cannot use (invalid, collinear, not indexable) must
        // not abort the build of every operation above this one: the TIN
        // stays empty and its points fail through the policy.
        tin_.set_model(tin_shift::mesh(), tin_shift::area_list());
    }
}

coordinate_point tin_shift_operation::forward(const coordinate_point& point) { return run(point, true); }

coordinate_point tin_shift_operation::reverse(const coordinate_point& point) { return run(point, false); }

coordinate_point tin_shift_operation::run(const coordinate_point& point, bool forward)
{
    return step(point, forward, [&] {
        const vertex in = point.position();
        vertex shifted;
        bool served = false;
        {
            std::lock_guard lock(mutex_);
            vertex prepared = in;
            if (tin_.prepare(prepared, point.kind())) {
                try {
                    tin_.apply(shifted, prepared);
                    served = true;
                } catch (const std::exception&) {
                    // No plane height here: the failure below.
                }
            }
        }
        // With z 100 and N 40, shifted.z is 60, so reverse gives 100 + (100 - 60) = 140. Neither
        // direction moves x or y, so both look up N at the same place.
        if (served) {
            // Forward z - N; reverse z + N (the forward step undone).
            const double z = forward ? shifted.z : in.z + (in.z - shifted.z);
            return step_result{vertex{in.x, in.y, z}};
        }
        error_policy policy = effective_result_policy();
        policy.set_message(point, forward ? points().target : points().source, *this);
        vertex out = in;
        policy.apply(out, out, true);
        return step_result{out, static_cast<std::uint16_t>(coordinate_point::kStored | kHeightFailed)};
    });
}

tin_height_operation::tin_height_operation(coordinate_kind unit_flags, const std::string& format_name,
                                           const scale_triple& scales, double height_offset,
                                           const std::string& file_name)
    : tin_shift_operation(unit_flags, operation_tin_height, format_name, scales, height_offset)
{
    // Changes the stored flags only, after the base has set the kinds of both sides from the
    // original ones: 0x1014 is kept as 0x10F0.
    unit_flags_ = static_cast<coordinate_kind>((unit_flags_ & ~0x000F) | 0x00F0);
    load(file_name);
}

std::unique_ptr<operation> tin_height_operation::clone() const
{
    return std::make_unique<tin_height_operation>(*this);
}

}  // namespace Zav::geo2
