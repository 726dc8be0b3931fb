// CEsDtmDefList: the echo-sounder definitions, a member of the definition
// list family on sEsDtmDef (system id at byte 8, table 15, block 23), whose
// block form depends on the block file's version (768-byte records above 14,
// the 568-byte form up to 14). With the record helpers and ComputeEchoSounderDepth.
#pragma once

#include "survey_config/blockfile/template_block.h"
#include "survey_config/lists/definition_list.h"
#include "survey_config/lists/es_dtm_def.h"

class CHdrList;

// The block-file version from which records are stored whole.
inline constexpr int kEsDtmDefWholeFromVersion = 15;

class CEsDtmDefList : public CDefinitionList<CEsDtmDefList, sEsDtmDef, 8, eBlockEchosounder> {
public:
    CEsDtmDefList() = default;
    explicit CEsDtmDefList(const CEsDtmDefList* other) : CDefinitionList(other) {}

    // The same as Find (by the system id).
    sEsDtmDef* FindBySystem(int systemId) const { return Find(systemId); }

    // A new record: InitEsDtmDef.
    void InitRecord(sEsDtmDef& record) const;

    // Repairs every record: bit 15 of the flags cleared unless `headers` holds
    // a record 193; colours set to 0 when the one at 408 is above 255 compared
    // unsigned or those at 412/416 above 255 signed; 424 outside (0, 10000]
    // becomes 1.0 and 432 outside (0, 1000] 0.5.
    void Validate(const CHdrList* headers);

    // Version above 14: every record whole with size 768. Up to 14: each in
    // the 568-byte form with 568 at byte 0; a record that has no such form
    // (layout version other than 1) is written as 568 zero bytes with 568 at
    // byte 0. Returns 1.
    int WriteBlock(CFile& file, int version);
    // Reads the block at the position in the layout of the file version: 768
    // bytes per record from 15, the 568-byte form (repaired, then converted)
    // up to 14. Returns 1; 0 when the head cannot be read or the file ends
    // inside a record. Records read before stay.
    int ReadBlock(CFile& file, int version);
};

// Clears bit 7 of the flags when !keepFlagsBit7, bits 0 and 1 of the options
// when !keepOptionBit0 / !keepOptionBit1. Returns the record (null: null).
sEsDtmDef* ClearEsDtmDefOptions(sEsDtmDef* record, bool keepFlagsBit7, bool keepOptionBit0, bool keepOptionBit1);
// With reset: the int32 at 468 to 0 and the four ids to -1. Without: the
// four ids to -1 only when all four are 0. Returns the record (null: null).
sEsDtmDef* NormaliseEsDtmDefIds(sEsDtmDef* record, bool reset);
// Size 768, version 1, every other byte 0 (null: nothing).
void InitEsDtmDef(sEsDtmDef* record);
// A default record filled from the 568-byte one, with the option flags
// rebuilt from the old fields (null arguments: nothing).
void ConvertOldEsDtmDef(sEsDtmDef* record, const sEsDtmDefV14* old);
// ConvertOldEsDtmDef into a new record, copied to the 768-byte target.
void ConvertEsDtmDef568To768(const void* source568, void* target768);
