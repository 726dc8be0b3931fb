// The vkd TIN reader: the named layers of a graphics file, the mesh and the
// polygon areas collected from them.
#include "geo2/engine/loaders/vkd_tin_loader.h"

#include <stdexcept>

#include <boost/filesystem/path.hpp>

#include "geo2/engine/models/model_settings.h"
#include "geo2/base/settings.h"
#include "geometry/cad/geom_primitives.h"

namespace Zav::cad {

void mesh_visitor::visit(const triangle_mesh& mesh)
{
    if (found)
        return;
    found = true;
    vertices = mesh.vertices;
    triangles = mesh.triangles;
}

void area_visitor::visit(const area& a)
{
    found = true;
    std::vector<Zav::cg::ring> rings;
    for (const area_edge& edge : a) {
        Zav::cg::ring ring;
        ring.hole = edge.hole;
        for (const geom::primitive& element : edge) {
            const auto* polyline = dynamic_cast<const geom::line*>(&element);
            if (polyline == nullptr) {
                // Curves have no vertex list of their own: the whole area is
                // left out rather than bounded by a wrong outline.
                areas.emplace_back();
                return;
            }
            ring.vertices.insert(ring.vertices.end(), polyline->begin(), polyline->end());
        }
        rings.push_back(std::move(ring));
    }
    areas.push_back(std::move(rings));
}

const primitive& find_named_element(const group& root, const std::string& name)
{
    constexpr std::uint32_t kNameTag = 0x6E616D65;  // "name"
    for (const primitive& child : root) {
        const std::string* text = child.texts().find(kNameTag);
        if (text != nullptr && *text == name)
            return child;
    }
    throw std::runtime_error("no group element named '" + name + "' found");
}

}  // namespace Zav::cad

namespace Zav::geo2::vkd {

void vkd_loader::register_loader() { register_tin_loader("vkd", vkd_loader()); }

std::unique_ptr<tin_loader> vkd_loader::clone() const { return std::make_unique<vkd_loader>(*this); }

bool vkd_loader::load(mesh& triangles, area_list& areas)
{
    loaded_ = false;
    try {
        const std::string mesh_layer = settings::get_string("geoid_layer_name", geoid_layer_name());
        const std::string area_layer = settings::get_string("area_layer_name", area_layer_name());
        const Zav::cad::group root{boost::filesystem::path(path_)};

        Zav::cad::mesh_visitor meshes;
        Zav::cad::find_named_element(root, mesh_layer).accept(meshes);
        if (meshes.found) {
            triangles.vertices = std::move(meshes.vertices);
            triangles.triangles = std::move(meshes.triangles);
            loaded_ = true;
        }

        Zav::cad::area_visitor outlines;
        Zav::cad::find_named_element(root, area_layer).accept(outlines);
        if (outlines.found)
            areas = std::move(outlines.areas);
    } catch (...) {
        // An unreadable file or a missing layer: the flag tells what was read.
    }
    return loaded_;
}

}  // namespace Zav::geo2::vkd
