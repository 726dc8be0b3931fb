// Appending, trimming and along-track distances of DisplaySampleTrack.
#include "display/app/display_sample_track.h"

#include <cmath>
#include <iterator>

bool DisplaySampleTrack::Append(const DisplaySample& s, bool onlyNewer) {
  if (onlyNewer && !m_samples.empty() && !(s.time > m_samples.back().time)) return false;
  m_samples.push_back(s);
  if (m_samples.size() >= 2) {
    DisplaySample& previous = *std::prev(m_samples.end(), 2);
    previous.distance = (s.time - previous.time) * previous.speed;
    m_runningDistance += previous.distance;
  }
  Trim();
  return true;
}

void DisplaySampleTrack::Trim() {
  if (m_samples.empty()) return;
  if (m_axisMode == kDistanceMode) {
    while (!m_samples.empty() && m_runningDistance > m_span) {
      m_runningDistance -= m_samples.front().distance;
      m_samples.pop_front();
    }
  } else {
    const CZAVTime limit = m_samples.back().time - m_span;
    while (!m_samples.empty() && m_samples.front().time < limit) {
      m_runningDistance -= m_samples.front().distance;
      m_samples.pop_front();
    }
  }
}

void DisplaySampleTrack::Clear() {
  m_samples.clear();
  m_runningDistance = 0;
}

std::vector<double> DisplaySampleTrack::DistancesOf(const std::vector<CZAVTime>& fixTimes) const {
  std::vector<double> result(fixTimes.size(), 0.0);
  if (m_samples.empty()) return result;
  // One walk from the newest sample backwards, fixes newest first: the sum of
  // the distances of the samples later than the fix only grows.
  auto it = m_samples.rbegin();
  double sum = 0;
  for (size_t k = fixTimes.size(); k-- > 0;) {
    const CZAVTime& t = fixTimes[k];
    while (it != m_samples.rend() && it->time > t) {
      sum += it->distance;
      ++it;
    }
    if (it == m_samples.rend()) {
      // Earlier than the oldest: the whole track, then on at the oldest's speed.
      const DisplaySample& oldest = m_samples.front();
      result[k] = sum + oldest.speed * std::fabs(t - oldest.time);
    } else if (it == m_samples.rbegin()) {
      // At or after the newest: its speed times the difference.
      result[k] = it->speed * std::fabs(t - it->time);
    } else {
      // Inside the segment from b to the next sample: only the part of it
      // after t lies between t and the newest sample.
      const DisplaySample& b = *it;
      result[k] = sum + b.distance - b.speed * (t - b.time);
    }
  }
  return result;
}

double DisplaySampleTrack::DistanceAt(const CZAVTime& time) const {
  return DistancesOf(std::vector<CZAVTime>{time}).front();
}

CZAVTime DisplaySampleTrack::GetNewestTime() const {
  return m_samples.empty() ? CZAVTime() : m_samples.back().time;
}
