// CObjDefList: the survey's object definitions, a member of the definition
// list family on sObjDef (id at byte 8, block 5). Each stored record of block
// 5 names its own size and version, so records of four generations may be
// read; the stand-alone ConvertStoredObject converters turn single stored
// records of five layouts into a current record and a tide record. The list
// finds the main object, objects of nodes and systems, linked objects, and
// keeps indices and shared settings consistent.
#pragma once

#include <cstddef>

#include "platform/mfc/array.h"
#include "survey_config/lists/definition_list.h"
#include "survey_config/lists/obj_def.h"
#include "survey_config/tides/tide_def.h"

class CAdjDefList;
class CHdrList;
namespace Zav::Tides {
class CTideModel;
}
class CNodeDefList;
class CObsDefList;
struct sNodeDef;
struct sSysDef;

class CObjDefList : public CDefinitionList<CObjDefList, sObjDef, 8, eBlockObject> {
public:
    CObjDefList() = default;
    explicit CObjDefList(const CObjDefList* other) : CDefinitionList(other) {}

    // ---- Block file ----------------------------------------------------------
    // The file at a block head, whatever its id. With `prefixed`, each stored
    // record's 8-byte prefix {size, version, sub-version, 2 bytes} selects its
    // layout: (5, 384), (4, 1424) and (3, 29432) are taken; anything else (and
    // every record without `prefixed`) is the 29296-byte layout. A sub-version
    // other than 0 with version 4 or 5, or a short read, gives 0; records read
    // before stay. Each record gets size 384, version 5 and the type default.
    int ReadBlock(CFile& file, int prefixed = 1);
    // Hooks of the family: defaults of a new record, size and version before a
    // block write, the stored layouts.
    void InitRecord(sObjDef& record) const;
    void PrepareForBlock(sObjDef& record);
    eStoredRecord ReadStoredRecord(CFile& file, int blockId, ULONGLONG dataEnd, sObjDef& record);

    // ---- Lookups (first match in list order) ----------------------------------
    // The first vessel (type 0 or 10) with id 1, else the first vessel, else
    // the first object; null for an empty list.
    sObjDef* GetMainObject() const;
    sObjDef* FindPipeBundle() const;
    // Null for index < 0.
    sObjDef* FindByIndex(int index) const;
    // INT32_MIN for an empty list.
    int GetMaxIndex() const;
    // The smallest index other than -1; -1 when none.
    int GetMinIndex() const;
    int CountOfType(int type) const;
    // 0 for nodeId < 0.
    int HasReferenceNode(int nodeId) const;
    // Null when the node list is null or empty or the object absent.
    sNodeDef* GetReferenceNode(int objectId, const CNodeDefList* nodes) const;
    // -1 for id <= 0 or none.
    int GetReferenceNodeId(int objectId) const;
    int GetObjectType(int objectId) const;
    // The object named by the node's object id; null for nodeId <= 0.
    sObjDef* FindObjectOfNode(int nodeId, const CNodeDefList* nodes) const;
    // Over the system's observations in order: the first whose first node is
    // not -1, exists and is not fixed (types 1, 2, 5): its node's object.
    sObjDef* FindObjectOfSystem(int systemId, const CObsDefList* observations, const CNodeDefList* nodes) const;
    sObjDef* FindObjectOfSystemDef(const sSysDef* system, const CObsDefList* observations,
                                   const CNodeDefList* nodes) const;
    // See the family notes: 0 for an empty list, when objectId is in the list
    // or a second id above 0 is not; else the first observing node's id, -1
    // when none.
    int FindObservingNode(int objectId, int secondObjectId, const CNodeDefList* nodes,
                          const CObsDefList* observations) const;
    // Distinct objects at the other end of "Node Link" records (230) with one
    // end on the object; 0 for a list of one object or none.
    int CountLinkedObjects(int objectId, const CNodeDefList* nodes, const CHdrList* header) const;
    // `out` emptied unless append; copies of the objects linked to the object,
    // each once. 0 when the object list is null/empty or lacks the object; 1
    // when anything was appended.
    static int CopyLinkedObjects(CObjDefList& out, int objectId, const CObjDefList* objects,
                                 const CNodeDefList* nodes, const CHdrList* header, int append);
    // The same for objects whose node of type 3 or 4 observes a node of the
    // object; 0 when the object list holds fewer than 2.
    static int CopyObservingObjects(CObjDefList& out, int objectId, const CObjDefList* objects,
                                    const CNodeDefList* nodes, const CObsDefList* observations, int append);
    // Appends each pipe bundle not yet present, each followed by its linked
    // objects. 1 when anything was appended.
    static int CopyPipeBundles(CObjDefList& out, const CObjDefList* objects, const CNodeDefList* nodes,
                               const CHdrList* header, int append);
    // Copies of the objects of the type, each id once (ids <= 0 always).
    static int CopyOfType(CObjDefList& out, int type, const CObjDefList* objects, int append);
    // Empties both, then name and id of every object with id above 0.
    void GetNames(CStringArray& names, CDWordArray& ids) const;

    // ---- Maintenance -------------------------------------------------------------
    // Type, reference point, squat model and settings groups from the header
    // records 197 and 213, for every object.
    void Normalize(const CHdrList* header);
    // Keeps the indices unique and within 0..count-1.
    void RenumberIndices();
    // 0 for an empty list; copies the 40-byte tide group of the source (given,
    // or the first object whose tide id is not -1, else the last) to every
    // other object; 1.
    int ShareTideSettings(const sObjDef* source);
    // 0 for an empty list or when no source is given or found; copies 316,
    // 320, 324 and 328 of the source to every other object; 1.
    int ShareEnvironmentSettings(const sObjDef* source);

    // ---- Settings stream ------------------------------------------------------
    // The byte 5, the int32 count, then per object its id and settings (not
    // the name, the reference node, bytes 6 and 7 and the int32 at 228).
    // Returns 1.
    int WriteSettingsStream(CFile& file) const;
    // Reads a settings stream of version 0..5 (the first byte when
    // `withVersion`, else 0) into the objects of matching ids; an entry whose
    // id names no object is read into a scratch record and dropped. The old
    // tide records of versions 1..4 become strategies of the tide model (one
    // converter for the stream, with the nodes, observations and
    // computations) whose ids go to 172. Entries of a version above 5 hold
    // only their id. 1 when the stream was read to its count; 0 when the file
    // ended first (entries read whole before stay, a partial one is
    // dropped). Defined with the tide conversion
    // (zav_survey_config_tide_conversion).
    int ReadSettingsStream(CFile& file, const CNodeDefList* nodes, const CObsDefList* observations,
                           const CAdjDefList* computations, Zav::Tides::CTideModel* tideModel, int withVersion);

private:
    // Whether `out` already holds a record with that id (ids <= 0: never).
    static bool HoldsId(const CObjDefList& out, int id);
    int prefixed_ = 1;
};

// Converts one stored object record of an older layout (0: 28060, 1: 29288,
// 2: 29296, 3: 29432, 4: 1424 bytes) into a current record (a new record's
// defaults first) and a tide record (zeroed first; layout 0 carries none).
// Reads only inside the `size` bytes given. False, nothing written, for an
// unknown layout, null pointers or fewer bytes than the layout's size.
bool ConvertStoredObject(int layout, const void* stored, std::size_t size, sObjDef* object, sTideDef* tide);
// The stored size of a converter layout; 0 for an unknown one.
std::size_t GetStoredObjectSize(int layout);
