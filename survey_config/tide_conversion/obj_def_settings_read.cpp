// The reader of the object settings stream, versions 0 to 5. Versions 1 to
// 4 embed each object's old tide record, which one converter for the whole
// stream turns into strategies of the tide model, so equal definitions share
// a strategy.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstring>

#include "survey_config/lists/obj_def_list.h"
#include "survey_config/tide_conversion/tide_def_converter.h"

namespace {

// Reads the fields of one entry from the file into a record; the first short
// read sets `ok` false and every later step does nothing.
class EntryReader {
public:
    EntryReader(CFile& file, sObjDef& target) : file_(file), bytes_(reinterpret_cast<unsigned char*>(&target)) {}

    bool ok() const { return ok_; }

    // `width` bytes into the record at `offset`.
    void Field(std::size_t offset, std::size_t width = 4) { Into(bytes_ + offset, width); }
    // `width` bytes read and dropped.
    void Skip(std::size_t width)
    {
        unsigned char dropped[64];
        while (ok_ && width > 0) {
            const std::size_t step = std::min(width, sizeof dropped);
            Into(dropped, step);
            width -= step;
        }
    }
    void Into(void* destination, std::size_t width)
    {
        if (!ok_) {
            return;
        }
        ok_ = file_.Read(destination, static_cast<UINT>(width)) == width;
    }
    // The embedded tide record up to its paths: kind, integer, real,
    // second integer, the ids and the paths.
    void Tide(sTideDef& tide)
    {
        std::memset(&tide, 0, sizeof tide);
        tide.Kind = -1;
        tide.Integer = -1;
        tide.Real = 0.0f;
        tide.Integer2 = 0;
        Into(&tide, offsetof(sTideDef, Real2));
    }

private:
    CFile& file_;
    unsigned char* bytes_;
    bool ok_ = true;
};

// Reads one entry's version sequence (the id already read); `tide` is set
// when the version embeds a tide record.
void ReadSequence(EntryReader& in, int version, sTideDef& tide, bool& hasTide)
{
    hasTide = false;
    if (version == 0) {
        in.Skip(12);
        return;
    }
    if (version > 5 || version < 0) {
        return;
    }
    in.Field(52, 40);
    in.Field(92, 40);
    in.Field(132, 40);
    if (version == 5) {
        in.Field(172, 40);
    } else {
        in.Tide(tide);
        hasTide = true;
    }
    in.Field(212);
    in.Field(216);
    in.Field(220);
    in.Skip(12);
    in.Field(240, 8);
    if (version == 1) {
        return;
    }
    in.Field(248);
    in.Field(252);
    if (version == 2) {
        return;
    }
    in.Field(256);
    in.Field(260);
    in.Field(264);
    in.Field(268, 40);
    in.Skip(8);
    in.Field(316);
    in.Field(320);
    in.Field(324, version == 5 ? 4 : 1);
    in.Field(328);
    in.Skip(20);
    if (version == 3) {
        in.Skip(39);
    } else if (version == 4) {
        in.Into(reinterpret_cast<unsigned char*>(&tide) + offsetof(sTideDef, Real2), 12);
        in.Skip(27);
    } else {
        in.Field(352, 32);
    }
}

} // namespace

int CObjDefList::ReadSettingsStream(CFile& file, const CNodeDefList* nodes, const CObsDefList* observations,
                                    const CAdjDefList* computations, Zav::Tides::CTideModel* tideModel,
                                    int withVersion)
{
    std::uint8_t version = 0;
    if (withVersion != 0 && file.Read(&version, 1) != 1) {
        return 0;
    }
    std::int32_t count = 0;
    if (file.Read(&count, sizeof count) != sizeof count) {
        return 0;
    }
    CTideDefConverter converter(nodes, observations, computations, tideModel);
    // Every entry reads at least its id: a count beyond the data ends at the
    // file's end.
    for (std::int32_t i = 0; i < count; ++i) {
        std::int32_t id = 0;
        if (file.Read(&id, sizeof id) != sizeof id) {
            return 0;
        }
        sObjDef* object = Find(id);
        sObjDef entry{};
        if (object != nullptr) {
            entry = *object;
        }
        EntryReader in(file, entry);
        sTideDef tide{};
        bool hasTide = false;
        ReadSequence(in, version, tide, hasTide);
        if (!in.ok()) {
            return 0;
        }
        if (hasTide) {
            entry.Tide[0] = converter.Convert(tide);
        }
        if (object != nullptr) {
            *object = entry;
        }
    }
    return 1;
}
