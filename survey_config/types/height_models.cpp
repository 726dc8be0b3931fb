// Height-model codes and the vertical references of chart-datum and GNSS
// header records: packing, initialising, normalising user model file names
// (a geoid ".pro" file is used as a ".vkdvom" file) and comparing.
#include "survey_config/types/height_models.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "foundation/text/string_edit.h"

namespace {

// Turns pairs of geoid and offset-model codes into one int and back, and keeps vertical reference
// records in a single normal form. The chart-datum functions do their work by applying the
// vertical reference functions to First and Second. Copying ends in normalisation, while comparing
// does not normalise, so records filled by other means should be normalised before they are
// compared. No state is kept between calls; each function works on its arguments alone.
constexpr std::size_t kFileField = 261;

// The zero-terminated text of a 261-byte name field (all of it without a NUL).
std::string FieldText(const char* field) { return std::string(field, strnlen(field, kFileField)); }

// Replaces a ".pro" ending (any case) by ".vkdvom" and writes the name back
// cut to 260 characters and terminated; a name without that ending stays.
void RenameProFile(char* field)
{
    std::string name = FieldText(field);
    // The new ending is three characters longer than the old one, so a name of up to 257
    // characters still fits whole after the change.
    if (!str_replace_suffix_nocase(name, ".pro", ".vkdvom")) {
        return;
    }
    const std::size_t length = std::min<std::size_t>(name.size(), kModelFileMaxLength);
    // Clearing the whole field first supplies the terminator and removes leftovers of the old
    // name. The text survives this because name is a separate copy.
    std::memset(field, 0, kFileField);
    std::memcpy(field, name.data(), length);
}

void ClearField(char* field) { std::memset(field, 0, kFileField); }

} // namespace

bool IsReservedHeightModelCode(int code)
{
    return code == 0 || code == 1 || code == kGeoidFileCode || code == kVomNone || code == kVomFileCode;
}
bool IsGeoidFileCode(int code) { return code == kGeoidFileCode; }
bool IsVomFileCode(int code) { return code == kVomFileCode; }
// The range takes in 900, so the user file code passes as well; a caller that must tell the two
// apart also has to ask IsGeoidFileCode. IsPredefinedVomCode does the same with 1900.
bool IsPredefinedGeoidCode(int code) { return code >= 2 && code <= 998; }
bool IsPredefinedVomCode(int code) { return code >= 1001 && code <= 1998; }

int GetGeoidCode(int value) { return value <= 0 ? value : (value & 0xFFFF); }

int GetVomCode(int value)
{
    // Three kinds of value are told apart by size: up to 999 a plain geoid code or none, 1000 to
    // 1999 a plain offset-model code, above that a packed pair. PackVomCode yields at least
    // 65536000 for codes up to 32767, so such a pair cannot be taken for a plain code.
    if (value <= 999) {
        return kVomNone;
    }
    if (value <= 1999) {
        return value;
    }
    return (value >> 16) & 0xFFFF;
}

int GetHeightModelCode(int value) { return value; }

int PackVomCode(int vom)
{
    // Done on unsigned bits: codes up to 0xFFFF fill the upper half whole.
    const std::uint32_t code = static_cast<std::uint32_t>(vom > kVomNone ? vom : kVomNone);
    return static_cast<int>(code << 16);
}

int PackHeightModelCodes(int geoid, int vom)
{
    // A geoid code of 0 or below is returned bare, and GetGeoidCode hands such values back
    // unchanged. Packing 0 with 1900 gives 0, which reads back as geoid 0 and offset model 1000.
    if (geoid <= 0) {
        return geoid;
    }
    // Geoid 900 with offset model 1900 gives 1900 * 65536 + 900 = 124519300; GetGeoidCode takes
    // 900 from the lower half and GetVomCode 1900 from the upper.
    return PackVomCode(vom) | (geoid & 0xFFFF);
}

int InitVerticalReference(sVerticalReference* ref, int number)
{
    if (ref == nullptr) {
        return -1;
    }
    auto* bytes = reinterpret_cast<unsigned char*>(ref);
    // The two clears leave out bytes 0 to 11 and 276 to 283, which hold the numbers and codes
    // assigned below, so no byte keeps its former content.
    std::memset(bytes + 12, 0, 276 - 12);
    std::memset(bytes + 284, 0, sizeof(sVerticalReference) - 284);
    const int positive = std::max(number, 0);
    ref->Number = number;
    ref->GeoidNumber = positive;
    ref->GeoidCode = kGeoidNone;
    ref->VomNumber = positive;
    ref->VomCode = kVomNone;
    return positive;
}

void NormalizeVerticalReference(sVerticalReference* ref)
{
    if (ref == nullptr) {
        return;
    }
    if (ref->GeoidCode == kGeoidNone) {
        ClearField(ref->GeoidFile);
    } else if (ref->GeoidCode == kGeoidFileCode) {
        RenameProFile(ref->GeoidFile);
    }
    // The offset-model code must be mapped before its file name is looked at: an unmapped 0 would
    // leave an old name standing, and an unmapped 900 would skip the change of ending.
    if (ref->VomCode == 0) {
        ref->VomCode = kVomNone;
    } else if (ref->VomCode == kGeoidFileCode) {
        ref->VomCode = kVomFileCode;
    }
    if (ref->VomCode == kVomNone) {
        ClearField(ref->VomFile);
    } else if (ref->VomCode == kVomFileCode) {
        RenameProFile(ref->VomFile);
    }
}

sVerticalReference* CopyVerticalReference(sVerticalReference* target, const sVerticalReference* source)
{
    // A null source gives back the target pointer with its content untouched, so a non-null result
    // does not prove that a copy was made.
    if (target == nullptr || source == nullptr) {
        return target;
    }
    std::memmove(target, source, sizeof(sVerticalReference));
    NormalizeVerticalReference(target);
    return target;
}

bool SameVerticalReference(const sVerticalReference* a, const sVerticalReference* b)
{
    if (a == nullptr || b == nullptr) {
        return false;
    }
    if (a->GeoidCode != b->GeoidCode) {
        return false;
    }
    // File names count only under the user file code, and case matters. Bytes after the terminator
    // are ignored, so leftovers there do not make two references differ.
    if (a->GeoidCode == kGeoidFileCode && FieldText(a->GeoidFile) != FieldText(b->GeoidFile)) {
        return false;
    }
    if (a->VomCode != b->VomCode) {
        return false;
    }
    if (a->VomCode == kVomFileCode && FieldText(a->VomFile) != FieldText(b->VomFile)) {
        return false;
    }
    // A NaN in either value makes this comparison false, so such a reference does not even equal
    // itself.
    return std::fabs(a->FirstValue - b->FirstValue) <= 0.001;
}

int InitChartDatumRecord(sChartDatumRecord* rec, int number)
{
    if (rec == nullptr) {
        return -1;
    }
    std::memset(static_cast<void*>(rec), 0, sizeof *rec);
    rec->Field8 = -999;
    InitVerticalReference(&rec->First, number);
    return InitVerticalReference(&rec->Second, number);
}

void NormalizeChartDatumRecord(sChartDatumRecord* rec)
{
    if (rec == nullptr) {
        return;
    }
    NormalizeVerticalReference(&rec->First);
    NormalizeVerticalReference(&rec->Second);
}

sChartDatumRecord* CopyChartDatumRecord(sChartDatumRecord* target, const sChartDatumRecord* source)
{
    if (target == nullptr || source == nullptr) {
        return target;
    }
    std::memmove(static_cast<void*>(target), source, sizeof(sChartDatumRecord));
    NormalizeChartDatumRecord(target);
    return target;
}

bool SameChartDatumRecord(sChartDatumRecord a, sChartDatumRecord b)
{
    // Field4, Field8, Field12 and the fields from byte 1168 on take no part, so records that
    // differ only there count as the same.
    return a.Key == b.Key && SameVerticalReference(&a.First, &b.First) &&
           SameVerticalReference(&a.Second, &b.Second);
}
