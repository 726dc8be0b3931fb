// The geodesy header-record builder: plain values laid out at the records'
// byte offsets.
#include "tests/legacy_geodesy/support/geodetic_config_builder.h"

#include <cmath>

#include "survey_config/header/hdr_list.h"

namespace zav_test {

namespace {

// Lays plain values out at fixed byte offsets, so a test can state geodesy settings as numbers and
// get the header records that hold them. Each record-making method fills a buffer of its record's
// fixed size and ends in Record, which appends it with its id to one shared list and returns the
// builder, so calls chain. AppendTo and Stream then read that list in call order, the first into a
// header list, the second into a byte stream. Neither empties the list, so one builder can serve
// both.
std::string Cut(const std::string& text, std::size_t width) { return text.substr(0, width); }

}  // namespace

// Splits an angle into whole degrees, whole minutes and float seconds at offsets 0, 4 and 8, with
// a hemisphere letter at 12. With 'E' and 'W', -5.5 becomes 5, 30, 0 and 'W'. It writes 13 bytes,
// and callers start the next field at least 16 bytes on.
void PutDms(RecordBytes& record, std::size_t offset, double degrees, char positive, char negative)
{
    // The sign lives only in the letter. Flooring the signed value would turn -5.5 into -6 instead
    // of 5 degrees 30 minutes.
    const double magnitude = std::fabs(degrees);
    auto whole = static_cast<std::int32_t>(std::floor(magnitude));
    const double rest = (magnitude - whole) * 60.0;
    auto minutes = static_cast<std::int32_t>(std::floor(rest));
    const auto seconds = static_cast<float>((rest - minutes) * 60.0);
    record.Int32(offset, whole).Int32(offset + 4, minutes).Float(offset + 8, seconds);
    // Zero takes the positive letter, and so does negative zero, because neither is below 0.0.
    record.Byte(offset + 12, static_cast<std::uint8_t>(degrees < 0.0 ? negative : positive));
}

GeodeticConfigBuilder& GeodeticConfigBuilder::Datum(int number, const std::string& datumName,
                                                    const std::string& ellipsoidName, double a, double invF,
                                                    double unitFactor, int code, int type)
{
    RecordBytes r(72);
    // The cuts leave one byte between a full-length name and the next field: 4 + 18 ends at 22
    // before the name at 23, and 23 + 20 ends at 43 before the code at 44.
    r.Int32(0, number).Text(4, Cut(datumName, 18)).Text(23, Cut(ellipsoidName, 20));
    r.Put<std::int16_t>(44, static_cast<std::int16_t>(code)).Put<std::int16_t>(46, static_cast<std::int16_t>(type));
    // The unit factor sits between the axis and the inverse flattening, unlike the argument order.
    r.Double(48, a).Double(56, unitFactor).Double(64, invF);
    return Record(13, r);
}

GeodeticConfigBuilder& GeodeticConfigBuilder::Wgs84Datum(int number)
{
    return Datum(number, "WGS 84", "WGS 84", 6378137.0, 298.257223563);
}

GeodeticConfigBuilder& GeodeticConfigBuilder::Projection(int type, const std::string& name, int optionA,
                                                         int optionB)
{
    RecordBytes r(80);
    // A name of 60 characters fills its field right up to the first option at 76.
    r.Int32(0, type).Text(16, Cut(name, 60));
    r.Put<std::int16_t>(76, static_cast<std::int16_t>(optionA)).Put<std::int16_t>(78, static_cast<std::int16_t>(optionB));
    return Record(16, r);
}

GeodeticConfigBuilder& GeodeticConfigBuilder::TransverseMercator(double latitude, double longitude,
                                                                 double falseEasting, double falseNorthing,
                                                                 double scale)
{
    RecordBytes r(64);
    // The angles start at 4 here, not at 0 as in the other projection records, which moves the
    // later fields by 8.
    PutDms(r, 4, latitude);
    PutDms(r, 20, longitude, 'E', 'W');
    // The record holds northing before easting, the reverse of the arguments; the other projection
    // methods swap them too.
    r.Double(40, falseNorthing).Double(48, falseEasting).Double(56, scale);
    return Record(17, r);
}

GeodeticConfigBuilder& GeodeticConfigBuilder::Mercator(double latitude, double longitude, double falseEasting,
                                                       double falseNorthing, double scale)
{
    RecordBytes r(56);
    PutDms(r, 0, latitude);
    PutDms(r, 16, longitude, 'E', 'W');
    r.Double(32, falseNorthing).Double(40, falseEasting).Double(48, scale);
    return Record(18, r);
}

GeodeticConfigBuilder& GeodeticConfigBuilder::Lambert(double parallel1, double parallel2, double latitude,
                                                      double longitude, double falseEasting, double falseNorthing,
                                                      double scale)
{
    RecordBytes r(88);
    // Both parallels precede the origin, so the four angles stand at 0, 16, 32 and 48 and the
    // doubles begin at 64.
    PutDms(r, 0, parallel1);
    PutDms(r, 16, parallel2);
    PutDms(r, 32, latitude);
    PutDms(r, 48, longitude, 'E', 'W');
    r.Double(64, falseNorthing).Double(72, falseEasting).Double(80, scale);
    return Record(19, r);
}

GeodeticConfigBuilder& GeodeticConfigBuilder::ObliqueMercator(double latitude, double longitude, double azimuth,
                                                              double angle, double falseEasting,
                                                              double falseNorthing, double scale)
{
    RecordBytes r(104);
    PutDms(r, 0, latitude);
    PutDms(r, 16, longitude, 'E', 'W');
    // Azimuth and angle are stored as plain doubles, not split like the origin; this method sets
    // nothing between the longitude and offset 64.
    r.Double(64, azimuth).Double(72, angle).Double(80, falseNorthing).Double(88, falseEasting).Double(96, scale);
    return Record(20, r);
}

GeodeticConfigBuilder& GeodeticConfigBuilder::TangentPlane(double latitude, double longitude, double height,
                                                           double angle, double falseEasting, double falseNorthing,
                                                           double scale)
{
    RecordBytes r(72);
    PutDms(r, 0, latitude);
    PutDms(r, 16, longitude, 'E', 'W');
    r.Double(32, height).Double(40, angle).Double(48, falseNorthing).Double(56, falseEasting).Double(64, scale);
    return Record(21, r);
}

GeodeticConfigBuilder& GeodeticConfigBuilder::Stereographic(double latitude, double longitude, double falseEasting,
                                                            double falseNorthing, double scale, double parallel)
{
    RecordBytes r(72);
    PutDms(r, 0, latitude);
    PutDms(r, 16, longitude, 'E', 'W');
    r.Double(32, falseNorthing).Double(40, falseEasting).Double(48, scale);
    // Unlike the origin angles, the parallel follows the scale, which ends at 56.
    PutDms(r, 56, parallel);
    return Record(22, r);
}

GeodeticConfigBuilder& GeodeticConfigBuilder::Rectangular(double latitude, double longitude, double falseEasting,
                                                          double falseNorthing, double scale, double parallel,
                                                          double radius)
{
    // Repeats the Stereographic layout up to the parallel, then adds the radius at 88 in a longer
    // record.
    RecordBytes r(104);
    PutDms(r, 0, latitude);
    PutDms(r, 16, longitude, 'E', 'W');
    r.Double(32, falseNorthing).Double(40, falseEasting).Double(48, scale);
    PutDms(r, 56, parallel);
    r.Double(88, radius);
    return Record(237, r);
}

GeodeticConfigBuilder& GeodeticConfigBuilder::LocalGrid(int kind, const std::string& name,
                                                        const std::array<double, 12>& parameters)
{
    RecordBytes r(176);
    r.Int32(0, kind).Text(16, Cut(name, 64));
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        // The twelve doubles fill the rest of the record exactly: the last starts at 80 + 88 = 168
        // and ends at 176.
        r.Double(80 + 8 * i, parameters[i]);
    }
    return Record(236, r);
}

GeodeticConfigBuilder& GeodeticConfigBuilder::ChartDatum(int geoidCode, int levelCode, double offset,
                                                         int levelGeoidCode, int levelLevelCode)
{
    RecordBytes r(1192);
    // Two blocks start at 16 and 592 and share the inner offsets 8 and 280 for their codes. Only
    // the first gets an offset value, at 16 + 552 = 568.
    r.Int32(16 + 8, geoidCode).Int32(16 + 280, levelCode).Double(16 + 552, offset);
    r.Int32(592 + 8, levelGeoidCode).Int32(592 + 280, levelLevelCode);
    return Record(228, r);
}

GeodeticConfigBuilder& GeodeticConfigBuilder::UtcToGps(float seconds)
{
    RecordBytes r(4);
    r.Float(0, seconds);
    return Record(139, r);
}

GeodeticConfigBuilder& GeodeticConfigBuilder::SurveyUnit(double factor)
{
    RecordBytes r(48);
    r.Double(40, factor);
    return Record(153, r);
}

namespace {

// Common layout for datum shifts and epoch rates: seven integers up to byte 28, then seven doubles
// from 32, which keeps them on multiples of 8.
RecordBytes ShiftRecord(int from, int to, int convention, int unit, int code, int type, int methodKind,
                        const ShiftParameters& p)
{
    RecordBytes r(88);
    r.Int32(0, from).Int32(4, to).Int32(8, convention).Int32(12, unit).Int32(16, code).Int32(20, type);
    r.Int32(24, methodKind);
    r.Double(32, p.dx).Double(40, p.dy).Double(48, p.dz).Double(56, p.rx).Double(64, p.ry).Double(72, p.rz);
    r.Double(80, p.ppm);
    return r;
}

}  // namespace

GeodeticConfigBuilder& GeodeticConfigBuilder::DatumShift(int from, int to, int convention, int code, int type,
                                                         const ShiftParameters& parameters, int methodKind,
                                                         int rotationUnit)
{
    // The rotation unit is the last argument but goes in fourth, right after the convention.
    return Record(206, ShiftRecord(from, to, convention, rotationUnit, code, type, methodKind, parameters));
}

GeodeticConfigBuilder& GeodeticConfigBuilder::EpochRates(int from, int to, const ShiftParameters& rates)
{
    // Rates reuse the shift layout with the five integers after the datum pair set to 0.
    return Record(246, ShiftRecord(from, to, 0, 0, 0, 0, 0, rates));
}

GeodeticConfigBuilder& GeodeticConfigBuilder::RotationPoint(int from, int to, int defined, double x, double y,
                                                            double z)
{
    RecordBytes r(40);
    r.Int32(0, from).Int32(4, to).Int32(8, defined).Double(16, x).Double(24, y).Double(32, z);
    return Record(188, r);
}

GeodeticConfigBuilder& GeodeticConfigBuilder::Epoch(int from, int to, int kind, double reference, double fixed,
                                                    double dynamic)
{
    RecordBytes r(40);
    r.Int32(0, from).Int32(4, to).Int32(8, kind).Double(16, reference).Double(24, fixed).Double(32, dynamic);
    return Record(247, r);
}

GeodeticConfigBuilder& GeodeticConfigBuilder::Record(int id, const RecordBytes& record)
{
    // Nothing is merged or replaced: a repeated id gives a second entry, kept in call order.
    records_.emplace_back(id, record);
    return *this;
}

void GeodeticConfigBuilder::AppendTo(CHdrList& headers) const
{
    for (const auto& [id, record] : records_) {
        headers.AddRecord(id, static_cast<int>(record.size()), record.data(), -1);
    }
}

Bytes GeodeticConfigBuilder::Stream() const
{
    HdrStreamBuilder stream;
    for (const auto& [id, record] : records_) {
        stream.Record(id, record.bytes());
    }
    return stream.bytes();
}

}  // namespace zav_test
