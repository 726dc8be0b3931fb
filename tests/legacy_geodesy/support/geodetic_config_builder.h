// Builds the header records of a survey configuration's geodesy from plain
// values: datums, the projection and its parameter record, a local grid, the
// height models, the UTC-to-GPS offset, the survey unit and the datum shifts
// with their rotation points and epochs. Degrees become DMS angles, names are
// cut to their fields. The records go into a CHdrList or a table-3 stream.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/survey_config/support/record_bytes.h"

class CHdrList;

namespace zav_test {

struct ShiftParameters {
    double dx = 0.0, dy = 0.0, dz = 0.0;
    double rx = 0.0, ry = 0.0, rz = 0.0;  // arc-seconds
    double ppm = 0.0;
};

class GeodeticConfigBuilder {
public:
    // Record 13. `a` in units of `unitFactor` metres.
    GeodeticConfigBuilder& Datum(int number, const std::string& datumName, const std::string& ellipsoidName,
                                 double a, double invF, double unitFactor = 1.0, int code = 0, int type = 0);
    GeodeticConfigBuilder& Wgs84Datum(int number);
    // Record 16.
    GeodeticConfigBuilder& Projection(int type, const std::string& name, int optionA = 0, int optionB = 0);
    // Record 17: latitude of origin and central meridian in degrees.
    GeodeticConfigBuilder& TransverseMercator(double latitude, double longitude, double falseEasting,
                                              double falseNorthing, double scale);
    // Record 18.
    GeodeticConfigBuilder& Mercator(double latitude, double longitude, double falseEasting, double falseNorthing,
                                    double scale);
    // Record 19: the two standard parallels, origin, false values, scale.
    GeodeticConfigBuilder& Lambert(double parallel1, double parallel2, double latitude, double longitude,
                                   double falseEasting, double falseNorthing, double scale);
    // Record 20: the two angles in degrees as stored (64, 72).
    GeodeticConfigBuilder& ObliqueMercator(double latitude, double longitude, double azimuth, double angle,
                                           double falseEasting, double falseNorthing, double scale);
    // Record 21: the value at 32 and the angle (degrees) at 40.
    GeodeticConfigBuilder& TangentPlane(double latitude, double longitude, double height, double angle,
                                        double falseEasting, double falseNorthing, double scale);
    // Record 22 (stereographic) or 237 (rectangular, with the radius at 88).
    GeodeticConfigBuilder& Stereographic(double latitude, double longitude, double falseEasting,
                                         double falseNorthing, double scale, double parallel);
    GeodeticConfigBuilder& Rectangular(double latitude, double longitude, double falseEasting,
                                       double falseNorthing, double scale, double parallel, double radius);
    // Record 236.
    GeodeticConfigBuilder& LocalGrid(int kind, const std::string& name, const std::array<double, 12>& parameters);
    // Record 228: geoid code, level code and offset of the chart-datum and of
    // the mean-water-level definitions.
    GeodeticConfigBuilder& ChartDatum(int geoidCode, int levelCode = 0, double offset = 0.0, int levelGeoidCode = 0,
                                      int levelLevelCode = 0);
    // Records 139 and 153.
    GeodeticConfigBuilder& UtcToGps(float seconds);
    GeodeticConfigBuilder& SurveyUnit(double factor);
    // Record 206 (and 246 with the same layout for the rates).
    GeodeticConfigBuilder& DatumShift(int from, int to, int convention, int code, int type,
                                      const ShiftParameters& parameters, int methodKind = 0, int rotationUnit = 0);
    GeodeticConfigBuilder& EpochRates(int from, int to, const ShiftParameters& rates);
    // Records 188 and 247.
    GeodeticConfigBuilder& RotationPoint(int from, int to, int defined, double x, double y, double z);
    GeodeticConfigBuilder& Epoch(int from, int to, int kind, double reference, double fixed, double dynamic);
    // Any record.
    GeodeticConfigBuilder& Record(int id, const RecordBytes& record);

    // Appends the records in order.
    void AppendTo(CHdrList& headers) const;
    // The packed table-3 stream of the records and their count.
    Bytes Stream() const;
    std::uint32_t Count() const { return static_cast<std::uint32_t>(records_.size()); }

private:
    std::vector<std::pair<int, RecordBytes>> records_;
};

// The DMS angle bytes (16) of `degrees`, hemisphere letters for `positive` and
// `negative`.
void PutDms(RecordBytes& record, std::size_t offset, double degrees, char positive = 'N', char negative = 'S');

}  // namespace zav_test
