// The document's legacy datum transformation engine: built with the
// document, unprepared, and on destruction it empties the legacy geodesy's
// default spheroid and projection, freeing nothing a point still uses.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "display/app/marivane/marivane_doc.h"
#include "legacy_geodesy/datums/geo_point.h"
#include "legacy_geodesy/datums/spheroid.h"
#include "legacy_geodesy/engine/geo2_guards.h"
#include "legacy_geodesy/projections/projection.h"

namespace {

class NamedProjection : public CProjection {
public:
    const char* GetName() const override { return "document test grid"; }
    void ApplyCorrectionGrid(CGridPoint&, bool) const override {}
    CGridPoint& Forward(const CGeographicPoint&, CGridPoint& out) const override { return out; }
    CGeographicPoint& Inverse(const CGridPoint&, CGeographicPoint& out) const override { return out; }
};

TEST(MarivaneDocumentGeodesy, DestroyingTheDocumentEmptiesTheLegacyDefaults)
{
    ASSERT_TRUE(SetDefaultSpheroid(new CSpheroid("International 1924", 6378388.0, 0.0, 297.0, 1.0, 1.0)));
    ASSERT_TRUE(SetDefaultProjection(new NamedProjection));
    CGeographicPoint kept;
    kept.SetName("kept");
    {
        CMarivaneDoc doc;
        EXPECT_EQ(doc.m_DatumTrafo.GetState(), 0);
        EXPECT_NE(GetDefaultSpheroid(), nullptr) << "construction leaves the defaults";
        EXPECT_FALSE(IsGeo2StartedByLegacy());
    }
    EXPECT_EQ(GetDefaultSpheroid(), nullptr);
    EXPECT_EQ(GetDefaultProjection(), nullptr);
    std::ostringstream text;
    text << kept;
    EXPECT_NE(text.str().find("Datum: International 1924"), std::string::npos) << text.str();
}

}  // namespace
