// CAdjDefList: the survey's position computations in the order they were
// read, owned by the list. Finds them by id and by priority, answers
// list-wide questions about observations and systems, and looks up a node's
// latest result in the controller's computation-results buffer.
#pragma once

#include <cstdint>

#include "platform/mfc/array.h"
#include "platform/mfc/list.h"
#include "platform/mfc/mfc_string.h"
#include "platform/mfc/tree_ctrl.h"
#include "survey_config/computations/adjust_def.h"
#include "survey_config/computations/node_result.h"

class CIpcBuffer;
class CFile;
class CComboBox;
class CTreeCtrl;

class CAdjDefList : public CObList {
public:
    CAdjDefList() : CObList(10) {}
    // Deletes every computation.
    ~CAdjDefList() override;
    CAdjDefList(const CAdjDefList&) = delete;
    CAdjDefList& operator=(const CAdjDefList&) = delete;

    // Removes and deletes every computation.
    void DeleteAll();
    // DeleteAll, then a copy (CAdjustDef::operator=) of each of other's.
    void Copy(const CAdjDefList& other);
    // Appends `definition` (ownership passes).
    void Append(CAdjustDef* definition) { AddTail(definition); }
    CAdjustDef* GetNextDef(POSITION& position) const { return static_cast<CAdjustDef*>(GetNext(position)); }

    void UpdateObservationFlags();
    void UpdateHeightFlags(const CObjDefList* objects, const CNodeDefList* nodes);
    // Count difference, else the first non-zero CAdjustDef::Compare in order.
    int Compare(const CAdjDefList& other) const;

    std::uint8_t GetVersion() const { return version_; }
    void SetVersion(std::uint8_t version) { version_ = version; }

    // ---- Finders (first match in list order) ------------------------------
    CAdjustDef* FindById(int id) const;
    POSITION FindPosById(int id) const;
    // 0-based; -1 when none; 0 for an id below 1.
    int IndexOfId(int id) const;
    // Null outside 0..count-1.
    CAdjustDef* GetAt(int index) const;
    CString GetNameById(int id) const;
    // The smallest id from 1 that no computation has.
    int NextFreeId() const;

    // A class limit admits a class that is, unsigned, not above it; the rank
    // is |priority|.
    static bool Admits(const CAdjustDef& definition, int limit);
    int CountUpToClass(int limit) const;
    CAdjustDef* FindByPriority(int rank, int limit) const;
    CString GetNameByPriority(int rank, int limit) const;
    int GetIdByPriority(int rank, int limit) const;
    // -1 when no computation is admitted.
    int GetMaxPriority(int limit) const;
    bool HasHeightFlag(int limit) const;
    bool HasHeightAidingFlag(int limit) const;

    // Over computations with usages: the first usage of the observation in
    // each, when `state` is negative or its state; null when none.
    sAdjustObs* FindUsageAll(int observationId, int state) const;
    // The usage in the computation of that id (below 1: rank 0, class 0).
    sAdjustObs* FindUsageIn(int observationId, int computationId) const;

    // List-wide tests: computations of id `excluded` (unless -1) and, unless
    // the limit is -1, those not admitted are skipped.
    bool TakesPartAny(const sObsDef* observation, int excluded, int limit) const;
    bool IsUsedAny(const sObsDef* observation, int excluded, int limit) const;
    bool IsSetAsideAny(const sObsDef* observation, int excluded, int limit) const;
    bool IsNotUsedAny(const sObsDef* observation, int excluded, int limit) const;
    bool HasHeightSystemAny(int systemId, int excluded, int limit) const;
    bool HasHeightAidingSystemAny(int systemId, int excluded, int limit) const;
    // 1 height aiding, 0 height, -1 neither (also for an id below 1).
    int GetSystemHeightRole(int systemId, int excluded, int limit) const;

    // ---- Results lookup (the caller holds the buffer's shared lock) -------
    // -1: by priority; 0: the first computation of rank 0 and class 0;
    // another value: FindById. The computation whose result was found, else
    // null; the outputs are written only on success.
    CAdjustDef* FindNodeResult(CIpcBuffer* buffer, int computation, int nodeId, sAdjustResultHead* headOut,
                               sAdjustNodeResult* resultOut, int level) const;
    // Ranks 0..GetMaxPriority(0) with class limit 0, the first computation of
    // each rank only.
    CAdjustDef* FindNodeResultByPriority(CIpcBuffer* buffer, int nodeId, sAdjustResultHead* headOut,
                                         sAdjustNodeResult* resultOut, int level) const;
    // Each id of the array in order, skipping ids below 1 and unknown ids.
    CAdjustDef* FindNodeResultInIdList(CIpcBuffer* buffer, const CDWordArray& ids, int nodeId,
                                       sAdjustResultHead* headOut, sAdjustNodeResult* resultOut, int level) const;
    // Prepares the output (zero, status 2), then by priority.
    bool FindAnyNodeResult(CIpcBuffer* buffer, int nodeId, sAdjustNodeResult* resultOut, int level) const;

    // ---- Priorities -----------------------------------------------------------
    // Ranks the computations outside the priority list after it (class 1,
    // then class 2); the highest rank. Version raised to 5.
    int NormalisePriorities();
    // The computations ordered by class and rank, renumbered; n entries.
    void BuildPriorityOrder(CObArray& order);
    void PrioritiseObjectComputations(const CObjDefList* objects, const CObsDefList* observations,
                                      const CNodeDefList* nodes);
    bool FindPrimaryComputation(const CObjDefList* objects, const CNodeDefList* nodes, int* computationIdOut,
                                int* valueOut) const;
    // Redraw off, entries (optionally "From Priority List" first), redraw on;
    // the number of entries.
    int FillPriorityCombo(CComboBox& combo, int selectedId, bool withListEntry) const;
    void FillPriorityChoices(CStringArray& texts, CDWordArray& ids) const;
    void InsertSystemObservationItems(CTreeCtrl& tree, HTREEITEM parent, int systemId, int imageOffset) const;
    // "[Fixed Nodes]" at the head, when some node is a Fixed Node; its
    // observations are appended to `observations`.
    void AddFixedNodesComputation(const CNodeDefList* nodes, CObsDefList* observations);

    // ---- Time-outs ----------------------------------------------------------------
    float GetMaxTimeoutOfType(int type, bool zeroMeansNone, bool usedOnly) const;
    float GetMinTimeoutOfType(int type, bool zeroMeansNone, bool usedOnly) const;
    sAdjustObs* SetObservationTimeout(int observationId, float t, std::uint8_t factor);
    sAdjustObs* SetObservationTimeoutKeep(int observationId, float t);
    void SetTypeTimeout(const CObsDefList* observations, int type, float t);
    void UpdateFilterDefinitions(CFiltDefList* filters, const CObjDefList* objects, const CNodeDefList* nodes);

    // ---- Reference position -----------------------------------------------------
    void SetReferencePosition(const double xyz[3], int datum, int kind, int code);
    bool SetReferencePositionFrom(const CAdjustDef* source);
    bool SetReferencePositionAll(const double xyz[3], int datum, int kind, int code);
    // 0 for an empty list, else 1.
    int GetReferencePosition(double xyz[3], int* datum, int* kind, int* code) const;
    void GetReferenceLatLong(double* latitude, double* longitude, bool radians) const;

    // ---- Usage rules over every computation ------------------------------------
    void EnableOffsetsOfUsedObjects(const CObjDefList* objects, const CObsDefList* observations,
                                    const CNodeDefList* nodes);
    void PropagateAll();
    void SelectHeightSource(int systemId, int choice);

    // ---- Stored forms ----------------------------------------------------------------
    // Version byte 6, the count, each setup and its usages (observation id
    // only). Errors are the file's exceptions.
    bool Write(CFile& file);
    // Appends the computations of one stored list. False when the file ends
    // inside a computation (the whole ones stay; the closing steps run).
    bool Read(CFile& file, const CNodeDefList* nodes, const CObsDefList* observations, bool readVersion);
    // The shared-memory forms: false when a copy met a shrink by another
    // process (CIpcBuffer::CopyBroken); the computations read before it stay.
    [[nodiscard]] bool WriteToSharedMemory(CIpcBuffer& buffer) const;
    [[nodiscard]] bool ReadFromSharedMemory(CIpcBuffer& buffer, int firstTable, const CObsDefList* observations,
                              const CNodeDefList* nodes);
    bool ReplaceReferencesByIds(bool confirm1, bool confirm2);
    bool ResolveIds(const CNodeDefList* nodes, const CObsDefList* observations);
    bool ResolveReferences(const CNodeDefList* nodes, const CObsDefList* observations);
    int ConvertPositionUnits(const CObsDefList* observations);

private:
    // The first computation whose reference X or Y is not 0, else the last.
    CAdjustDef* ReferenceSource() const;
    template <class Test>
    bool AnyComputation(int excluded, int limit, Test test) const;

    std::uint8_t version_ = 0;
};

// Inserts the computation's name as the parent's last child, with `image` as
// normal and selected image and the computation as item data.
HTREEITEM InsertComputationTreeItem(CTreeCtrl& tree, HTREEITEM parent, CAdjustDef* computation, int image);
