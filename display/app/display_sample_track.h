// The recent depth samples of one echo-sounder system, oldest first, with the
// distance travelled between neighbours, trimmed to the span of the plot so
// the plot can use time or distance as its horizontal axis. No lock of its
// own: the owner's document lock guards every access.
#pragma once

#include <cstdint>
#include <list>
#include <vector>

#include "foundation/time/zav_time.h"

struct DisplaySample {
  CZAVTime time;             // time of the depth record
  std::int32_t pingNumber = 0;
  double d = 0;              // depth as measured
  double speed = 0;          // vessel speed when taken (never negative)
  double distance = 0;       // from this sample to the next; 0 until it arrives
  float a = 0;               // velocity ratio
  float b = 0;               // draft
  float c = 0;               // transducer height
  float scale = 0;           // factor into the display unit
};

class DisplaySampleTrack {
 public:
  static constexpr std::int32_t kDistanceMode = 1;

  // Adds s at the end (refused when onlyNewer and s is not later than the
  // newest sample); gives the previous sample its distance (time difference x
  // its speed, negative for an older s) and trims. True when added.
  bool Append(const DisplaySample& s, bool onlyNewer);
  // Removes every sample; distances start again from 0.
  void Clear();
  // Along-track distance from the newest sample back to each fix time; the
  // times must come oldest first (one backward walk). All zeros on an empty track.
  std::vector<double> DistancesOf(const std::vector<CZAVTime>& fixTimesOldestFirst) const;
  // Along-track distance from the newest sample back to time; 0 when empty.
  double DistanceAt(const CZAVTime& time) const;
  // The newest sample's time, or an unset time when empty.
  CZAVTime GetNewestTime() const;

  const std::list<DisplaySample>& Samples() const { return m_samples; }
  std::int32_t GetAxisMode() const { return m_axisMode; }
  void SetAxisMode(std::int32_t mode) { m_axisMode = mode; }
  double GetSpan() const { return m_span; }
  void SetSpan(double span) { m_span = span; }
  double GetRunningDistance() const { return m_runningDistance; }

 private:
  void Trim();

  std::list<DisplaySample> m_samples;
  std::int32_t m_axisMode = 0;
  double m_span = 0;
  double m_runningDistance = 0;
};
