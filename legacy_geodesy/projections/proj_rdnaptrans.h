// ProjRDNAPTRANS: the Dutch RD grid (type 14), the oblique stereographic
// followed by the correction from pseudo-RD to RD that an outside library
// computes. The library "RDNAPTRANS2004.dll" (".so" here) is loaded from the
// plug-in folder only; without it the projection is the plain oblique
// stereographic, and a direction whose function the library lacks is left
// uncorrected.
#pragma once

#include <memory>
#include <mutex>

#include "legacy_geodesy/projections/proj_stereo.h"
#include "platform/win32/types.h"

class ProjRDNAPTRANS : public ProjStereo {
public:
    // (x, y, out x, out y) as the library exports it; the result is unused.
    using Transform = int (*)(double, double, double*, double*);

    // The stereographic set-up on `spheroid` (not owned, never null), then
    // the library of the plug-in folder and its four functions, in the order
    // BESSEL2RD, RD2BESSEL, PSEUDORD2RD, RD2PSEUDORD; anything missing stays
    // null.
    explicit ProjRDNAPTRANS(CSpheroid* spheroid);
    // Releases the library.
    ~ProjRDNAPTRANS() override;

    // Forward: pseudo-RD to RD; reverse: RD to pseudo-RD, each through the
    // library when it has the function (outputs preset to the inputs),
    // calls serialised per loaded library.
    void ApplyCorrectionGrid(CGridPoint& point, bool forward) const override;
    // The oblique stereographic, then the forward correction.
    CGridPoint& Forward(const CGeographicPoint& in, CGridPoint& out) const override;
    // The reverse correction on a copy, then the oblique stereographic.
    CGeographicPoint& Inverse(const CGridPoint& in, CGeographicPoint& out) const override;

    bool HasLibrary() const { return module_ != nullptr; }

private:
    HMODULE module_ = nullptr;
    Transform bessel2Rd_ = nullptr;
    Transform rd2Bessel_ = nullptr;
    Transform pseudoRd2Rd_ = nullptr;
    Transform rd2PseudoRd_ = nullptr;
    // One lock per loaded library: its thread safety is unknown.
    std::shared_ptr<std::mutex> libraryLock_;
};
