// FreeType behind the bundled typeface: face files found without fontconfig,
// sizes, metrics from the OS/2 table and a glyph cache per size.
#include "platform/gdi/font_face.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <cmath>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <tuple>
#include <unordered_map>

#include "platform/win32/object_notices.h"
#include "platform/win32/no_destructor.h"

namespace Zav::gdi {
namespace {

constexpr const char* kPackageFolder = "/usr/share/fonts/truetype/liberation2";
constexpr const char* kRegularFile = "LiberationSans-Regular.ttf";
constexpr const char* kBoldFile = "LiberationSans-Bold.ttf";

struct Library {
  std::mutex mutex;  // guards FreeType and every cache below
  FT_Library ft = nullptr;
  // Faces by file path; null when the file could not be opened.
  std::map<std::string, FT_Face> faces;
  std::map<std::string, bool> reported;  // folders already named in a debug line
  Library() { FT_Init_FreeType(&ft); }
};

Library& library() {
  static Zav::platform::NoDestructor<Library> instance;
  return instance.get();
}

std::string FontFolder() {
  const char* dir = std::getenv("ZAV_FONT_DIR");
  return dir && *dir ? std::string(dir) : std::string(kPackageFolder);
}

// The face of `file` in the font folder; null (and one debug line per folder)
// when it cannot be loaded. Called with the library lock held.
FT_Face FaceLocked(Library& lib, const char* file) {
  const std::string folder = FontFolder();
  const std::string path = folder + "/" + file;
  auto it = lib.faces.find(path);
  if (it != lib.faces.end()) return it->second;
  FT_Face face = nullptr;
  if (!lib.ft || FT_New_Face(lib.ft, path.c_str(), 0, &face) != 0) face = nullptr;
  lib.faces.emplace(path, face);
  if (!face && !lib.reported[folder]) {
    lib.reported[folder] = true;
    const std::string line = "GDI: font file " + std::string(file) + " not found; searched " + folder +
                             (std::getenv("ZAV_FONT_DIR") ? " (ZAV_FONT_DIR)" : " (fonts-liberation2)");
    Zav::platform::SayNotice(line);
  }
  return face;
}

class Instance final : public FontInstance {
 public:
  Instance(FT_Face face, bool bold, FT_F26Dot6 em64) : face_(face), bold_(bold), em64_(em64) {
    if (!face_) return;
    const double em = em64_ / 64.0;
    const double upem = face_->units_per_EM;
    auto scaled = [&](double units) { return static_cast<int>(std::lround(units * em / upem)); };
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face_, FT_SFNT_OS2));
    const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face_, FT_SFNT_HHEA));
    const double win_ascent = os2 ? os2->usWinAscent : face_->ascender;
    const double win_descent = os2 ? os2->usWinDescent : -face_->descender;
    m_.ascent = scaled(win_ascent);
    m_.descent = scaled(win_descent);
    m_.height = m_.ascent + m_.descent;
    m_.internal_leading = std::max(0, m_.height - static_cast<int>(std::lround(em)));
    if (hhea) {
      const double line = hhea->Ascender - hhea->Descender + hhea->Line_Gap;
      m_.external_leading = std::max(0, scaled(line - win_ascent - win_descent));
    }
    m_.average_width = os2 ? scaled(os2->xAvgCharWidth) : scaled(upem / 2);
    m_.max_width = scaled(static_cast<double>(face_->bbox.xMax - face_->bbox.xMin));
    m_.underline_offset = std::max(1, scaled(-face_->underline_position));
    m_.underline_thickness = std::max(1, scaled(face_->underline_thickness));
    m_.strikeout_offset = os2 ? scaled(os2->yStrikeoutPosition) : m_.ascent / 3;
  }

  const FontMetrics& metrics() const override { return m_; }
  bool bold() const override { return bold_; }

  const Glyph& glyph(char32_t code_point) const override {
    Library& lib = library();
    std::lock_guard lock(lib.mutex);
    if (!face_) return glyphs_[0];
    // Kept by glyph index: every code point the face lacks shares its one
    // missing-glyph box, so text of any code points keeps at most the face's
    // glyphs per size.
    const FT_UInt index = FT_Get_Char_Index(face_, code_point);
    auto it = glyphs_.find(index);
    if (it != glyphs_.end()) return it->second;
    Glyph& g = glyphs_[index];
    FT_Set_Char_Size(face_, 0, em64_, 72, 72);
    if (FT_Load_Glyph(face_, index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) return g;
    FT_GlyphSlot slot = face_->glyph;
    g.advance = static_cast<int>((slot->linearHoriAdvance + 0x8000) >> 16);
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return g;
    const FT_Bitmap& bm = slot->bitmap;
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    g.width = static_cast<int>(bm.width);
    g.height = static_cast<int>(bm.rows);
    g.coverage.resize(static_cast<std::size_t>(g.width) * static_cast<std::size_t>(g.height));
    for (int y = 0; y < g.height; ++y) {
      const unsigned char* row = bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch;
      std::copy(row, row + g.width, g.coverage.begin() + static_cast<std::ptrdiff_t>(y) * g.width);
    }
    return g;
  }

 private:
  FT_Face face_;
  bool bold_;
  FT_F26Dot6 em64_;
  FontMetrics m_;
  mutable std::unordered_map<FT_UInt, Glyph> glyphs_;  // by glyph index, guarded by the library lock
};

}  // namespace

std::shared_ptr<const FontInstance> InstanceFor(const LOGFONTA& font, double scale_y) {
  const bool bold = font.lfWeight >= FW_SEMIBOLD;
  Library& lib = library();
  std::unique_lock lock(lib.mutex);
  FT_Face face = FaceLocked(lib, bold ? kBoldFile : kRegularFile);
  const LONG height = font.lfHeight == 0 ? -12 : font.lfHeight;
  const double pixels = std::max(1.0, std::round(std::abs(static_cast<double>(height)) * scale_y));
  double em = pixels;
  if (height > 0 && face) {
    // A positive height is the cell: ascent plus descent of the Windows metrics.
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    const double cell = os2 ? os2->usWinAscent + os2->usWinDescent : face->ascender - face->descender;
    em = pixels * face->units_per_EM / cell;
  }
  const auto em64 = static_cast<FT_F26Dot6>(std::lround(em * 64));
  static Zav::platform::NoDestructor<std::map<std::tuple<FT_Face, bool, FT_F26Dot6>, std::shared_ptr<const FontInstance>>>
      cache;
  auto key = std::make_tuple(face, bold, em64);
  auto it = cache.get().find(key);
  if (it != cache.get().end()) return it->second;
  auto instance = std::make_shared<Instance>(face, bold, em64);
  cache.get().emplace(key, instance);
  return instance;
}

}  // namespace Zav::gdi
