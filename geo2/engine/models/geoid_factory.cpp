// geoid_factory: the prototype map, the kind chosen for a parameter set and
// the ".pro" to ".vkdvom" model file renaming.
#include "geo2/engine/models/geoid_factory.h"

#include <string_view>

#include "geo2/engine/models/grid_model_parameter_id.h"
#include "geo2/base/settings.h"
#include "geo2/engine/models/geoid_kinds.h"

namespace Zav::geo2 {

namespace {

// Keeps one prototype geoid per key and makes new geoids by cloning. create() picks a key from the
// parameters, clones that prototype, copies the parameters in, settles the file name and folder,
// and builds the shift last. The prototype map and the set-up flag are shared between threads
// under one mutex. store() and make_locked() expect the caller to hold it; the public members take
// it themselves.
constexpr int kGeoidDirectory = 1;

// ASCII lower-casing: keys and file extensions are ASCII, and the process
// keeps the "C" locale.
std::string lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

bool contains(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

}  // namespace

geoid_factory& geoid_factory::instance() {
    // Never destroyed before exit; release() only empties it, so no thread is
    // left holding a deleted factory.
    static geoid_factory factory;
    std::lock_guard<std::mutex> hold(factory.lock_);
    // Tested under the lock, so when several threads arrive together one registers the defaults
    // and the others wait for a filled map.
    if (factory.needs_setup_) {
        factory.needs_setup_ = false;
        factory.register_defaults();
    }
    return factory;
}

void geoid_factory::release() {
    geoid_factory& factory = instance();
    // Declared outside the block, so the prototypes are deleted after the lock is given up.
    std::map<std::string, std::unique_ptr<geoid>> gone;
    {
        std::lock_guard<std::mutex> hold(factory.lock_);
        gone.swap(factory.prototypes_);
        factory.needs_setup_ = true;
    }
}

void geoid_factory::register_defaults() {
    store("bilinear", geoid_grid_bilinear());
    store("spline", geoid_grid_spline());
    store("tin", geoid_tin());
}

// Takes no lock because instance() already holds it, and a std::mutex must not be locked twice by
// one thread.
void geoid_factory::store(const std::string& key, const geoid& prototype) {
    prototypes_[key] = prototype.clone();
}

void geoid_factory::register_prototype(const std::string& key, const geoid& prototype) {
    std::unique_ptr<geoid> copy = prototype.clone();
    // Cloning happens before the lock and the replaced prototype dies after it, so the lock covers
    // just the pointer moves.
    std::unique_ptr<geoid> old;
    {
        std::lock_guard<std::mutex> hold(lock_);
        std::unique_ptr<geoid>& slot = prototypes_[key];
        old = std::move(slot);
        slot = std::move(copy);
    }
}

// Leaves needs_setup_ alone, so unlike after release() the next instance() does not bring the
// defaults back.
void geoid_factory::clear() {
    std::map<std::string, std::unique_ptr<geoid>> gone;
    std::lock_guard<std::mutex> hold(lock_);
    gone.swap(prototypes_);
}

const geoid* geoid_factory::find(const std::string& key) const {
    std::lock_guard<std::mutex> hold(lock_);
    const auto it = prototypes_.find(key);
    return it == prototypes_.end() ? nullptr : it->second.get();
}

std::unique_ptr<geoid> geoid_factory::make(const std::string& key) const {
    std::lock_guard<std::mutex> hold(lock_);
    return make_locked(key);
}

std::unique_ptr<geoid> geoid_factory::make_locked(const std::string& key) const {
    std::string wanted = lower(key);
    // "PRO" becomes "pro" and then "tin". A prototype registered as "Spline" is out of reach here,
    // since the search uses "spline".
    if (wanted == "pro") wanted = "tin";
    const auto it = prototypes_.find(wanted);
    if (it == prototypes_.end() || !it->second) return nullptr;
    return it->second->clone();
}

std::unique_ptr<geoid> geoid_factory::create(const grid_model_item& parameters) const {
    if (!parameters.has_model_id()) return nullptr;
    // A non-empty interpolation name decides alone: without a prototype for it the result is null,
    // and format and file name are not tried.
    std::string key = parameters.interpolation_name();
    if (key.empty()) {
        const std::string format = lower(parameters.file_format_name());
        if (contains(format, "vkd") || contains(format, "pro")) key = "tin";
    }
    if (key.empty()) {
        const std::string file = lower(parameters.file_name());
        if (contains(file, ".vkdvom") || contains(file, ".vkd") || contains(file, ".pro")) key = "tin";
    }
    if (key.empty()) return nullptr;

    std::unique_ptr<geoid> made;
    {
        std::lock_guard<std::mutex> hold(lock_);
        made = make_locked(key);
    }
    if (!made) return nullptr;

    static_cast<grid_model_item&>(*made) = parameters;
    const bool converted = convert_pro_model_file(*made);
    // A converted file has lost its folder and is searched under its new name. When the search
    // finds nothing, the folder stays empty and the geoid is still returned.
    if (converted || (!made->file_name().empty() && made->file_folder().empty())) {
        const std::string folder = settings::find_file_in_directory(made->file_name(), kGeoidDirectory);
        if (!folder.empty()) made->set_parameter_text(grid_model_parameter_id_t::file_folder, folder, false);
    }
    // Comes last so that the shift is built from the final file name and folder.
    made->rebuild_shift();
    return made;
}

std::unique_ptr<geoid> create_geoid(const grid_model_item& parameters) {
    return geoid_factory::instance().create(parameters);
}

bool convert_pro_model_file(grid_model_item& parameters) {
    const std::string name = parameters.file_name();
    constexpr std::string_view kPro = ".pro";
    // The size test must come first: for "ab" the subtraction would wrap around and substr would
    // throw. "Model.PRO" has 9 characters, keeps the first 5 and becomes "Model.vkdvom".
    if (name.size() < kPro.size() || lower(name.substr(name.size() - kPro.size())) != kPro) return false;
    parameters.set_file_name(name.substr(0, name.size() - kPro.size()) + ".vkdvom", false);
    parameters.set_file_folder(std::string(), false);
    return true;
}

}  // namespace Zav::geo2
