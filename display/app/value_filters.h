// Sliding-window filters over double values: mean, despiked mean, median,
// fixed clip and single spike. Each keeps the newest values of a fixed-size
// window and gives one output with status bits saying what it did.
#pragma once

#include "platform/mfc/array.h"
#include "platform/mfc/object.h"

// Status bits of Filter, combined with OR.
inline constexpr int kFilterNotFull = 0x02;
inline constexpr int kFilterClippedHigh = 0x04;
inline constexpr int kFilterClippedLow = 0x08;
inline constexpr int kFilterSpikeReplaced = 0x10;

class CFilterBase : public CObject {
 public:
  // Sets the window size: growing adds 0.0 slots and keeps count; shrinking a
  // full window keeps its newest n values. Negative n is ignored.
  virtual void SetWindowSize(int n);
  // Forgets the held values (slots keep their contents).
  void Reset() { m_count = 0; }
  // Adds a value, dropping the oldest from a full window; ignored at size 0.
  void AddValue(const double& v);
  // Smallest / largest held value; 0 when nothing is held.
  double GetMin() const;
  double GetMax() const;
  int GetWindowSize() const { return static_cast<int>(m_values.GetSize()); }
  int GetCount() const { return m_count; }
  // The output; status (when not null) receives the status bits.
  virtual double Filter(int* status) = 0;

 protected:
  CArray<double, double> m_values;
  int m_count = 0;
};

// Mean of the held values (0/0, not a number, when empty); 0x02 when not full.
class CMeanFilter : public CFilterBase {
 public:
  double Filter(int* status) override;
};

// Mean of the held values strictly within mean +- f x population standard
// deviation; the plain mean when none is; 0x02 when not full.
class CDespikedMeanFilter : public CMeanFilter {
 public:
  double Filter(int* status) override;
  double m_factor = 1.0;
};

// The lower median (sorted position (count - 1) / 2); 0x02 when not full.
// Nothing held gives 0.
class CMedianFilter : public CFilterBase {
 public:
  void SetWindowSize(int n) override;
  double Filter(int* status) override;

 private:
  CDWordArray m_index;
};

// The first slot clipped to centre +- width / 2 (0x04 above, 0x08 below).
// Window 1 at construction; a window of 0 raises CInvalidArgException.
class CFixedClipFilter : public CFilterBase {
 public:
  CFixedClipFilter() { SetWindowSize(1); }
  double Filter(int* status) override;
  double m_center = 0.0;
  double m_width = 10.0;
};

// Window 3 at construction. Not full: the newest value with 0x02. Full: the
// middle of the first three slots, replaced by the mean of its neighbours
// (0x10) when it jumps away by more than the threshold and comes back. The
// output lags one value. Nothing held, or a full window of 1 or 2, raises
// CInvalidArgException.
class CSingleSpikeFilter : public CFilterBase {
 public:
  CSingleSpikeFilter() { SetWindowSize(3); }
  double Filter(int* status) override;
  double m_threshold = 0.0;
};
