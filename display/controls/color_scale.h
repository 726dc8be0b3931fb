// A gradient colour scale read from a colour-map text file: value ranges with
// a start and an end colour, linear inside each range. The depth plot colours
// its data with it and draws it as a bar with a legend of ticks and values.
#pragma once

#include <string>

#include "platform/gdi/gdi_types.h"
#include "platform/mfc/array.h"
#include "platform/mfc/mfc_string.h"
#include "platform/mfc/object.h"

class CDC;

// One range of the scale. inverseSpan and the deltas follow from the rest.
struct GRADIENT {
  double start;        // first value of the range (inclusive)
  double end;          // end of the range (exclusive)
  double inverseSpan;  // 1 / (end - start), 0 when the two are equal
  int startRed, startGreen, startBlue;
  int endRed, endGreen, endBlue;
  int deltaRed, deltaGreen, deltaBlue;  // end channel minus start channel
};

class CColorScale : public CObject {
 public:
  // A file with more ranges than this is refused: colour maps hold a handful.
  static constexpr INT_PTR kMaxRanges = 65536;

  CColorScale() = default;
  ~CColorScale() override;

  // Clears the scale and reads the file (color_map_file.h: one range per
  // line, "%lf %d %d %d %lf %d %d %d", missing fields 0; leading white space
  // trimmed; empty lines and lines starting with one of !"#':;@ skipped).
  // Ranges stay in file order. The path is opened as the system names it
  // ("/home/u/x.clr", where a '\' is part of a name); one in the backslash
  // form of older settings ("C:\Maps\x.clr") is mapped to the disk.
  // TRUE when the file was read; FALSE (empty scale) when it cannot be
  // opened or the reader refuses it (no range, a line that is no range, more
  // than kMaxRanges ranges, no regular file).
  BOOL Load(const CString& path);
  // Load that keeps the scale as it was when the file is refused: TRUE and
  // the file's ranges, or FALSE with everything unchanged and why in `why`
  // (when given; UTF-8, a few words).
  [[nodiscard]] BOOL LoadOrKeep(const CString& path, std::string* why = nullptr);
  // Whether a file (no folder) is at `path`, read as Load reads it.
  static bool FileAt(const CString& path);
  // Stretches every boundary linearly from [m_min, m_max] onto [newMin,
  // newMax]; equal m_min and m_max move every boundary to newMin.
  void Rescale(double newMin, double newMax);
  // Below m_min the below colour, at or above m_max the above colour, else the
  // interpolated colour of the first range holding the value; black in a gap.
  COLORREF GetColor(double value) const;
  // Paints the bar in one-pixel strips (orientation 0 top-down, 1 bottom-up,
  // 2 left-right, 3 right-left; others as 0); an empty scale fills 0x808080.
  // With legend, then DrawLegend.
  void Draw(CDC* dc, RECT rect, int orientation, BOOL legend, COLORREF textColor);
  // Tick markers and values beside the bar, for the orientation of the last Draw.
  void DrawLegend(CDC* dc, RECT rect, COLORREF textColor);

  // Boundaries and colours of range i; 0 for an index outside the ranges.
  double GetRangeStart(int i) const;
  double GetRangeEnd(int i) const;
  COLORREF GetRangeStartColor(int i) const;
  COLORREF GetRangeEndColor(int i) const;
  INT_PTR GetRangeCount() const { return m_ranges.GetSize(); }
  double GetMin() const { return m_min; }
  double GetMax() const { return m_max; }

  double m_min = 0;
  double m_max = 0;
  CArray<GRADIENT, GRADIENT> m_ranges;
  COLORREF m_belowColor = 0x808080;
  COLORREF m_aboveColor = 0x808080;
  RECT m_rect{};
  int m_orientation = 1;

 private:
  void Clear();
  // Clears, then takes `count` ranges from `ranges` (derived already).
  void Take(const GRADIENT* ranges, std::size_t count);
  bool ValidIndex(int i) const { return i >= 0 && i < m_ranges.GetSize(); }
};
