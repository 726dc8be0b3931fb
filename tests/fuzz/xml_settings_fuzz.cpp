// Fuzz target of the XML settings file: the input is a settings file's text.
// The document reader (CXMLSettings) loads it, and every key it holds (two
// levels of sections below the root) is read as text, as a typed value (as
// stored and forced to each value type), as a byte block and as a string
// list, with the section's entries and an attribute. Then the same text is
// the settings store's file (CZAVSettings, "Settings.Marivane.Fuzz.xml" in a
// folder of this process's own), and each section below the application is
// read by every typed reader. Nothing may crash; a byte read never gives more
// than was asked for.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/settings/xml_settings.h"
#include "foundation/settings/zav_settings.h"
#include "platform/com/variant.h"
#include "platform/win32/path_mapping.h"
#include "tests/fuzz/settings_store_fuzz_reads.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

using zav_fuzz::Check;

struct StoreFolder {
    std::filesystem::path path;
    StoreFolder()
        : path(std::filesystem::temp_directory_path() / ("zav-xml-settings-fuzz-" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(path);
    }
    ~StoreFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

const StoreFolder& TheStoreFolder()
{
    static const StoreFolder folder;
    return folder;
}

constexpr std::size_t kMostChildren = 24;

// The element children's names of `node`, at most kMostChildren.
std::vector<CString> ElementNames(const Zav::com::XmlNode* node)
{
    std::vector<CString> names;
    if (node == nullptr) return names;
    for (std::size_t i = 0; i < node->ChildCount() && names.size() < kMostChildren; ++i) {
        const Zav::com::XmlNode* child = node->Child(i);
        if (child->IsElement()) names.emplace_back(child->NodeName().c_str());
    }
    return names;
}

void ReadKey(CXMLSettings& settings, const CString& section, const CString& key)
{
    CString text;
    (void)settings.ReadString(section, key, text);
    VARIANT value;
    (void)settings.ReadValue(section, key, value);
    UINT size = 0;
    if (settings.GetBinarySize(section, key, size)) {
        BYTE bytes[32] = {};
        UINT count = 0;
        if (settings.ReadBinary(section, key, sizeof bytes, bytes, count)) Check(count <= sizeof bytes);
    }
    CStringArray list;
    (void)settings.ReadStringList(section, key, list);
    CString attribute;
    (void)settings.ReadAttribute(section, key, "dt:dt", attribute);
    // Forced types change the stored type, so they come last.
    static const int kTypes[] = {VT_I4, VT_R8,   VT_BOOL, VT_UI1,  VT_I1,            VT_UI2,
                                 VT_UI4, VT_R4, VT_CY,   VT_DATE, VT_ARRAY | VT_UI1, VT_BSTR};
    for (const int type : kTypes) {
        VARIANT typed;
        typed.vt = static_cast<VARTYPE>(type);
        (void)settings.ReadValue(section, key, typed, TRUE);
    }
}

void ReadDocument(CXMLSettings& settings)
{
    for (const CString& section : ElementNames(settings.GetRootNode(TRUE))) {
        CStringArray entries;
        (void)settings.ReadSection(section, entries);
        for (const CString& key : ElementNames(settings.GetSectionNode(section, TRUE))) {
            ReadKey(settings, section, key);
            const CString inner = section + "/" + key;
            for (const CString& deeper : ElementNames(settings.GetSectionNode(inner, TRUE)))
                ReadKey(settings, inner, deeper);
        }
    }
}

void ReadXmlStore(const std::string& text)
{
    CZAVSettings store("Marivane", "Fuzz");
    const std::filesystem::path file = TheStoreFolder().path / store.GetFileName().GetString();
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(text.data(), static_cast<std::streamsize>(text.size()));
    if (!store.Load(Zav::platform::ToWindowsPath(TheStoreFolder().path.string()).c_str())) return;
    CXMLSettings names;
    if (!names.LoadXml(text.c_str())) return;
    std::vector<CString> sections = ElementNames(names.GetSectionNode("Marivane", TRUE));
    sections.emplace_back("");
    for (const CString& section : sections) {
        store.SetSection(section);
        const CString path = section.IsEmpty() ? CString("Marivane") : CString("Marivane/") + section;
        for (const CString& key : ElementNames(names.GetSectionNode(path, TRUE))) zav_fuzz::ReadEveryType(store, key);
        zav_fuzz::ReadRecords(store);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 16) return 0;
    // The text as the file holds it, up to a first zero byte as a C string.
    const std::string text(reinterpret_cast<const char*>(data), size);
    {
        CXMLSettings settings;
        if (settings.LoadXml(text.c_str())) {
            ReadDocument(settings);
            CString again;
            Check(settings.GetXml(again));
        }
    }
    ReadXmlStore(text);
    return 0;
}
