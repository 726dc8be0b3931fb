// The header record behind one observation: the settings record of the GNSS
// receiver, USBL, multibeam, ... that delivers it, chosen by the observation
// type and matched through the observation's link number, system id, nodes or
// the header keys of its system definition.
#pragma once

#include "survey_config/header/hdr_entry.h"

class CHdrList;
class CNodeDefList;
class CSysDefList;
struct sObsDef;

// The entry of the first header record, in list order, that the rule of the
// observation's type accepts (where a rule names two record ids, either may
// match, so the earlier record wins); null for a null observation or list, an
// observation of type 0, a link number below 0, a type without a rule, or
// when no record matches. Records are read through their bounded data
// blocks. Changes nothing. The system and node lists may be null (then no
// system and no node is found).
sHdrEntry* FindObservationHeader(const sObsDef* observation, const CHdrList* header,
                                 const CSysDefList* systems, const CNodeDefList* nodes);
