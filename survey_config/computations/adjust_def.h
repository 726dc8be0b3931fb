// CAdjustDef: one position computation, its setup record and the usages of
// the observations that take part in it. The six context lists are borrowed
// and set only by SetContext; the usages are owned.
#pragma once

#include "platform/mfc/list.h"
#include "platform/mfc/mfc_string.h"
#include "platform/mfc/object.h"
#include "survey_config/computations/adjust_records.h"

class CObjDefList;
class CSysDefList;
class CObsDefList;
class CNodeDefList;
class CFiltDefList;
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
