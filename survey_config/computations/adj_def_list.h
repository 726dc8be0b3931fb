// CAdjDefList: the survey's position computations in the order they were
// read, owned by the list. Finds them by id and by priority, answers
// list-wide questions about observations and systems, and looks up a node's
// latest result in the controller's computation-results buffer.
#pragma once

#include <cstdint>

#include "platform/mfc/array.h"
#include "platform/mfc/list.h"
#include "platform/mfc/mfc_string.h"
#include "survey_config/computations/adjust_def.h"
#include "survey_config/computations/node_result.h"

class CIpcBuffer;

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

private:
    template <class Test>
    bool AnyComputation(int excluded, int limit, Test test) const;

    std::uint8_t version_ = 0;
};
