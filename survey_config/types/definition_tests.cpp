// The type tests on definition records and codes.
#include "survey_config/types/definition_tests.h"

#include <initializer_list>

#include "survey_config/lists/node_def_list.h"
#include "survey_config/lists/obj_def_list.h"
#include "survey_config/lists/sys_def_list.h"

namespace {

// Both ends belong to the range, so In(t, 8, 13) accepts 8 and 13 themselves.
bool In(int value, int low, int high) { return value >= low && value <= high; }
bool OneOf(int value, std::initializer_list<int> set)
{
    for (int member : set) {
        if (member == value) {
            return true;
        }
    }
    return false;
}

int T(const sObsDef* obs) { return obs->Type; }

} // namespace

// Builds one test per line below. The expression may use t, the observation type, and obs, which
// is known to be non-null by then. The cast to void keeps the compiler quiet about an unused t in
// tests that look only at obs, such as IsPairedObservation. Results are exactly 1 or 0.
#define ZAV_OBS_TEST(name, expression)      \
    int name(const sObsDef* obs)            \
    {                                       \
        if (obs == nullptr) {               \
            return 0;                       \
        }                                   \
        const int t = T(obs);               \
        static_cast<void>(t);               \
        return (expression) ? 1 : 0;        \
    }

// The sets overlap, so a new type code has to be checked against every line. For types 10 to 13
// Node2 decides: type 10 with Node2 = 5 is a bearing to a node and counts as a position
// observation, while with Node2 = 0 it is a heading and counts as attitude. Type 57 can be a
// heading but never a position observation. A negative LinkNumber marks a paired observation,
// whereas groups B, C and D require a positive one, so no paired observation falls into them or
// into E.
ZAV_OBS_TEST(IsHorizontalAngleObservation, In(t, 8, 13) || t == 57)
ZAV_OBS_TEST(IsVerticalOrRotationAngleObservation, t == 49 || In(t, 92, 94))
ZAV_OBS_TEST(IsBearingObservation, In(t, 10, 12))
ZAV_OBS_TEST(IsGridBearingOrCourseObservation, t == 13 || t == 57)
ZAV_OBS_TEST(IsAngularObservation, In(t, 8, 13) || t == 49 || t == 57 || In(t, 92, 94))
ZAV_OBS_TEST(IsPairedObservation, obs->LinkNumber < 0)
ZAV_OBS_TEST(IsGpsObservation, In(t, 20, 23))
ZAV_OBS_TEST(IsDifferentialCorrectionObservation, t == 33)
ZAV_OBS_TEST(IsPositionComponentObservation, In(t, 30, 32) || t == 68 || t == 69)
ZAV_OBS_TEST(IsOffsetObservation, In(t, 37, 39))
ZAV_OBS_TEST(IsUsblObservation, In(t, 43, 45))
ZAV_OBS_TEST(IsPitchRollHeaveObservation, In(t, 46, 48))
ZAV_OBS_TEST(IsHeaveObservation, t == 48)
ZAV_OBS_TEST(IsHeaveOrRovDepthObservation, t == 48 || t == 51)
ZAV_OBS_TEST(IsRotationObservation, In(t, 92, 94))
ZAV_OBS_TEST(IsRangeOrLaybackObservation, t == 1 || t == 97)
ZAV_OBS_TEST(IsGenericObservation, t == 61)
ZAV_OBS_TEST(IsTargetObservation, t == 78 || t == 79)
ZAV_OBS_TEST(IsSidescanObservation, t == 62 || t == 74)
ZAV_OBS_TEST(IsEchosounderOrSidescanObservation, OneOf(t, {50, 54, 62, 73, 74, 113}))
ZAV_OBS_TEST(IsPpsObservation, t == 110 || t == 111)
ZAV_OBS_TEST(IsAdcpObservation, t == 113)
ZAV_OBS_TEST(IsTideObservation, t == 59)
ZAV_OBS_TEST(IsTideOrDraftObservation, t == 59 || t == 88)
ZAV_OBS_TEST(IsBearingToNode, In(t, 10, 13) && obs->Node2 > 0)
ZAV_OBS_TEST(IsHeadingObservation, (In(t, 10, 13) || t == 57) && obs->Node2 <= 0)
ZAV_OBS_TEST(IsHeadingOrRotationZObservation, IsHeadingObservation(obs) || t == 94)
ZAV_OBS_TEST(IsAttitudeObservation, IsHeadingObservation(obs) || In(t, 46, 48) || t == 51 || In(t, 92, 94))
ZAV_OBS_TEST(IsPairedAttitudeObservation,
             (In(t, 10, 13) || In(t, 46, 48) || t == 51 || t == 57 || t == 88 || In(t, 91, 94)) &&
                 obs->LinkNumber < 0)
ZAV_OBS_TEST(IsPositionObservation,
             OneOf(t, {1, 20, 60, 68, 69, 97}) || In(t, 30, 33) || In(t, 37, 40) || In(t, 43, 45) ||
                 ((t == 8 || In(t, 10, 13) || t == 49) && obs->Node2 > 0))
ZAV_OBS_TEST(IsObsTypeGroupA, In(t, 1, 13) || OneOf(t, {49, 51, 52, 56, 59, 61, 70, 77, 97}) || In(t, 81, 88) ||
                                  In(t, 91, 95) || In(t, 99, 109))
ZAV_OBS_TEST(IsObsTypeGroupB, OneOf(t, {8, 11, 13}) && obs->Node2 <= 0 && obs->LinkNumber > 0)
ZAV_OBS_TEST(IsObsTypeGroupC, (t == 56 || t == 67) && obs->Node2 <= 0 && obs->LinkNumber > 0)
ZAV_OBS_TEST(IsObsTypeGroupD, t == 77 && obs->Node2 <= 0 && obs->LinkNumber > 0)
ZAV_OBS_TEST(IsObsTypeGroupE, IsObsTypeGroupB(obs) || IsObsTypeGroupC(obs) || IsObsTypeGroupD(obs))
ZAV_OBS_TEST(IsObsTypeGroupF, OneOf(t, {46, 92, 93}))
ZAV_OBS_TEST(IsObsTypeGroupG, OneOf(t, {40, 71, 72}))
ZAV_OBS_TEST(IsObsTypeGroupH, OneOf(t, {45, 49, 60}))
ZAV_OBS_TEST(IsObsTypeGroupI, OneOf(t, {20, 32, 40}))
ZAV_OBS_TEST(IsObsTypeGroupJ, OneOf(t, {50, 54, 73, 76, 80, 113}))
ZAV_OBS_TEST(IsObsTypeGroupK, IsPositionObservation(obs) || IsAttitudeObservation(obs) || IsObsTypeGroupJ(obs) ||
                                  IsSidescanObservation(obs))

#undef ZAV_OBS_TEST

int IsObsTypeGroupL(int t, int excludeBearings)
{
    // Types 10 to 13 are settled here by the flag alone; for every other type the flag has no
    // effect. Working on a bare code, this test cannot look at Node2, so headings and bearings to
    // a node are treated alike.
    if (In(t, 10, 13)) {
        return excludeBearings == 0 ? 1 : 0;
    }
    // Type 84 is left out between the two ranges, although IsObsTypeGroupA accepts the whole run
    // from 81 to 88.
    return OneOf(t, {1, 8, 9, 51, 56, 61, 77, 97}) || In(t, 46, 48) || In(t, 81, 83) || In(t, 85, 88) ||
                   In(t, 91, 94) || In(t, 99, 109)
               ? 1
               : 0;
}

// Either of two facts is enough: the first node belongs to a pipe bundle object, or the
// observation's system is of a bundle type. A null list only disables the check that needs it.
int IsBundleObservation(const sObsDef* obs, const CNodeDefList* nodes, const CObjDefList* objects,
                        const CSysDefList* systems)
{
    if (obs == nullptr) {
        return 0;
    }
    if (objects != nullptr) {
        const sObjDef* object = objects->FindObjectOfNode(obs->Node1, nodes);
        // An object of another type does not settle the answer; the system is still checked below.
        if (object != nullptr && object->Type == kObjTypePipeBundle) {
            return 1;
        }
    }
    const sSysDef* system = systems != nullptr ? systems->Find(obs->SystemId) : nullptr;
    // The same range as IsBundleSystem, so the two must be changed together. An unknown system id
    // gives 0.
    return system != nullptr && In(system->Type, 37, 39) ? 1 : 0;
}

// The system counterpart of the observation macro. It has no cast to void because every expression
// below uses t.
#define ZAV_SYS_TEST(name, expression)  \
    int name(const sSysDef* sys)        \
    {                                   \
        if (sys == nullptr) {           \
            return 0;                   \
        }                               \
        const int t = sys->Type;        \
        return (expression) ? 1 : 0;    \
    }

// These sets overlap as well: type 24 passes groups B, C, E and F. Type 0 is a real code that
// passes group A, so it must not be confused with a null record, which fails every test. Type 26
// has no place in IsSidescanSystem, yet it passes IsEchosounderOrSidescanSystem and group H.
ZAV_SYS_TEST(IsSinglebeamSystem, t == 1)
ZAV_SYS_TEST(IsMultibeamSystem, t == 20)
ZAV_SYS_TEST(IsSidescanSystem, t == 25 || t == 27)
ZAV_SYS_TEST(IsEchosounderOrSidescanSystem, OneOf(t, {1, 20, 25, 26, 27}))
ZAV_SYS_TEST(IsMagnetometerSystem, t == 35)
ZAV_SYS_TEST(IsDredgingSystem, t == 29)
ZAV_SYS_TEST(IsAdcpSystem, t == 45)
ZAV_SYS_TEST(IsTimeSyncSystem, t == 18 || t == 43)
ZAV_SYS_TEST(IsOutputSystem, t == 15)
ZAV_SYS_TEST(IsComputedAttitudeSystem, t == 41)
ZAV_SYS_TEST(IsComputedHeightSystem, t == 46)
ZAV_SYS_TEST(IsBundleSystem, In(t, 37, 39))
ZAV_SYS_TEST(IsSystemTypeGroupA, OneOf(t, {0, 16, 41, 46}))
ZAV_SYS_TEST(IsSystemTypeGroupB, OneOf(t, {5, 10, 30, 31, 46}) || In(t, 22, 24) || In(t, 36, 42))
ZAV_SYS_TEST(IsSystemTypeGroupC, t == 2 || In(t, 10, 12) || t == 24)
ZAV_SYS_TEST(IsSystemTypeGroupD, In(t, 10, 12) || t == 31)
ZAV_SYS_TEST(IsSystemTypeGroupE, t == 2 || t == 24)
ZAV_SYS_TEST(IsSystemTypeGroupF, In(t, 10, 12) || OneOf(t, {24, 31, 38}))
ZAV_SYS_TEST(IsSystemTypeGroupG, OneOf(t, {3, 5, 40}))
ZAV_SYS_TEST(IsSystemTypeGroupH, OneOf(t, {1, 20, 26, 29, 35, 45}))

#undef ZAV_SYS_TEST

int IsFixedPositionNode(const sNodeDef* node)
{
    // The null check comes first and stops the evaluation, so the type is never read through a
    // null pointer.
    return node != nullptr && OneOf(node->Type, {1, 2, 5}) ? 1 : 0;
}

int IsConstrainedOrVariableNode(const sNodeDef* node)
{
    return node != nullptr && (node->Type == 3 || node->Type == 4) ? 1 : 0;
}

int IsFixedConstrainedOrVariableNode(const sNodeDef* node)
{
    // This is not the union of the two tests above: type 2 passes, but types 1 and 5, which
    // IsFixedPositionNode accepts, give 0 here.
    return node != nullptr && In(node->Type, 2, 4) ? 1 : 0;
}

int IsNodePositionZero(const sNodeDef* node)
{
    // The comparison is exact, with no tolerance, so a coordinate of 1e-12 already counts as set.
    return node != nullptr && node->X == 0.0 && node->Y == 0.0 && node->Z == 0.0 ? 1 : 0;
}

// Null gives 0 here and in IsNodePositionZero, so a 0 from one test does not imply a 1 from the
// other.
int IsNodePositionSet(const sNodeDef* node)
{
    return node != nullptr && !(node->X == 0.0 && node->Y == 0.0 && node->Z == 0.0) ? 1 : 0;
}

// Each object test: the code form, and the record form that answers 0 for
// null and the code form of its type otherwise.
#define ZAV_OBJ_TEST(name, expression)                                        \
    int name(int t) { return (expression) ? 1 : 0; }                          \
    int name(const sObjDef* obj) { return obj != nullptr ? name(static_cast<int>(obj->Type)) : 0; }

// Code 0 passes IsVesselObject, which is why the record form has to answer null itself instead of
// passing on a default code. A null record also gives 0 for IsNotStreamerOrPipeBundleObject, while
// any unknown code gives 1 there. Group D is group C without type 15, and group E shares no type
// with IsStreamerOrPipeBundleObject.
ZAV_OBJ_TEST(IsVesselObject, t == 0 || t == 10)
ZAV_OBJ_TEST(IsEarthOrSpaceObject, t == 101 || t == 102)
ZAV_OBJ_TEST(IsPipeBundleObject, t == 13)
ZAV_OBJ_TEST(IsStreamerOrPipeBundleObject, t == 1 || t == 13)
ZAV_OBJ_TEST(IsNotStreamerOrPipeBundleObject, t != 1 && t != 13)
ZAV_OBJ_TEST(IsObjectTypeGroupA, OneOf(t, {0, 3, 10}))
ZAV_OBJ_TEST(IsObjectTypeGroupB, OneOf(t, {1, 2, 11, 13, 14, 20, 21}))
ZAV_OBJ_TEST(IsObjectTypeGroupC, In(t, 0, 3) || In(t, 10, 15))
ZAV_OBJ_TEST(IsObjectTypeGroupD, In(t, 0, 3) || In(t, 10, 14))
ZAV_OBJ_TEST(IsObjectTypeGroupE, OneOf(t, {0, 2, 3, 14, 15, 20}) || In(t, 10, 12))

#undef ZAV_OBJ_TEST

int IsNotEarthOrSpaceObject(const sObjDef* obj)
{
    // A result of 1 also proves that the pointer is not null; null gives 0 here just as it does in
    // IsEarthOrSpaceObject.
    return obj != nullptr && obj->Type != 101 && obj->Type != 102 ? 1 : 0;
}

// Zero and negative settings both count as not set.
int HasObjectSetting312(const sObjDef* obj) { return obj != nullptr && obj->Setting312 > 0 ? 1 : 0; }

// Groups M, N and O share no code. Code 21 belongs to O, although it lies between 20 and 22 of
// group N.
int IsCodeGroupM(int code) { return OneOf(code, {11, 12, 14}) ? 1 : 0; }
int IsCodeGroupN(int code) { return OneOf(code, {20, 22, 23}) ? 1 : 0; }
int IsCodeGroupO(int code) { return OneOf(code, {2, 3, 21}) ? 1 : 0; }
int IsCode51(int code) { return code == 51 ? 1 : 0; }
// The argument is ignored, and the answer is 0 for every code.
int IsCodeGroupNone(int) { return 0; }

int IsGeodeticHeaderRecord(int id)
{
    // GroupGeodeticHeaderRecords filters by this set, so an id added here also appears in its
    // groups. Id 14 is left out between the two ranges. The set includes 188, 206, 246 and 247,
    // the records that the datum-shift reversal rewrites.
    return In(id, 11, 13) || In(id, 15, 23) || OneOf(id, {139, 153, 188, 206, 228, 236, 237, 246, 247, 272}) ? 1
                                                                                                             : 0;
}
