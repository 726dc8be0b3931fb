// Fuzz target of the readers of old object settings: the first byte picks
// an object settings stream (0..5, read with its version byte; 6 without)
// or an old height block (7..11: blocks 24, 25, 28, 30, 31), read over a
// small survey with a tide observation and a node. Every read ends; every
// strategy it adds names only sources of the model.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/mfc/mem_file.h"
#include "survey_config/computations/adj_def_list.h"
#include "survey_config/lists/anchor_def_list.h"
#include "survey_config/lists/node_def_list.h"
#include "survey_config/lists/obj_def_list.h"
#include "survey_config/lists/obs_def_list.h"
#include "survey_config/tides/tide_model.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

using zav_fuzz::Check;

// Holds one complete set of the lists and the tide model that both kinds of read are given. The
// constructor fills in two objects, two nodes and one observation, so ids in the input can match
// something; heights and computations get no entries here.
struct Survey {
    CObjDefList objects;
    CNodeDefList nodes;
    CObsDefList observations;
    CAdjDefList computations;
    CHeightDefList heights;
    Zav::Tides::CTideModel model;

    Survey()
    {
        for (int id : {1, 2}) {
            sObjDef object{};
            InitObjectDefinition(object);
            object.Id = id;
            objects.AppendCopy(object);
        }
        // Both nodes belong to object 1, so object 2 stays an object without nodes.
        for (int id : {11, 21}) {
            sNodeDef node{};
            node.Id = id;
            node.ObjectId = 1;
            node.Type = kNodeTypeVariable;
            nodes.AppendCopy(node);
        }
        // The observation refers to node 11, one of the two nodes appended above.
        sObsDef tide{};
        tide.Id = 101;
        tide.Type = 59;
        tide.SystemId = 6;
        tide.Node1 = 11;
        observations.AppendCopy(tide);
    }
    ~Survey()
    {
        objects.DeleteAll();
        nodes.DeleteAll();
        observations.DeleteAll();
        heights.DeleteAll();
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The selector needs one byte, so an empty input ends here before data[0] is read.
    if (size == 0) {
        return 0;
    }
    // Built anew for each input, so strategies added by one read cannot reach the checks of the
    // next.
    Survey survey;
    CMemFile file;
    // A one-byte input leaves the file empty, and the chosen reader then starts at its end.
    if (size > 1) {
        file.Write(data + 1, static_cast<UINT>(size - 1));
    }
    // Writing leaves the position behind the last byte; without the rewind the readers would find
    // nothing to read.
    file.SeekToBegin();
    // For example, a first byte of 21 gives selector 9, which takes blocks[2], old height block
    // 28.
    const int selector = data[0] % 12;
    if (selector <= 6) {
        survey.objects.ReadSettingsStream(file, &survey.nodes, &survey.observations, &survey.computations,
                                          &survey.model, selector < 6 ? 1 : 0);
    } else {
        constexpr int blocks[] = {24, 25, 28, 30, 31};
        survey.heights.ConvertOldHeightBlock(file, blocks[selector - 7], &survey.objects, &survey.observations,
                                             &survey.nodes, &survey.computations, &survey.model);
    }
    // A memory file's position can be moved beyond its end, so a reader that skips by a length
    // from the input would show up here.
    Check(file.GetPosition() <= file.GetLength());
    for (const auto& strategy : survey.model.Strategies().GetItems()) {
        const auto* withSources = dynamic_cast<const Zav::Tides::CTideStrategyWithSources*>(strategy.get());
        if (withSources == nullptr) {
            continue;
        }
        // With no sources the loop below would pass without checking anything, so an empty list is
        // refused first.
        Check(withSources->source_count() > 0);
        for (const std::uint32_t id : withSources->source_ids()) {
            bool found = false;
            for (const auto& source : survey.model.Sources().GetItems()) {
                found = found || source->get_id() == id;
            }
            Check(found);
        }
    }
    return 0;
}
