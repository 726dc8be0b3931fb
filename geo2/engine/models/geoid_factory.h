// The process-wide geoid factory: prototypes of the geoid kinds by key
// ("bilinear", "spline", "tin"), and the choice of a kind for a parameter set.
// Every member runs under the factory's own mutex, so two threads may create
// geoids while a third releases the factory.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "geo2/engine/models/geoid.h"

namespace Zav::geo2 {

class geoid_factory {
public:
    /// The factory; the standard prototypes are registered on first use and
    /// again on the first use after release().
    static geoid_factory& instance();
    /// Deletes every prototype and marks the factory for set-up; the library's
    /// shutdown calls it.
    static void release();

    geoid_factory(const geoid_factory&) = delete;
    geoid_factory& operator=(const geoid_factory&) = delete;

    /// Stores a clone under the key as given (no lower-casing); a prototype
    /// stored under that key before is deleted.
    void register_prototype(const std::string& key, const geoid& prototype);
    /// Deletes every prototype.
    void clear();
    /// The prototype stored under exactly that key (not a clone), or null. The
    /// pointer stays valid until its key is replaced, cleared or released.
    const geoid* find(const std::string& key) const;
    /// A clone of the prototype under the key lower-cased ("pro" read as
    /// "tin"), or null.
    std::unique_ptr<geoid> make(const std::string& key) const;
    /// The geoid for the parameters, or null when no kind fits (no model id,
    /// no interpolation and no network file, or a key without prototype).
    /// The kind: the interpolation name; else "tin" for a format name or a
    /// file name naming a vkd model; the parameters are assigned, a ".pro"
    /// file becomes ".vkdvom", a file without folder is looked up in the geoid
    /// model directory, and the shift object is built.
    std::unique_ptr<geoid> create(const grid_model_item& parameters) const;

private:
    geoid_factory() = default;
    // The standard prototypes, in this order: "bilinear" a geoid_grid_bilinear,
    // "spline" a geoid_grid_spline, "tin" a geoid_tin (default parameters).
    void register_defaults();
    void store(const std::string& key, const geoid& prototype);
    std::unique_ptr<geoid> make_locked(const std::string& key) const;

    mutable std::mutex lock_;
    bool needs_setup_ = true;
    std::map<std::string, std::unique_ptr<geoid>> prototypes_;
};

/// geoid_factory::instance().create(parameters).
std::unique_ptr<geoid> create_geoid(const grid_model_item& parameters);

/// When the file name ends with ".pro" (any case): its last extension becomes
/// ".vkdvom" and the folder is emptied (both without notification); true.
/// Otherwise nothing changes and false (also for an empty file name).
bool convert_pro_model_file(grid_model_item& parameters);

}  // namespace Zav::geo2
