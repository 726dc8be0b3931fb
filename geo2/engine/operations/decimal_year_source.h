// The one place the time-dependent transformations read "today" from: the
// current date as a decimal year, replaceable for a scope so that tests can
// pin the date without touching the clock.
#pragma once

namespace Zav::geo2 {

/// The decimal year of noon of the current UTC date
/// (CZAVTime::GetCurrentDecimalYear), or the innermost override in force.
double current_decimal_year();

/// While it lives, current_decimal_year() returns `year` in every thread;
/// the previous value (or none) comes back on destruction. Overrides nest.
class scoped_decimal_year {
public:
    explicit scoped_decimal_year(double year);
    ~scoped_decimal_year();
    scoped_decimal_year(const scoped_decimal_year&) = delete;
    scoped_decimal_year& operator=(const scoped_decimal_year&) = delete;

private:
    double previous_;
};

}  // namespace Zav::geo2
