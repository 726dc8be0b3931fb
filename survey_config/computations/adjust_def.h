// CAdjustDef: one position computation, its setup record and the usages of
// the observations that take part in it. The six context lists are borrowed
// and set only by SetContext; the usages are owned.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/mfc/list.h"
#include "platform/mfc/mfc_string.h"
#include "platform/mfc/object.h"
#include "survey_config/computations/adjust_records.h"

class CObjDefList;
class CSysDefList;
class CObsDefList;
class CNodeDefList;
class CFiltDefList;
class CHdrList;
class CAdjDefList;
struct sSysDef;
struct sObjDef;
struct sFiltDef;
template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
class CMap;
// Object id -> search mark of the connected-object search: 1 or 2 for an
// object whose neighbours were collected, negative for one still to expand.
using CObjectMarkMap = CMap<int, int, int, int>;

#pragma pack(push, 1)
// Switches of the option forms of the connected-object search.
struct sObjectSearchOptions {
    std::uint32_t Follow;  // 0x1 node links, 0x2 observations, 0x4 recursively
    std::uint32_t Sides;   // 0x1 from the first node, 0x2 from the second
    std::uint32_t Types;   // 0x2 admit every object type
    std::uint32_t Carried;
};
#pragma pack(pop)
static_assert(sizeof(sObjectSearchOptions) == 16, "the search options are 16 bytes");

namespace Zav::Tides {
class CTideModel;
}

// What CompareSetup and CompareUsages answer for differing settings.
inline constexpr int kAdjustCompareDifferent = 999;
inline constexpr int kAdjustCompareReference = 888;

// Observation types the usage rules name.
inline constexpr int kObsTypeLatitude = 30;
inline constexpr int kObsTypeHeightAiding = 40;

// Steps 3 to 5 of AddObservation alone: the kind bits, the mode, and the
// mode an observation of that type needs (`observation` may be null).
void NormaliseUsageKind(sAdjustObs* usage, const sObsDef* observation);

class CAdjustDef : public CObject {
public:
    CAdjustDef();
    explicit CAdjustDef(const char* name);
    CAdjustDef(int id, const char* name);
    ~CAdjustDef() override;
    CAdjustDef(const CAdjustDef&) = delete;
    // Clear, the setup bytes, and a byte copy of each usage (references
    // shared); the six context lists stay null.
    CAdjustDef& operator=(const CAdjustDef& other);

    // Forgets the context, deletes every usage, zeroes the setup.
    void Clear();
    void SetContext(CObjDefList* objects, CSysDefList* systems, CObsDefList* observations, CNodeDefList* nodes,
                    CFiltDefList* filters, Zav::Tides::CTideModel* tides);
    // Zeroes the setup, then its defaults with that id and name.
    void Init(int id, const char* name);

    // ---- Usages ----------------------------------------------------------
    // Refuses (false, caller keeps it) a usage whose observation id already
    // has a resolved usage; else appends it (ownership passes), repairs its
    // kind and mode, applies the time-out floor and updates the flags.
    bool AddObservation(sAdjustObs* usage);
    // A new usage for `observation` (or a copy of `templateUsage`, state 2);
    // false when the observation takes part already or AddObservation refuses.
    bool CreateUsage(sObsDef* observation, const sAdjustObs* templateUsage);
    void RemoveAllObservations();
    // Null throws CInvalidArgException.
    void RemoveObservationAt(POSITION position);
    // Every usage of that observation's id, when it takes part.
    void RemoveObservation(const sObsDef* observation);

    POSITION GetFirstUsagePosition() const { return usages_.GetHeadPosition(); }
    sAdjustObs* GetNextUsage(POSITION& position) const { return static_cast<sAdjustObs*>(usages_.GetNext(position)); }
    INT_PTR GetUsageCount() const { return usages_.GetCount(); }

    // The first usage whose observation has that id; null for none.
    sAdjustObs* FindUsage(int observationId) const;
    bool TakesPart(const sObsDef* observation) const;
    bool IsUsed(const sObsDef* observation) const;
    bool IsUsed(int observationId) const;
    bool IsSetAside(const sObsDef* observation) const;
    bool IsNotUsed(const sObsDef* observation) const;
    static bool IsUsed(const sAdjustObs* usage);
    static bool IsSetAside(const sAdjustObs* usage);
    static bool IsNotUsed(const sAdjustObs* usage);

    // ---- Derived flags -----------------------------------------------------
    void UpdateObservationFlags();
    void UpdateHeightFlags(const CObjDefList* objects, const CNodeDefList* nodes);

    // ---- Comparison ---------------------------------------------------------
    // CompareUsages, then CompareSetup.
    int Compare(const CAdjustDef& other) const;
    // The names' sign, 999, the reference texts' sign, 888, else 0.
    int CompareSetup(const CAdjustDef& other) const;
    // Count difference; 999 for a usage without observation or without a
    // match; else the first differing byte's sign.
    int CompareUsages(const CAdjustDef& other) const;
    // One pair; 0 when one side lacks a reference the other has.
    static int CompareUsage(const sAdjustObs& a, const sAdjustObs& b);

    // ---- Participation tests (false for missing lists, ids below 1, nulls) ----
    // Position or bundle observation (bundle: the from-node's object is a
    // Pipe Bundle or the system is of type 37..39; needs the context lists).
    bool IsPositionObservation(const sObsDef* observation) const;
    bool IsObjectObserved(int objectId, const CNodeDefList* nodes) const;
    bool IsObjectUsed(int objectId, const CNodeDefList* nodes, bool positionOnly) const;
    bool IsNodeObjectObserved(int nodeId, const CObjDefList* objects, const CNodeDefList* nodes) const;
    bool IsNodeObjectUsed(int nodeId, const CObjDefList* objects, const CNodeDefList* nodes, bool positionOnly) const;
    // The object or any object of its recursive node-link map passes.
    bool IsObjectConnectedObserved(int objectId, const CObjDefList* objects, const CNodeDefList* nodes,
                                   const CHdrList* headers) const;
    bool IsObjectConnectedUsed(int objectId, const CObjDefList* objects, const CNodeDefList* nodes,
                               const CHdrList* headers, bool positionOnly) const;
    bool IsNodeObserved(int nodeId, bool withOffsets) const;
    bool IsNodeUsed(int nodeId, bool withOffsets, bool positionOnly) const;
    // With objectId >= 1 the usage's own node references must lie on it.
    bool IsSystemObserved(int systemId, int objectId) const;
    bool IsSystemUsed(int systemId, int objectId, bool positionOnly) const;
    bool IsSystemDefUsed(const sSysDef* system, int objectId, bool positionOnly) const;
    bool IsSystemSetAside(const sSysDef* system, bool positionOnly) const;
    bool IsSystemNotUsed(const sSysDef* system, bool positionOnly) const;
    bool TakesPartId(int observationId) const;
    bool IsPrimarySystem(const sSysDef* system) const;
    bool IsObjectPositioned(int objectId) const;
    bool HasHeightReference(const CNodeDefList* nodes) const;
    bool HasHeightAidingObservation(bool enabled) const;
    bool IsSystemHeightSource(int systemId) const;
    bool IsSystemHeightAidingSource(int systemId) const;
    bool HasObservationOfType(int systemId, int type) const;
    bool HasUsedObservationOfType(int systemId, int type) const;
    // 1 height-aiding source, 0 height source, -1 neither.
    int GetSystemHeightRole(int systemId) const;
    sObsDef* FindFirstTakingPart(const CObsDefList* observations) const;
    sNodeDef* FindFirstObservedFreeNode(const CNodeDefList* nodes) const;

    // ---- Heights and the object graph ----------------------------------------
    // Used type-40 observations from the object (not of the excluded system).
    bool CountHeightAiding(int objectId, const CNodeDefList* nodes, int excludedSystem, int* countOut,
                           int* firstOut) const;
    // Heights on the object: Fixed from-nodes, types 32 and 40, and one for
    // more than three GPS pseudo-ranges of systems not aiding heights.
    bool CountHeights(int objectId, const CNodeDefList* nodes, int excludedSystem, int* countOut,
                      int* firstOut) const;
    // The count on the object, else a path of used link observations to an
    // object with a height (never through an object already on the path),
    // else (with headers) a position-used node-linked object with a height
    // (first out -1).
    bool HasHeight(int objectId, const CObjDefList* objects, const CNodeDefList* nodes, const CHdrList* headers,
                   int excludedSystem, int excludedObject, int* countOut, int* firstOut) const;
    bool HasHeightAiding(int objectId, const CObjDefList* objects, const CNodeDefList* nodes,
                         const CHdrList* headers, int excludedSystem, int excludedObject, int* countOut,
                         int* firstOut) const;
    // The connected-object search: empties the map, fills it, removes the
    // start; true when another object remains.
    bool GetLinkedObjects(CObjectMarkMap& map, int objectId, const CObjDefList* objects, const CNodeDefList* nodes,
                          const CHdrList* headers, bool recursive, bool allTypes) const;
    bool GetLinkedObjectsEx(CObjectMarkMap& map, int objectId, const CObjDefList* objects,
                            const CNodeDefList* nodes, const CHdrList* headers,
                            const sObjectSearchOptions& options) const;
    bool GetConnectedObjects(CObjectMarkMap& map, int objectId, const CObjDefList* objects,
                             const CNodeDefList* nodes, const CHdrList* headers, bool recursive,
                             bool allTypes) const;
    bool GetConnectedObjectsEx(CObjectMarkMap& map, int objectId, const CObjDefList* objects,
                               const CNodeDefList* nodes, const CHdrList* headers,
                               const sObjectSearchOptions& options) const;
    bool IsLinkedFromUsedObject(int objectId, const CObjDefList* objects, const CNodeDefList* nodes,
                                const CHdrList* headers) const;
    bool IsLinkedToUsedObject(int objectId, const CObjDefList* objects, const CNodeDefList* nodes,
                              const CHdrList* headers) const;

    // ---- Time-outs (t in seconds; 0 asks for the floor) ---------------------
    // Nothing outside 5..60; else raises t on the used position and bundle
    // usages and on the filter of every position-used object.
    void SetTimeoutFloor(float t);
    // For every object taking part here: ApplyObjectTimeoutsTo(object, t) on
    // every computation of the list.
    void ApplyObjectTimeouts(CAdjDefList* computations, float t);
    void ApplyObjectTimeoutsTo(const sObjDef* object, float t);
    void ApplySystemTimeouts(const sSysDef* system, float t);
    // The floor on the observation's usage.
    void RaiseUsageTimeout(const sObsDef* observation);
    void RaiseTimeout(sAdjustObs* usage, float t) const;
    void RaiseFilterTimeout(sFiltDef* filter, float t) const;
    void UpdateFilterDefinitions(CFiltDefList* filters, const CObjDefList* objects, const CNodeDefList* nodes);
    void CopyFilterDefinitions(const CAdjustDef* source, CFiltDefList* filters, const CObjDefList* objects,
                               const CNodeDefList* nodes);
    double GetFilterTimeout(const CFiltDefList* filters, const CObjDefList* objects,
                            const CNodeDefList* nodes) const;
    float GetMaxTimeoutOfType(int type, bool zeroMeansNone, bool usedOnly) const;
    float GetMinTimeoutOfType(int type, bool zeroMeansNone, bool usedOnly) const;
    // The floor's value for a requested 0 (0 when the floor is not above 0).
    float EffectiveTimeout(float t) const;

    // ---- Reference position ---------------------------------------------------
    // Defaults the present byte (1, code 25, kind 2) first.
    void GetReferencePosition(double xyz[3], int* datum, int* kind, int* code);

    // ---- Usage state rules ----------------------------------------------------
    void UseObservation(sObsDef* observation);
    void SetAsideObservation(sObsDef* observation);
    void DisableObservation(sObsDef* observation);
    void Propagate(sObsDef* observation);
    bool EnsurePrimarySystem(bool choose);
    void EnableObjectOffsets(int objectId, const CObsDefList* observations, const CNodeDefList* nodes);
    void EnableOffsetsOfObservation(const sObsDef* observation, const CObjDefList* objects,
                                    const CNodeDefList* nodes);
    // One pass of the USBL offset rule; the observation to go on with, or null.
    sObsDef* ApplyUsblOffsetRule(sObsDef* observation, const CObsDefList* observations, const CNodeDefList* nodes);
    void EnableOffsetsOfUsedObjects(const CObjDefList* objects, const CObsDefList* observations,
                                    const CNodeDefList* nodes);
    void PropagateAll();
    void DisableSystem(const sSysDef* system);
    void DisableObject(int objectId);
    void SelectSystemObservations(const sSysDef* system, const CHdrList* headers, bool checkHeights);
    void SelectSystemObservations(const sSysDef* system, bool checkHeights);
    void SelectSystemObservations(const sSysDef* system);
    void SelectHeightSource(int systemId, int choice);
    void ApplyDefaults(const CAdjDefList* templates);

    // ---- Storage ----------------------------------------------------------------
    // Multiplies standard deviation and unit-scaled values of the latitude,
    // longitude, height, easting and northing usages by the factor from the
    // survey unit to the unit of the system's Height observation; the count
    // changed. Null: the computation's own observations list.
    int ConvertPositionUnits(const CObsDefList* observations);

    // ---- Setup and context ----------------------------------------------------
    sAdjustSetup& Setup() { return setup_; }
    const sAdjustSetup& Setup() const { return setup_; }
    int GetId() const { return setup_.Id; }
    CString GetName() const;
    int GetPriority() const { return setup_.Priority; }
    int GetPriorityClass() const { return setup_.PriorityClass; }

    CObjDefList* Objects() const { return objects_; }
    CSysDefList* Systems() const { return systems_; }
    CObsDefList* Observations() const { return observations_; }
    CNodeDefList* Nodes() const { return nodes_; }
    CFiltDefList* Filters() const { return filters_; }
    Zav::Tides::CTideModel* Tides() const { return tides_; }

private:
    void ForgetContext();
    template <class Test>
    bool AnyUsage(Test test) const;
    bool ObjectTest(int objectId, const CNodeDefList* nodes, int state, bool positionOnly) const;
    bool SystemTest(int systemId, int objectId, int state, bool positionOnly) const;
    bool NodeTest(int nodeId, bool withOffsets, int state, bool positionOnly) const;
    bool Search(CObjectMarkMap& map, int objectId, const CObjDefList* objects, const CNodeDefList* nodes,
                const CHdrList* headers, const sObjectSearchOptions& options, bool optionForm) const;
    bool HeightPath(int objectId, int comingFrom, const CNodeDefList* nodes, int excludedSystem, bool aiding,
                    std::vector<int>& path, int* countOut, int* firstOut) const;
    bool HasHeightOfKind(bool aiding, int objectId, const CObjDefList* objects, const CNodeDefList* nodes,
                         const CHdrList* headers, int excludedSystem, int excludedObject, int* countOut,
                         int* firstOut) const;
    void SetState(sObsDef* observation, int state);
    bool HasUsedPositionObservation(int systemId) const;
    void ChoosePrimarySystem();
    void DeleteUsages();

    CObjDefList* objects_ = nullptr;
    CSysDefList* systems_ = nullptr;
    CObsDefList* observations_ = nullptr;
    CNodeDefList* nodes_ = nullptr;
    CFiltDefList* filters_ = nullptr;
    Zav::Tides::CTideModel* tides_ = nullptr;
    CPtrList usages_{10};
    sAdjustSetup setup_{};
};
