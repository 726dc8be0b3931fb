// Finders over a CHdrSubList: the first block, in list order, whose int32
// fields at the named offsets hold the given keys; null when none does (or
// when no sub-list is given). Blocks are read through bounded views, so a
// field past a short block reads as 0.
#pragma once

#include "survey_config/header/hdr_sub_list.h"

using HdrBlock = CHdrSubList::Block;

// Field 0 equals key.
HdrBlock* FindSubListBlock(int key, const CHdrSubList* blocks);
// Fields 0 and 4 equal key and key2.
HdrBlock* FindSubListBlock2(int key, int key2, const CHdrSubList* blocks);
// Fields 0, 4 equal key, key2; field 8 equals key3 mod 10000 or key3 is -1.
HdrBlock* FindSubListBlock3(int key, int key2, int key3, const CHdrSubList* blocks);
// Fields 4, 8 equal key, key2; field 12 equals key3 mod 10000 or key3 is -1.
HdrBlock* FindSubListBlock3At4(int key, int key2, int key3, const CHdrSubList* blocks);
// Null for key below 1; field 4 equals key.
HdrBlock* FindSubListBlockAt4(int key, const CHdrSubList* blocks);
// Null for key below 1; fields 4 and 8 equal key and key2.
HdrBlock* FindSubListBlockAt4And8(int key, int key2, const CHdrSubList* blocks);
// Null for key below 1; field 12 equals key, field 8 equals key2 or key2 is -1.
HdrBlock* FindSubListBlockAt12And8(int key, int key2, const CHdrSubList* blocks);
// Null unless 1 <= number <= 9999; field 0 equals number.
HdrBlock* FindSubListBlockNumber(int number, const CHdrSubList* blocks);
// Null for key 0; field 8 equals key.
HdrBlock* FindSubListBlockAt8(int key, const CHdrSubList* blocks);
// Fields 8 and 4 equal key and key2.
HdrBlock* FindSubListBlockAt8And4(int key, int key2, const CHdrSubList* blocks);
