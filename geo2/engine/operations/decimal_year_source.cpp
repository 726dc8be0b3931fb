// The replaceable source of the current decimal year.
#include "geo2/engine/operations/decimal_year_source.h"

#include <atomic>
#include <cmath>
#include <limits>

#include "foundation/time/zav_time.h"

namespace Zav::geo2 {

namespace {

// NaN: no override in force.
std::atomic<double> g_override{std::numeric_limits<double>::quiet_NaN()};

}  // namespace

double current_decimal_year()
{
    const double year = g_override.load(std::memory_order_acquire);
    return std::isnan(year) ? CZAVTime::GetCurrentDecimalYear() : year;
}

scoped_decimal_year::scoped_decimal_year(double year)
    : previous_(g_override.exchange(year, std::memory_order_acq_rel))
{
}

scoped_decimal_year::~scoped_decimal_year()
{
    g_override.store(previous_, std::memory_order_release);
}

}  // namespace Zav::geo2
