// Every typed reader of a settings store on one key, as the programs call
// them on values that came from a file: the out values start as their
// defaults and only the readers' own answers are looked at.
#pragma once

#include <string>

#include "foundation/settings/display_settings_record.h"
#include "foundation/settings/settings_provider_interface.h"
#include "platform/mfc/array.h"
#include "platform/mfc/mfc_string.h"

namespace zav_fuzz {

inline void ReadEveryType(ISettingsProvider& store, const CString& key)
{
    bool flag = false;
    WORD word = 0;
    DWORD dword = 0;
    double real = 0;
    float single = 0;
    LONG long_value = 0;
    UINT uint_value = 0;
    int int_value = 0;
    char character = 0;
    BYTE byte = 0;
    CString text;
    std::string utf8;
    (void)store.ReadBool(key, flag);
    (void)store.ReadWord(key, word);
    (void)store.ReadDword(key, dword);
    (void)store.ReadDouble(key, real);
    (void)store.ReadFloat(key, single);
    (void)store.ReadLong(key, long_value);
    (void)store.ReadUint(key, uint_value);
    (void)store.ReadInt(key, int_value);
    (void)store.ReadChar(key, character);
    (void)store.ReadByte(key, byte);
    (void)store.ReadString(key, text);
    (void)store.ReadStdString(key, utf8);
    (void)store.GetString(key, text, nullptr);
    CByteArray bytes;
    (void)store.ReadByteArray(key, bytes);
    BYTE block[16] = {};
    (void)store.ReadBinary(key, block, sizeof block);
}

// The two records every store keeps under fixed names.
inline void ReadRecords(ISettingsProvider& store)
{
    WINDOWPLACEMENT placement{};
    (void)store.ReadWindowPlacement(placement);
    DisplaySettingsRecord record{};
    (void)store.ReadDisplaySettings(record);
}

}  // namespace zav_fuzz
