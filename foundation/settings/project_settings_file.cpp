// Reading and writing the project settings file, item by item in file order,
// with the version gate before anything is read and the range checks after
// the whole record has arrived.
#include "foundation/settings/project_settings_file.h"

#include <array>
#include <cstring>
#include <vector>

namespace {

// Offsets of the fields inside one 288-byte table entry of the file.
constexpr std::size_t kKindOffset = 0;
constexpr std::size_t kReserved1Offset = 4;
constexpr std::size_t kMinimumOffset = 8;
constexpr std::size_t kMaximumOffset = 16;
constexpr std::size_t kPathOffset = 24;
constexpr std::size_t kReserved2Offset = 284;

constexpr int kOptionCount = 14;  // Option1 to SingleColourMap, items 8 to 21

// The integer options in file order (pointers to int or to const int).
template <typename Record>
auto OptionsInFileOrder(Record& r) {
  return std::array<decltype(&r.Option1), kOptionCount>{&r.Option1, &r.Option2, &r.Option3, &r.Option4, &r.Option5, &r.ColourPalette, &r.Option7,
          &r.Option8, &r.Option9, &r.Option10, &r.Option11, &r.Option12, &r.Option13, &r.SingleColourMap};
}

bool InRange(int value, int low, int high) { return value >= low && value <= high; }

// The range checks, in the order the readers of the format make them.
bool OptionsInRange(const sProjectSettingsRecord& r) {
  return InRange(r.Option1, 0, 1) && InRange(r.Option2, 0, 1) && InRange(r.Option3, 0, 1) &&
         InRange(r.SingleColourMap, 0, 1) && InRange(r.ColourPalette, 0, 3) && InRange(r.Option9, 0, 3) &&
         InRange(r.Option4, 0, 3) && InRange(r.Option5, -1, 14) && InRange(r.Option7, 0, 1) &&
         InRange(r.Option8, 0, 1) && InRange(r.Option10, 0, 12) && InRange(r.Option12, 0, 2) &&
         InRange(r.Option13, -12, 14);
}

int ReadInt(CArchive& ar) {
  LONG value = 0;
  ar >> value;
  return value;
}

// A fixed text field of the file: all of its bytes or endOfFile; always
// NUL-terminated afterwards, whatever the file held.
void ReadFixedText(CArchive& ar, char* field, std::size_t size) {
  ar.EnsureRead(field, static_cast<UINT>(size));
  field[size - 1] = '\0';
}

void DecodeTable(const BYTE* bytes, sProjectOptions& options) {
  for (int index = 0; index < kColourMapEntryCount; ++index) {
    const BYTE* in = bytes + static_cast<std::size_t>(index) * kColourMapEntrySize;
    sColourMapEntry& entry = options.ColourMapTable[index / kColourMapColumns][index % kColourMapColumns];
    std::memcpy(&entry.kind, in + kKindOffset, sizeof entry.kind);
    std::memcpy(&entry.reserved1, in + kReserved1Offset, sizeof entry.reserved1);
    std::memcpy(&entry.minimum, in + kMinimumOffset, sizeof entry.minimum);
    std::memcpy(&entry.maximum, in + kMaximumOffset, sizeof entry.maximum);
    std::memcpy(entry.path, in + kPathOffset, sizeof entry.path);
    entry.path[sizeof entry.path - 1] = '\0';
    std::memcpy(&entry.reserved2, in + kReserved2Offset, sizeof entry.reserved2);
  }
}

void EncodeTable(const sProjectOptions& options, BYTE* bytes) {
  for (int index = 0; index < kColourMapEntryCount; ++index) {
    BYTE* out = bytes + static_cast<std::size_t>(index) * kColourMapEntrySize;
    const sColourMapEntry& entry = options.ColourMapTable[index / kColourMapColumns][index % kColourMapColumns];
    std::memcpy(out + kKindOffset, &entry.kind, sizeof entry.kind);
    std::memcpy(out + kReserved1Offset, &entry.reserved1, sizeof entry.reserved1);
    std::memcpy(out + kMinimumOffset, &entry.minimum, sizeof entry.minimum);
    std::memcpy(out + kMaximumOffset, &entry.maximum, sizeof entry.maximum);
    std::memcpy(out + kPathOffset, entry.path, sizeof entry.path);
    std::memcpy(out + kReserved2Offset, &entry.reserved2, sizeof entry.reserved2);
  }
}

}  // namespace

void ThrowProjectSettingsFileError(CArchive& ar, int cause) {
  CString name;
  if (ar.GetFile() != nullptr) name = ar.GetFile()->GetFileName();
  CString text;
  text.Format("File %s", name.GetString());
  AfxThrowArchiveException(cause, text);
}

bool ReadProjectSettingsRecord(CArchive& ar, sProjectSettingsRecord& record) {
  BYTE version = 0;
  ar >> version;
  if (version < kOldestProjectSettingsFileVersion || version > kProjectSettingsFileVersion) {
    ThrowProjectSettingsFileError(ar, CArchiveException::badSchema);
  }

  CString reserved;
  ar >> record.AlternateRootFolder >> record.String2 >> reserved >> record.String4;
  ar >> record.FolderMask;
  ar >> record.UserName;

  // ColourPalette selects a palette by index, so a value outside 0 to 3 must
  // never reach the field; every other option is kept as the file gives it.
  const int keptPalette = record.ColourPalette;
  for (int* option : OptionsInFileOrder(record)) *option = ReadInt(ar);
  const bool inRange = OptionsInRange(record);
  if (!InRange(record.ColourPalette, 0, 3)) record.ColourPalette = keptPalette;

  ReadFixedText(ar, record.ColourMapFolder, sizeof record.ColourMapFolder);
  ReadFixedText(ar, record.CommonColourMap, sizeof record.CommonColourMap);
  ReadFixedText(ar, record.ThirdPath, sizeof record.ThirdPath);
  std::vector<BYTE> table(kColourMapTableSize);
  ar.EnsureRead(table.data(), static_cast<UINT>(table.size()));
  DecodeTable(table.data(), record);
  ReadFixedText(ar, record.SurveyType, sizeof record.SurveyType);
  ReadFixedText(ar, record.Description, sizeof record.Description);

  record.Option15 = 0;
  if (version >= 9) record.Option15 = ReadInt(ar);
  std::memset(record.Block16, 0, sizeof record.Block16);
  if (version >= 10) ar.EnsureRead(record.Block16, sizeof record.Block16);
  record.JobNumber.Empty();
  if (version >= 11) ar >> record.JobNumber;
  return inRange;
}

void WriteProjectSettingsRecord(CArchive& ar, const sProjectSettingsRecord& record) {
  ar << kProjectSettingsFileVersion;
  ar << record.AlternateRootFolder << record.String2 << CString() << record.String4;
  ar << record.FolderMask;
  ar << record.UserName;
  for (const int* option : OptionsInFileOrder(record)) ar << static_cast<LONG>(*option);
  ar.Write(record.ColourMapFolder, sizeof record.ColourMapFolder);
  ar.Write(record.CommonColourMap, sizeof record.CommonColourMap);
  ar.Write(record.ThirdPath, sizeof record.ThirdPath);
  std::vector<BYTE> table(kColourMapTableSize);
  EncodeTable(record, table.data());
  ar.Write(table.data(), static_cast<UINT>(table.size()));
  ar.Write(record.SurveyType, sizeof record.SurveyType);
  ar.Write(record.Description, sizeof record.Description);
  ar << static_cast<LONG>(record.Option15);
  ar.Write(record.Block16, sizeof record.Block16);
  ar << record.JobNumber;
}
