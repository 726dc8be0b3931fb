// Image tables of the definition kinds, the insertion of definitions as tree
// items, the system tree fill and the header-record captions.
#include "survey_config/types/tree_items.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

#include "survey_config/header/hdr_record_ids.h"
#include "survey_config/lists/bounded_bytes.h"
#include "survey_config/lists/obj_def.h"
#include "survey_config/lists/obs_def.h"
#include "survey_config/lists/obs_def_list.h"
#include "survey_config/lists/sys_def.h"
#include "survey_config/lists/sys_def_list.h"
#include "survey_config/types/enumeration_texts.h"

namespace {

// Observation types with the image each shows; the types 99..113 follow as
// images 67..81.
struct ObsImage {
    // One row ties an image to the types that share it. GetObsTypeImage scans the rows from the
    // top and takes the first match, so a type belongs in one row only.
    int Image;
    // Five slots are the limit. The row of image 8 uses all of them and has no closing 0, which
    // works because the scan stops at the array's end. Slots left out of an initializer are filled
    // with 0.
    std::array<int, 5> Types;  // 0 ends the list (no observation type is 0)
};
// The images run without a gap from 1 to 66, and the series continues at 67. A type in neither
// place, such as 14, gets image 0.
constexpr ObsImage kObsImages[] = {
    {1, {1}},       {2, {2, 3}},    {3, {4, 5}},   {4, {6}},       {5, {7}},     {6, {8}},
    {7, {9}},       {8, {10, 11, 12, 13, 57}},     {9, {20, 21, 22, 23}},        {10, {49}},
    {11, {33}},     {12, {30}},     {13, {31}},    {14, {32}},     {15, {37}},   {16, {38}},
    {17, {39}},     {18, {40, 48}}, {19, {46, 92}}, {20, {47, 93}}, {21, {94}},  {22, {43}},
    {23, {44}},     {24, {45}},     {25, {50}},    {26, {52}},     {27, {51}},   {28, {53, 75}},
    {29, {34}},     {30, {55}},     {31, {59}},    {32, {58}},     {33, {56}},   {34, {60}},
    {35, {61}},     {36, {54}},     {37, {62}},    {38, {64}},     {39, {65}},   {40, {66, 67}},
    {41, {68}},     {42, {69}},     {43, {95}},    {44, {70}},     {45, {71}},   {46, {72}},
    {47, {73}},     {48, {74, 98}}, {49, {77}},    {50, {78}},     {51, {79}},   {52, {36}},
    {53, {80}},     {54, {81}},     {55, {82}},    {56, {83}},     {57, {84}},   {58, {85}},
    {59, {76}},     {60, {86}},     {61, {87}},    {62, {88}},     {63, {63, 90}}, {64, {91}},
    {65, {96}},     {66, {97}},
};
// The series is computed instead of listed: type 99 gives 67 + 0 = 67, type 105 gives 67 + 6 = 73
// and type 113 gives 67 + 14 = 81.
constexpr int kFirstSeriesType = 99;
constexpr int kLastSeriesType = 113;
constexpr int kFirstSeriesImage = 67;

constexpr int kSysTypeTimeSync = 18;

// A caption rule: the text at an offset of the data, or a fixed text.
struct CaptionRule {
    // GetHdrRecordCaption stops at the first rule with the record's id, so the order of the rules
    // is free but an id must not occur twice.
    int Id;
    // A byte offset from the start of the record's data. It is converted to size_t when used, so
    // -1 is only valid together with a Fixed text, which is tested first.
    int TextOffset;     // -1: use Fixed
    const char* Fixed;
};
// Ids 249 and 251 have no rule because their captions are formatted from a number. Other ids
// missing here fall back to the record's label.
constexpr CaptionRule kCaptionRules[] = {
    {39, 8, nullptr},   {58, 8, nullptr},   {65, 8, nullptr},   {72, 8, nullptr},   {200, 8, nullptr},
    {201, 8, nullptr},  {56, 12, nullptr},  {66, 12, nullptr},  {128, 12, nullptr}, {69, 4, nullptr},
    {204, 4, nullptr},  {71, 39, nullptr},  {73, 28, nullptr},  {77, 27, nullptr},  {193, 100, nullptr},
    {205, 616, nullptr}, {219, 32, nullptr}, {220, 16, nullptr}, {260, 16, nullptr}, {221, 20, nullptr},
    {244, 20, nullptr}, {245, 20, nullptr}, {226, 72, nullptr}, {258, 632, nullptr},
    {126, -1, "--- Cycle Record"},
    {149, -1, "--- Heartbeat"},
    {151, -1, "--- Version Info"},
    {159, -1, "--- Last Used ID's"},
    {161, -1, "--- Last Used ID's (extension)"},
    {271, -1, "--- Last Used ID's (extension 2)"},
    {215, -1, "--- Fix Info"},
    {241, -1, "--- PPS"},
    {195, -1, "-"},
    {202, -1, "-"},
};

// Shared end of the four insert functions. The item data is the record's address, not a copy, and
// the cast drops const, so code that reads it back should treat the record as read-only. TVI_LAST
// keeps the items in the order of the calls.
HTREEITEM InsertWithData(CTreeCtrl& tree, HTREEITEM parent, const CString& text, int image, const void* record)
{
    return tree.InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM, text.GetString(), image, image,
                           0, 0, reinterpret_cast<LPARAM>(record), parent, TVI_LAST);
}

} // namespace

int GetObsTypeImage(int type)
{
    if (type >= kFirstSeriesType && type <= kLastSeriesType) {
        return kFirstSeriesImage + (type - kFirstSeriesType);
    }
    if (type <= 0) {
        // Type 0 has to leave here: unused slots of Types hold 0, so the scan would match it in
        // the first row and return image 1.
        return 0;
    }
    for (const ObsImage& row : kObsImages) {
        for (int t : row.Types) {
            if (t == type) {
                return row.Image;
            }
        }
    }
    return 0;
}

// Gives the same images as GetNodeTypeImage with both flags 0, so a change to one mapping usually
// belongs in the other too.
int GetNodeImage(int type)
{
    switch (type) {
    case 1: return 3;
    case 2: return 1;
    case 3: case 4: return 2;
    case 5: return 4;
    default: return 0;
    }
}

// Each flag acts on its own types: `marked` changes type 2 only and `moving` types 3 and 4 only.
// Type 1 gives 3 whatever the flags are.
int GetNodeTypeImage(int type, int moving, int marked)
{
    switch (type) {
    case 1: return 3;
    case 2: return marked ? 6 : 1;
    case 3: case 4: return moving ? 5 : 2;
    case 5: return 4;
    default: return 0;
    }
}

// The id matters for types 0 and 10 only; the other types ignore it.
int GetObjectTypeImage(int type, int id)
{
    switch (type) {
    case 0: case 10: return id == 1 ? 7 : 3;
    case 1: return 4;
    case 2: return 5;
    case 3: return 6;
    case 11: return 10;
    case 12: return 8;
    case 13: return 11;
    case 14: return 9;
    case 15: return 14;
    case 20: return 12;
    case 21: return 13;
    case 101: return 1;
    case 102: return 2;
    default: return 0;
    }
}

HTREEITEM InsertObservationItem(CTreeCtrl& tree, HTREEITEM parent, const sObsDef* record, int imageOffset)
{
    if (record == nullptr) {
        return nullptr;
    }
    // The offset moves the image to the observation block of the tree's image list: type 1 with
    // offset 87 shows image 88. A type without an image shows the block's first image, 87.
    return InsertWithData(tree, parent, GetDefinitionName(record), GetObsTypeImage(record->Type) + imageOffset,
                          record);
}

HTREEITEM InsertNodeItem(CTreeCtrl& tree, HTREEITEM parent, const sNodeDef* node, int imageOffset)
{
    if (node == nullptr) {
        return nullptr;
    }
    return InsertWithData(tree, parent, GetDefinitionName(node), GetNodeImage(node->Type) + imageOffset, node);
}

HTREEITEM InsertObjectItem(CTreeCtrl& tree, HTREEITEM parent, const sObjDef* object, int imageOffset)
{
    if (object == nullptr) {
        return nullptr;
    }
    return InsertWithData(tree, parent, GetDefinitionName(object),
                          GetObjectTypeImage(object->Type, object->Id) + imageOffset, object);
}

HTREEITEM InsertSystemItem(CTreeCtrl& tree, HTREEITEM parent, const sSysDef* system, int imageOffset)
{
    if (system == nullptr) {
        return nullptr;
    }
    // Systems have no image table; the type is itself the index in the block, so type 5 with
    // offset 40 shows image 45.
    return InsertWithData(tree, parent, GetDefinitionName(system), system->Type + imageOffset, system);
}

int FillSystemTree(int mode, HTREEITEM parent, CTreeCtrl& tree, const CObsDefList* observations,
                   const CSysDefList* systems, int hideOffsetSystems)
{
    if (mode == 1) {
        if (observations != nullptr) {
            // GetNextRecord moves the position on, which is why the loop header has no step of its
            // own.
            for (POSITION position = observations->GetHeadPosition(); position != nullptr;) {
                InsertObservationItem(tree, parent, observations->GetNextRecord(position),
                                      kSystemTreeObservationImages);
            }
        }
        return 0;
    }
    // Mode 1 has returned above, so mode 2 returns 1 and mode -1 returns -2, with the tree
    // untouched.
    if (mode != 0) {
        return mode - 1;
    }
    if (systems == nullptr) {
        return 0;
    }
    for (POSITION position = systems->GetHeadPosition(); position != nullptr;) {
        const sSysDef* system = systems->GetNextRecord(position);
        // Skipped before the insertion, so the observations of such a system do not appear in the
        // tree either.
        if (system->Type == kSysTypeTimeSync || (system->Type == kSysTypeOffset && hideOffsetSystems)) {
            continue;
        }
        // The system goes in before it is known whether it has observations, because they need its
        // item as their parent.
        HTREEITEM item = InsertSystemItem(tree, parent, system, kSystemTreeSystemImages);
        if (item == nullptr) {
            continue;
        }
        if (observations != nullptr) {
            observations->FillTreeAllOfSystem(tree, item, system->Id, kSystemTreeObservationImages);
        }
        // The check comes after the fill, since a new item has no children yet. With a null
        // observation list nothing is filled in, so each system item is removed again and the tree
        // gains nothing.
        if (!tree.ItemHasChildren(item)) {
            tree.DeleteItem(item);
        }
    }
    return 0;
}

CString GetHdrRecordCaption(int recordId, const void* data, std::size_t length)
{
    for (const CaptionRule& rule : kCaptionRules) {
        if (rule.Id != recordId) {
            continue;
        }
        if (rule.Fixed != nullptr) {
            return CString(rule.Fixed);
        }
        // The text may extend to the end of the block, so `length` must be the real size of the
        // data. For id 39 the text starts at byte 8.
        const Zav::BoundedBytes view(data, length);
        const std::size_t offset = static_cast<std::size_t>(rule.TextOffset);
        return CString(view.ReadText(offset, view.Available(offset)).c_str());
    }
    // Both kinds hold a 32-bit number at byte 4, with 0 as the fallback value. The number 12 gives
    // "PPS timetag 12" for id 249 and "PPS pulse 12" for id 251.
    if (recordId == 249 || recordId == 251) {
        const Zav::BoundedBytes view(data, length);
        const std::int32_t number = view.ReadOr<std::int32_t>(4, 0);
        CString caption;
        caption.Format(recordId == 249 ? "PPS timetag %d" : "PPS pulse %d", number);
        return caption;
    }
    CString label;
    GetHdrRecordLabel(label, recordId, true);
    return label;
}

CString GetHdrRecordCaption(int recordId, const void* data)
{
    const int size = GetHdrRecordSize(recordId);
    // A size that is not positive becomes length 0; cast directly, a negative int would turn into
    // a huge size_t. Fixed captions do not depend on the length.
    return GetHdrRecordCaption(recordId, data, size > 0 ? static_cast<std::size_t>(size) : 0);
}
