// A stand-in for the RD correction library used by the RD projection tests:
// pseudo-RD to RD adds a fixed offset (+1000 east, -500 north) and RD to
// pseudo-RD takes it off exactly. Built twice: in full, and without the
// reverse direction (ZAV_RD_PLUGIN_PARTIAL).

namespace {

constexpr double kEastOffset = 1000.0;
constexpr double kNorthOffset = -500.0;

} // namespace

extern "C" {

__attribute__((visibility("default"))) int TransformPSEUDORD2RD(double x, double y, double* outX, double* outY)
{
    *outX = x + kEastOffset;
    *outY = y + kNorthOffset;
    return 0;
}

#ifndef ZAV_RD_PLUGIN_PARTIAL
__attribute__((visibility("default"))) int TransformRD2PSEUDORD(double x, double y, double* outX, double* outY)
{
    *outX = x - kEastOffset;
    *outY = y - kNorthOffset;
    return 0;
}
#endif

// Geographic conversions of the real library; the projection only looks
// them up. They leave the point as it is.
__attribute__((visibility("default"))) int TransformBESSEL2RD(double x, double y, double* outX, double* outY)
{
    *outX = x;
    *outY = y;
    return 0;
}

__attribute__((visibility("default"))) int TransformRD2BESSEL(double x, double y, double* outX, double* outY)
{
    *outX = x;
    *outY = y;
    return 0;
}

}  // extern "C"
