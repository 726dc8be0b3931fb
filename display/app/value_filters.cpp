// The sliding window and the five filters over it.
#include "display/app/value_filters.h"

#include <cmath>
#include <limits>

#include "platform/mfc/exception.h"

// The filters share one array, oldest value first: its length is the window size and the first
// m_count slots are held. AddValue fills the slots and then shifts them, while SetWindowSize keeps
// m_count within the length. Each Filter call recomputes its result from the slots and leaves them
// as they are, so repeated calls agree until a value, the size or a parameter changes.
void CFilterBase::SetWindowSize(int n) {
  const int size = GetWindowSize();
  if (n < 0 || n == size) return;
  if (n > size) {
    m_values.SetSize(n);
    for (int i = size; i < n; ++i) m_values[i] = 0.0;
    return;
  }
  if (m_count == size) {
    // Full: keep the newest n values.
    for (int i = 0; i < n; ++i) m_values[i] = m_values[size - n + i];
  }
  m_values.SetSize(n);
  if (m_count > n) m_count = n;
}

void CFilterBase::AddValue(const double& v) {
  const int size = GetWindowSize();
  if (size == 0) return;
  if (m_count < size) {
    m_values[m_count++] = v;
    return;
  }
  for (int i = 1; i < size; ++i) m_values[i - 1] = m_values[i];
  m_values[size - 1] = v;
}

double CFilterBase::GetMin() const {
  if (m_count == 0) return 0;
  double result = m_values[0];
  // fmin passes over a NaN operand, so the result is NaN only when every held value is.
  for (int i = 1; i < m_count; ++i) result = std::fmin(result, m_values[i]);
  return result;
}

double CFilterBase::GetMax() const {
  if (m_count == 0) return 0;
  double result = m_values[0];
  for (int i = 1; i < m_count; ++i) result = std::fmax(result, m_values[i]);
  return result;
}

namespace {

int NotFullBit(int count, int size) { return count < size ? kFilterNotFull : 0; }

}  // namespace

double CMeanFilter::Filter(int* status) {
  double sum = 0;
  for (int i = 0; i < m_count; ++i) sum += m_values[i];
  if (status) *status = NotFullBit(m_count, GetWindowSize());
  if (m_count == 0) return std::numeric_limits<double>::quiet_NaN();  // 0/0
  return sum / m_count;
}

double CDespikedMeanFilter::Filter(int* status) {
  const double m = CMeanFilter::Filter(status);
  double squares = 0;
  for (int i = 0; i < m_count; ++i) squares += (m_values[i] - m) * (m_values[i] - m);
  // For 0, 0, 0, 0, 10 the mean is 2 and s is 4; with factor 1 the band is -2 to 6, so 10 is
  // dropped and the result is 0.
  const double s = squares == 0 ? 0.0 : std::sqrt(squares / m_count);
  double sum = 0;
  int kept = 0;
  for (int i = 0; i < m_count; ++i) {
    const double v = m_values[i];
    if (m - m_factor * s < v && v < m + m_factor * s) {
      sum += v;
      ++kept;
    }
  }
  // Equal values give s = 0 and an empty band, hence the fallback to m.
  return kept == 0 ? m : sum / kept;
}

void CMedianFilter::SetWindowSize(int n) {
  CFilterBase::SetWindowSize(n);
  if (n < 0) return;
  m_index.SetSize(GetWindowSize());
  m_index.FreeExtra();
}

double CMedianFilter::Filter(int* status) {
  if (status) *status = NotFullBit(m_count, GetWindowSize());
  if (m_count == 0) return 0;
  for (int i = 0; i < m_count; ++i) m_index[i] = static_cast<DWORD>(i);
  // Sorts indices only, because m_values must stay in arrival order for AddValue.
  for (int j = 0; j < m_count; ++j) {
    for (int k = j + 1; k < m_count; ++k) {
      if (m_values[m_index[k]] < m_values[m_index[j]]) {
        const DWORD t = m_index[j];
        m_index[j] = m_index[k];
        m_index[k] = t;
      }
    }
  }
  // Never averages: 7, 1, 5, 3 gives position 1, the value 3.
  return m_values[m_index[(m_count - 1) / 2]];
}

double CFixedClipFilter::Filter(int* status) {
  if (GetWindowSize() == 0) AfxThrowInvalidArgException();
  const double x = m_values[0];
  const double high = m_center + m_width / 2;
  const double low = m_center - m_width / 2;
  int bits = 0;
  double result = x;
  if (x > high) {
    result = high;
    bits = kFilterClippedHigh;
  } else if (x < low) {
    result = low;
    bits = kFilterClippedLow;
  }
  if (status) *status = bits;
  return result;
}

double CSingleSpikeFilter::Filter(int* status) {
  const int size = GetWindowSize();
  // Also catches size 0, and keeps m_count - 1 below from becoming -1.
  if (m_count == 0) AfxThrowInvalidArgException();
  if (m_count < size) {
    if (status) *status = kFilterNotFull;
    return m_values[m_count - 1];
  }
  if (size < 3) AfxThrowInvalidArgException();
  const double x = m_values[0], y = m_values[1], z = m_values[2];
  if (status) *status = 0;
  // The new level persisted, so it is a step: with threshold 2, 1, 9, 10 gives 9, while 1, 9, 2
  // gives 1.5 below.
  if (std::fabs(z - y) <= m_threshold) return y;
  if (std::fabs(y - x) > m_threshold && (z - y) * (y - x) < 0) {
    if (status) *status = kFilterSpikeReplaced;
    return (x + z) / 2;
  }
  return y;
}
