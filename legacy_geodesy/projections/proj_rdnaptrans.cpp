// The RD projection: the stereographic of the base with the pseudo-RD to RD
// correction delegated to a plug-in library, loaded by absolute path from the
// plug-in folder and held for the projection's lifetime.
#include "legacy_geodesy/projections/proj_rdnaptrans.h"

#include <map>
#include <string>

#include "legacy_geodesy/datums/geo_point.h"
#include "platform/win32/dynamic_library.h"
#include "platform/win32/process_info.h"

namespace {

constexpr const char* kLibraryName = "RDNAPTRANS2004.dll";

// The lock shared by every projection that holds the same loaded library.
std::shared_ptr<std::mutex> LockOfLibrary(HMODULE module)
{
    static std::mutex registryLock;
    static std::map<HMODULE, std::weak_ptr<std::mutex>> registry;
    std::lock_guard guard(registryLock);
    std::weak_ptr<std::mutex>& slot = registry[module];
    std::shared_ptr<std::mutex> lock = slot.lock();
    if (lock == nullptr) {
        lock = std::make_shared<std::mutex>();
        slot = lock;
    }
    return lock;
}

ProjRDNAPTRANS::Transform Lookup(HMODULE module, const char* name)
{
    if (module == nullptr)
        return nullptr;
    return reinterpret_cast<ProjRDNAPTRANS::Transform>(GetProcAddress(module, name));
}

} // namespace

ProjRDNAPTRANS::ProjRDNAPTRANS(CSpheroid* spheroid) : ProjStereo(spheroid)
{
    // An absolute path into the plug-in folder: never the search path or the
    // current folder.
    const std::string folder = Zav::platform::GetPluginFolder();
    if (!folder.empty()) {
        const std::string path = folder + (folder.back() == '\\' ? "" : "\\") + kLibraryName;
        module_ = LoadLibraryA(path.c_str());
    }
    bessel2Rd_ = Lookup(module_, "TransformBESSEL2RD");
    rd2Bessel_ = Lookup(module_, "TransformRD2BESSEL");
    pseudoRd2Rd_ = Lookup(module_, "TransformPSEUDORD2RD");
    rd2PseudoRd_ = Lookup(module_, "TransformRD2PSEUDORD");
    if (module_ != nullptr)
        libraryLock_ = LockOfLibrary(module_);
}

ProjRDNAPTRANS::~ProjRDNAPTRANS()
{
    if (module_ != nullptr)
        FreeLibrary(module_);
    module_ = nullptr;
}

void ProjRDNAPTRANS::ApplyCorrectionGrid(CGridPoint& point, bool forward) const
{
    const Transform transform = forward ? pseudoRd2Rd_ : rd2PseudoRd_;
    if (transform == nullptr)
        return;
    double x = point.GetEasting();
    double y = point.GetNorthing();
    {
        std::lock_guard guard(*libraryLock_);
        transform(point.GetEasting(), point.GetNorthing(), &x, &y);
    }
    point.SetEasting(x);
    point.SetNorthing(y);
}

CGridPoint& ProjRDNAPTRANS::Forward(const CGeographicPoint& in, CGridPoint& out) const
{
    ProjectPlain(in, out);
    ApplyCorrectionGrid(out, true);
    return out;
}

CGeographicPoint& ProjRDNAPTRANS::Inverse(const CGridPoint& in, CGeographicPoint& out) const
{
    CGridPoint grid(in);
    ApplyCorrectionGrid(grid, false);
    UnprojectPlain(grid, out);
    return out;
}
