// WaterColumnImage: the document's picture of the water column. Every
// accepted water-column ping is painted as pixel columns of an 8-bit palette
// bitmap as large as the depth plot, at the place its time (or the distance
// travelled since it) has on the focus system's track; a copy of what was
// painted is kept so the picture can be repainted when the plot changes, and
// the columns shift as the track advances.
#pragma once

#include <cstdint>
#include <list>

#include "display/app/display_sample_track.h"
#include "display/app/wcd_long.h"
#include "foundation/time/zav_time.h"
#include "libraries/decode/water_column_ping.h"
#include "platform/gdi/gdi_types.h"

// The colouring of a system's water-column image; stored by every selected
// system and edited by the settings dialog, copied as one 16-byte block.
struct sWcdSettings {
  std::int32_t paletteMode = 1;     // 0 monochrome, 1 EA400; other values keep the table
  std::int32_t palette = 17;        // S-52 colour token of the monochrome palette (Gray)
  std::int32_t minIntensity = -128; // dB at the low end of the coloured range
  std::int32_t maxIntensity = 127;  // dB at the high end
};
static_assert(sizeof(sWcdSettings) == 16, "sWcdSettings is a 16-byte block");

// What was painted for one ping.
struct PaintedPing {
  int column = 0;       // first bitmap column painted
  int columnCount = 1;  // columns painted, 1 ... 50
  CZAVTime time;        // the ping's time
  double depthOffset = 0.0;  // in the display unit it was painted in
  float depthScale = 1.0F;   // the factor into that unit it was painted with
  // The column the ping's own time gave when it was last placed (the last of
  // a gap-filled run); the scroll follows it, so gap filling never shifts
  // the picture.
  int timeColumn = 0;
  WaterColumnPing ping;  // the ping itself, or the profile merged from its beams
};

// Pixel values are palette indices: i stands for i - 128 dB; 0 is also the
// value of an unpainted pixel. All operations run on one thread under the
// owner's lock.
class WaterColumnImage {
 public:
  // AddPing results.
  static constexpr int kNotReady = 0;     // no time yet, or an empty track
  static constexpr int kTooNew = 1;       // later than the track's newest sample: the caller keeps it
  static constexpr int kHandled = 2;      // painted, or dropped outside the bitmap
  // A ping filling the columns since the previous one fills at most this many.
  static constexpr int kMaxGapColumns = 50;

  // No time; span 100, distance axis; depth window 0 ... 20 m; a 1000 x 1000
  // bitmap of 8 bits cleared to 0 with the default colouring (EA400, -128 ...
  // 127 dB) on a white background.
  WaterColumnImage();

  // The depth window is the plot's vertical axis, in the display unit whose
  // factor SetDepthScale gave: every stored ping is repainted with that
  // factor and its depth offset converted to it, whatever unit it came in.
  // Unchanged arguments (depth window, width and height of the bitmap, span,
  // axis mode), a factor equal to the last repaint's, force false and a
  // non-empty track: when the track's newest time differs from the stored
  // one, the columns and the bitmap shift by the change of the oldest
  // entry's column (uncovered pixels 0, all of them when the shift exceeds
  // the width), entries that left the bitmap on the left are dropped, and
  // the newest time is stored.
  // Otherwise everything is repainted: the new window, span and axis mode
  // are stored; the bitmap is made anew (8 bits, |width| x |height|)
  // only when its size changes; it is cleared and coloured, and every stored
  // ping is painted up to its time's column, filling the columns since the
  // previous entry as AddPing does (runs shorter than 50 columns). The stored
  // time does not change.
  void Setup(double depthTop, double depthBottom, int widthPixels, int heightPixels, double span, int axisMode,
             const DisplaySampleTrack* track, bool force);

  // Paints a ping (time in seconds since 1970) at its time's column with the
  // depth offset and scale; when it lies less than 50 columns after the
  // previous ping's last column, it also fills the columns in between.
  // kNotReady: no time yet (after construction or Reset, until an unchanged
  // Setup) or an empty track. kTooNew: the ping is later than the newest
  // sample. kHandled otherwise: painted and stored, or dropped when its
  // column lies outside the bitmap (a column equal to the width counts as
  // the last one; an unset time or a column outside the int range counts as
  // outside) or the painter refused it. The list keeps at most 2 x the
  // bitmap width entries, the oldest go first.
  int AddPing(const WaterColumnPing* ping, double depthOffset, float depthScale, const DisplaySampleTrack* track);

  // The factor from metres (a ping's ranges) into the unit of the plot's
  // vertical axis, 1 at first; the next Setup repaints when it differs from
  // the factor of the last repaint. A factor that is not finite or not
  // above 0 is ignored.
  void SetDepthScale(float metresToAxis);

  // The column of time t: newest sample in column width - 1, `span` seconds
  // (time axis) or metres (distance axis) before it in column 0, older ones
  // at negative columns, truncated toward zero. An unset t, an empty track
  // or another axis mode: 0. A position beyond the int range is cut to it
  // (INT_MIN for a position that is not a number).
  int ColumnOfTime(const CZAVTime& t, const DisplaySampleTrack* track) const;

  // Bitmap cleared to 0, list emptied, time unset.
  void Reset();
  // Stored only; it colours the table at the next ApplyColourTable.
  void SetBackgroundColour(COLORREF colour) { m_backgroundColour = colour; }
  COLORREF GetBackgroundColour() const { return m_backgroundColour; }
  // Copies the settings, then ApplyColourTable.
  void SetSettings(const sWcdSettings& settings);
  const sWcdSettings& GetSettings() const { return m_settings; }
  // Palette mode 0: the monochrome ramp to the S-52 colour of `palette`
  // (palette 1 of the table); 1: the EA400 ramp; both over the indices of
  // minIntensity + 128 ... maxIntensity + 128 (as bytes). An empty range (the
  // two equal) is a threshold: pixels of its value and above take the ramp's
  // strongest end, those below it the weakest (at index 0, which marks
  // unpainted pixels, the values above it are the strongest). Other modes
  // leave the colour table.
  void ApplyColourTable();
  // Proposes a dB range from the histogram of the pixel values (peak from
  // value 1 on, 10 % below and 1 % above it); -128 ... 127 when the bitmap
  // does not have one byte per pixel.
  void ComputeAutoRange(int* minIntensity, int* maxIntensity) const;

  // The bitmap the view stretches into the plot.
  const CWinDib& GetDib() const { return m_canvas.dib; }
  CWinDib& GetDib() { return m_canvas.dib; }
  const Zav::Wcd::CWcdLong& GetCanvas() const { return m_canvas; }
  const std::list<PaintedPing>& GetPaintedPings() const { return m_paintedPings; }
  const CZAVTime& GetTime() const { return m_time; }
  double GetSpan() const { return m_span; }
  int GetAxisMode() const { return m_axisMode; }
  // The factor into the axis's unit that SetDepthScale last gave.
  float GetDepthScale() const { return m_depthScale; }

 private:
  // The column position of t, truncated toward zero, as a double (NaN when
  // the track gives none); 0 for an unset t, an empty track or another mode.
  double ColumnPosition(const CZAVTime& t, const DisplaySampleTrack* track) const;
  void Scroll(const DisplaySampleTrack* track);
  void Repaint(int widthPixels, int heightPixels, const DisplaySampleTrack* track);
  // The columns a stored ping covers in a repaint: from just after the
  // previous entry's last column up to its own `column` when that run is
  // shorter than kMaxGapColumns, else its own column only.
  void PlaceRepainted(PaintedPing& entry, int column, const PaintedPing* previous) const;
  // Drops the oldest entries beyond 2 x the bitmap width.
  void TrimToWidth();

  std::list<PaintedPing> m_paintedPings;
  CZAVTime m_time;
  double m_span = 100.0;
  int m_axisMode = 1;
  float m_depthScale = 1.0F;    // metres into the axis's unit
  float m_paintedScale = 1.0F;  // the factor of the last repaint
  Zav::Wcd::CWcdLong m_canvas;
  COLORREF m_backgroundColour = RGB(255, 255, 255);
  sWcdSettings m_settings;
};
