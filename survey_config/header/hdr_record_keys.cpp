// What the header record ids say about a record's data: its keys, the data
// record id it announces by its layout flag, and the text of that flag.
#include <array>
#include <initializer_list>

#include "survey_config/header/hdr_entry.h"
#include "survey_config/header/hdr_record_ids.h"
#include "survey_config/lists/bounded_bytes.h"

namespace {

// Where a record's keys lie: byte offsets of int32 fields, -1 for none.
// kKey204 marks the second key of id 204: the int32 at 32, plus 1.
constexpr int kNone = -1;
// Has to stay negative and different from kNone, so that it can be mistaken neither for a real
// offset nor for a missing key.
constexpr int kKey204 = -2;

// The defaults matter: an id that no rule names keeps kNone in all three places, and its keys then
// read as -1.
struct KeyLayout {
    int key1 = kNone;
    int key2 = kNone;
    int key3 = kNone;
};

// One layout shared by a group of ids, so that ids with equal key positions are written down once.
struct KeyRule {
    std::initializer_list<int> ids;
    KeyLayout layout;
};

// Each id belongs in one rule; if it stood in two, the later one would overwrite the earlier. Ids
// are used as array indexes without a check, so they must lie from 0 to HDR_ID_COUNT - 1.
const KeyRule kKeyRules[] = {
    {{12, 13, 30, 31, 32, 33, 66, 67, 69, 72, 126, 138, 143, 147, 155, 157, 173, 177, 185, 187, 189, 193, 194, 197,
      207, 213, 214, 229, 256, 268, 269},
     {0, kNone, kNone}},
    {{39, 54, 55, 56, 57, 58, 59, 60, 61, 127, 129, 188, 195, 202, 206, 230, 246, 247, 248, 270}, {0, 4, kNone}},
    {{68, 77, 131, 171, 201, 208, 209, 210, 212, 220, 221, 225, 231, 238, 240, 243, 249, 251, 253, 254, 257, 262, 264,
      265},
     {4, kNone, kNone}},
    {{70, 174, 219, 226, 234, 241, 266}, {4, 8, kNone}},
    {{65}, {4, 44, kNone}},
    {{71}, {0, 16, kNone}},
    {{73, 128, 205}, {0, 4, 8}},
    {{78}, {8, 12, kNone}},
    {{134}, {0, 8, kNone}},
    {{166, 167, 168, 169, 267}, {40, kNone, kNone}},
    {{200}, {4, 20, kNone}},
    {{204}, {0, kKey204, kNone}},
    {{217, 228}, {8, kNone, kNone}},
    {{244, 245}, {16, 8, kNone}},
    {{258}, {8, 12, 16}},
    {{260}, {4, 8, 12}},
};

// The key layout of every id, built once from the rules above.
const std::array<KeyLayout, HDR_ID_COUNT>& KeyLayouts()
{
    // A local static is filled on the first call and by one thread only; later calls just return
    // the finished table.
    static const std::array<KeyLayout, HDR_ID_COUNT> layouts = [] {
        std::array<KeyLayout, HDR_ID_COUNT> table{};
        for (const KeyRule& rule : kKeyRules) {
            for (int id : rule.ids) {
                table[static_cast<std::size_t>(id)] = rule.layout;
            }
        }
        return table;
    }();
    return layouts;
}

int ReadKeyAt(const Zav::BoundedBytes& data, int offset)
{
    // Both markers are negative and must be dealt with before the cast to size_t below, which
    // would turn them into huge offsets.
    if (offset == kNone) {
        return -1;
    }
    if (offset == kKey204) {
        std::int32_t value = 0;
        // A stored 3 gives key 4. The failed read is handled apart, because adding 1 to a default
        // of -1 would yield 0, which looks like a real key.
        return data.Read(32, value) ? value + 1 : -1;
    }
    // A record too short for the field gives -1, the same result as having no such key.
    return data.ReadOr<std::int32_t>(static_cast<std::size_t>(offset), -1);
}

void Store(int* out, int value)
{
    // Callers pass null for keys they don't need.
    if (out != nullptr) {
        *out = value;
    }
}

// Whether a record of `id` carries its layout flag at data byte 0.
bool HasLayoutFlag(int id)
{
    // Every id whose result in GetDataRecordIdForLayout depends on the flag has to be listed here;
    // otherwise GetDataRecordId would pass 0 for it and pick the old layout.
    switch (id) {
    case 65: case 68: case 219: case 220: case 221: case 226: case 238: case 240:
    case 243: case 254: case 257: case 258: case 260: case 262: case 265:
        return true;
    default:
        return false;
    }
}

// The text of a layout flag, or null for ids without texts.
const char* LayoutText(int id, int value)
{
    // Zero and negative values count as old, 1 and above as new. Ids 65, 245 and 258 draw the line
    // elsewhere and test the value themselves.
    const bool old = value < 1;
    switch (id) {
    case 219: return old ? "E14n0" : "E1475";
    case 260: return old ? "E16n0" : "E1682";
    case 226: return old ? "E17n0" : "E1775";
    case 65: return value == 60 ? "E8800" : "E52nn";
    case 244: return old ? "Initial" : "Suffix";
    // Zero is "Suffix" here, whereas for 244 just above it is "Initial".
    case 245: return value < 0 ? "Initial" : "Suffix";
    // The three cases split at the same values as the data record ids 98, 165 and 259 in
    // GetDataRecordIdForLayout; keep both in step.
    case 258: return value < 0 ? "E620n" : (value == 0 ? "E62nn" : "E6282");
    case 220: return old ? "E8500" : "E8575";
    case 254: return old ? "E8601" : "E8602";
    case 221: return old ? "E9101" : "E9175";
    case 207: return old ? "Initial" : "Current";
    case 264: return "Initial";
    case 238: return old ? "E9000" : "E9001";
    case 240: case 243: return "E9001";
    case 257: case 265: return old ? "Q9004 E9001" : "Q9005 E9001";
    case 262: return "E9900";
    case 242: return old ? "Old" : "Current";
    default: return nullptr;
    }
}

} // namespace

void GetHdrRecordKeys(int id, const void* data, int length, int* key1, int* key2, int* key3)
{
    KeyLayout layout;
    // An id outside the table keeps the default layout, so all requested keys come out as -1.
    if (id >= 0 && id < HDR_ID_COUNT) {
        layout = KeyLayouts()[static_cast<std::size_t>(id)];
    }
    // A negative length would become an enormous size_t and defeat the bounds, so it is treated as
    // empty. With 12 bytes of a 258 record, key1 at offset 8 can still be read, while key2 at 12
    // and key3 at 16 give -1.
    const Zav::BoundedBytes bytes(data, length > 0 ? static_cast<std::size_t>(length) : 0);
    Store(key1, ReadKeyAt(bytes, layout.key1));
    Store(key2, ReadKeyAt(bytes, layout.key2));
    Store(key3, ReadKeyAt(bytes, layout.key3));
}

void GetHdrRecordKeys(int id, const void* data, int* key1, int* key2, int* key3)
{
    // The length comes from the id and not from the data, so the caller's buffer must really hold
    // GetHdrRecordSize(id) bytes. Use the overload with a length for shorter data.
    GetHdrRecordKeys(id, data, GetHdrRecordSize(id), key1, key2, key3);
}

int GetDataRecordId(const sHdrEntry* entry)
{
    if (entry == nullptr) {
        return 0;
    }
    int flag = 0;
    // Byte 0 is read as a flag only for ids that carry one; in other records it is ordinary data.
    // For a 219 record, flag 1 leads to 222, and flag 0 or missing data to 85.
    if (HasLayoutFlag(entry->RecId)) {
        flag = entry->DataView().ReadOr<std::int32_t>(0, 0);
    }
    return GetDataRecordIdForLayout(entry->RecId, flag);
}

int GetDataRecordIdForLayout(int id, int flag)
{
    // Same boundary as in LayoutText. Several header ids share a data id, for example 240, 243 and
    // 265 all give 239, so the mapping can't be turned round. A result of 0 means no data record.
    const bool old = flag < 1;
    switch (id) {
    case 34: case 183: case 190: return 85;
    case 40: case 196: case 218: return 87;
    case 65: return flag == 60 ? 152 : 94;
    case 73: return 98;
    case 125: return 83;
    case 126: return 104;
    case 128: return 86;
    case 129: return 96;
    case 131: return 115;
    case 132: return 116;
    case 133: return 117;
    case 134: return 102;
    case 143: return 146;
    case 144: case 191: return 145;
    case 147: return 148;
    case 149: return 150;
    case 151: return 232;
    case 155: return 156;
    case 157: return 158;
    case 170: case 192: return 172;
    case 173: return 175;
    case 177: return 178;
    case 185: return 186;
    case 205: return 165;
    case 207: return 211;
    case 215: return 216;
    case 219: return old ? 85 : 222;
    case 220: return old ? 145 : 223;
    case 221: return old ? 172 : 224;
    case 226: return old ? 87 : 227;
    case 234: return 235;
    case 238: return old ? 158 : 239;
    case 240: case 243: case 257: case 265: return 239;
    case 241: return 242;
    case 249: return 250;
    case 251: return 252;
    case 254: return old ? 178 : 255;
    case 258: return flag < 0 ? 98 : (flag == 0 ? 165 : 259);
    case 260: return old ? 86 : 261;
    case 262: return 263;
    default: return 0;
    }
}

void GetHdrLayoutText(CString& out, int id, int value, int mode)
{
    // For id 219 and value 1, mode 1 gives "1 (E1475)", mode -1 gives "E1475 (1)" and other modes
    // give "E1475". An id without texts shows the bare number in every mode.
    const char* text = LayoutText(id, value);
    if (text == nullptr) {
        out.Format("%d", value);
    } else if (mode == 1) {
        out.Format("%d (%s)", value, text);
    } else if (mode == -1) {
        out.Format("%s (%d)", text, value);
    } else {
        out = text;
    }
}
