// Definitions as items of a tree control (systems with their observations,
// objects with their nodes, nodes with their observations): the insertion of
// one definition as an item with its text, image and record, the image
// numbers of the definition kinds, the system tree fill, and the captions by
// which header records are listed. An item carries its record as item data;
// the tree never owns it, so an item is valid only while its list keeps the
// record.
#pragma once

#include <cstddef>

#include "platform/mfc/mfc_string.h"
#include "platform/mfc/tree_ctrl.h"

struct sObsDef;
struct sNodeDef;
struct sObjDef;
struct sSysDef;
class CObsDefList;
class CSysDefList;

// Image offsets of the system tree: systems, then observations.
inline constexpr int kSystemTreeSystemImages = 40;
inline constexpr int kSystemTreeObservationImages = 87;

// The image of an observation type; 0 for a type without one (types 99..113
// give 67..81).
int GetObsTypeImage(int type);
// The image of a node type: 0 → 0, 1 → 3, 2 → 1, 3 and 4 → 2, 5 → 4, else 0.
int GetNodeImage(int type);
// The variant with two flags: 1 → 3; 2 → 6 when marked, else 1; 3 and 4 → 5
// when moving, else 2; 5 → 4; else 0.
int GetNodeTypeImage(int type, int moving, int marked);
// The image of an object type; types 0 and 10 give 7 for object id 1, else 3.
int GetObjectTypeImage(int type, int id);

// Each inserts the definition as the last child of `parent` (TVI_ROOT: top
// level) with its name as text, image + imageOffset as image and selected
// image, and the record as item data. Null for a null record or when the
// tree refuses the parent.
HTREEITEM InsertObservationItem(CTreeCtrl& tree, HTREEITEM parent, const sObsDef* record, int imageOffset);
HTREEITEM InsertNodeItem(CTreeCtrl& tree, HTREEITEM parent, const sNodeDef* node, int imageOffset);
HTREEITEM InsertObjectItem(CTreeCtrl& tree, HTREEITEM parent, const sObjDef* object, int imageOffset);
HTREEITEM InsertSystemItem(CTreeCtrl& tree, HTREEITEM parent, const sSysDef* system, int imageOffset);

// Mode 1: every observation as an item under `parent` (image offset 87);
// returns 0. Mode 0: every system except time synchronisation systems (type
// 18) and, with `hideOffsetSystems`, offset systems (16), as an item (offset
// 40) filled with its observations (offset 87); a system item left without
// children is deleted again; returns 0. Any other mode inserts nothing and
// returns mode - 1. Null lists insert nothing.
int FillSystemTree(int mode, HTREEITEM parent, CTreeCtrl& tree, const CObsDefList* observations,
                   const CSysDefList* systems, int hideOffsetSystems);

// The caption of a header record: the name that its data carry (a text read
// within the `length` bytes of the data block, ending at its first zero byte
// or at the block's end), a fixed text for the bookkeeping records, else the
// record's label (GetHdrRecordLabel with the code). Null data or a text field
// outside the block read as empty.
CString GetHdrRecordCaption(int recordId, const void* data, std::size_t length);
// The same over the id's fixed data size (GetHdrRecordSize): the data block
// of every record of a header list holds at least that many bytes.
CString GetHdrRecordCaption(int recordId, const void* data);
