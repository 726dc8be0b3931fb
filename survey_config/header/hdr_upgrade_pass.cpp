// The upgrade pass a template file read runs over its header records: every
// step in its fixed order, from the survey unit set-up to the quality
// records. Later steps read what earlier ones produced, so the order is part
// of the file format's meaning.
#include "survey_config/header/hdr_list.h"

void CHdrList::RunUpgradePass(bool allSteps)
{
    ApplySurveyUnit();                       // 1: the unit library follows the survey unit
    UpgradeLineNameRecords();                // 2
    UpgradeObjectRecords();                  // 3
    if (allSteps) {
        MoveObjectShapesToBlobs();           // 4
    }
    UpgradeStreamerRecords();                // 5
    UpgradeGunArrayRecords();
    UpgradeTowedBuoyRecords();
    UpgradeDatumShiftRecords();              // 6
    UpgradeChartDatumRecords();
    UpgradeFixRecord();                      // 7
    UpgradeReferencePointRecords();          // 8
    UpgradeSquatModelRecords();
    UpgradeSoundVelocityRecords();
    UpgradeFixedNodeRecords();
    UpgradeVariableNodeRecords();
    UpgradeDgpsSourceRecords();
    UpgradeUsblSystemRecords();
    if (allSteps) {
        UpgradeUsblRecords();                // 9
    }
    UpgradeGnssPositionRecords();            // 10
    MergeGnssPositionRecords();
    if (allSteps) {
        ConvertGnssPositionRecords();        // 11
    }
    UpgradeSinglebeamRecords();              // 12
    UpgradeAttitudeSensorRecords();
    UpgradeMultibeamRecords();
    UpgradeMultiTransducerRecords();
    UpgradeRawDataRecords();
    UpgradeEventingRecords();
    UpgradeSubBottomRecords();
    UpgradeDredgingSystems();
    UpgradeLaybackObservations();
    RepairObservationLinks();                // 13
    NormalizeDatumEllipsoids();              // 14
    AddDefaultDatumShifts();                 // 15
    UpgradeProjectionRecords();              // 16
    NormalizeChartDatum();                   // 17
    CompleteDatumShiftRecords();             // 18
    UpgradeQualityRecords();                 // 19
}
