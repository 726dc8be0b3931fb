// Defaults of the project settings record: the integer options, the folder
// mask of each mode and the default value ranges of the colour-map table.
#include "foundation/settings/project_settings_record.h"

#include <algorithm>
#include <cstring>

namespace {

struct Range {
  double minimum;
  double maximum;
};

// The two bounds lie 86400 seconds apart, exactly one day.
constexpr double kDay0 = 1136073600.0;  // 2006-01-01 00:00 UTC
constexpr double kDay1 = 1136160000.0;  // 2006-01-02 00:00 UTC
constexpr int kDefaultRangeColumns = 6;

// Indexed [row][column] like the colour-map table itself. A pair left out of a row would still
// compile and become (0, 0).
constexpr Range kDefaultRanges[kColourMapRows][kDefaultRangeColumns] = {
    {{-25, 0}, {-2, 2}, {0, 1}, {kDay0, kDay1}, {0, 10}, {-5, 5}},
    {{0, 655}, {0, 10}, {0, 100}, {kDay0, kDay1}, {0, 10}, {-5, 5}},
    {{0, 655}, {0, 10}, {0, 100}, {kDay0, kDay1}, {0, 10}, {-5, 5}},
    {{0, 100}, {0, 1}, {0, 100}, {kDay0, kDay1}, {0, 10}, {-5, 5}},
    {{-128, 0}, {0, 1}, {-128, 0}, {kDay0, kDay1}, {-128, 0}, {-128, 127}},
};

}  // namespace

DWORD DefaultFolderMask(int mode) { return mode == 1 ? kDefaultFolderMaskMode1 : kDefaultFolderMaskMode0; }

void SetDefaultColourRanges(sProjectOptions& options) {
  for (int row = 0; row < kColourMapRows; ++row) {
    for (int column = 0; column < kDefaultRangeColumns; ++column) {
      options.ColourMapTable[row][column].minimum = kDefaultRanges[row][column].minimum;
      options.ColourMapTable[row][column].maximum = kDefaultRanges[row][column].maximum;
    }
  }
}

void ResetProjectSettingsRecord(sProjectSettingsRecord& record, int mode) {
  // Narrows the memset to the plain options part. Clearing the whole record would overwrite the
  // internals of its CString members, which are emptied one by one below.
  sProjectOptions& options = record;
  std::memset(&options, 0, sizeof options);  // paths, table and texts to zero bytes
  // Option1 and Option15 belong to the derived record, outside the cleared block, so each needs
  // its own assignment even where the default is 0.
  record.Option1 = 1;
  options.Option2 = 0;
  options.Option3 = 1;
  options.Option4 = 0;
  options.Option5 = 0;
  options.ColourPalette = 1;
  options.Option7 = 1;
  options.Option8 = 0;
  options.Option9 = 0;
  options.Option10 = 2;
  options.Option11 = 24;
  options.Option12 = 0;
  options.Option13 = 0;
  options.SingleColourMap = 1;
  record.Option15 = 0;
  // Has to follow the memset, which would zero the ranges again.
  SetDefaultColourRanges(options);

  record.AlternateRootFolder.Empty();
  record.String2.Empty();
  record.String4.Empty();
  record.FolderMask = DefaultFolderMask(mode);
  record.UserName.Empty();
  std::memset(record.Block16, 0, sizeof record.Block16);
  record.JobNumber.Empty();
  record.CrsWkt.Empty();
}

// Copies by length, so a NUL inside the text does not stop it. With size 4 and the six bytes
// "abcdef", kept is 3 and the field holds "abc" and a NUL.
void CopyFixedText(char* field, int size, const char* text, std::size_t length) {
  // Without this, size 0 would turn size - 1 into a huge unsigned limit and the copy would overrun
  // the field.
  if (size <= 0) return;
  const std::size_t kept = std::min(length, static_cast<std::size_t>(size - 1));
  if (kept > 0) std::memcpy(field, text, kept);
  // kept is at most size - 1, so at least one zero byte is written here.
  std::memset(field + kept, 0, static_cast<std::size_t>(size) - kept);
}
