// Fuzz target of the stored computation list: the input is read as a file
// of the list with its version byte and again without one, against a small
// survey whose observations the usages name. Every usage kept must have its
// observation, and a list once read must write, read and write again to the
// same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/mfc/mem_file.h"
#include "tests/survey_config/computations/computation_fixture.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

using zav_fuzz::Check;

// The survey the seeds are written against (ids 1..6).
ComputationSurvey& Survey()
{
    static ComputationSurvey* survey = [] {
        auto* s = new ComputationSurvey;
        s->Node(11, 1);
        s->Node(12, 1);
        s->Node(90, 9, kNodeTypeFixed);
        s->Observation(1, 1, 5, 90, 11);
        s->Observation(2, 30, 5, 11);
        s->Observation(3, 32, 5, 11, 0, 1);
        s->Observation(4, 40, 5, 11);
        s->Observation(5, 43, 7, 11, 12);
        s->Observation(6, 37, 8, 11, 12);
        return s;
    }();
    return *survey;
}

std::vector<unsigned char> WrittenList(CAdjDefList& list)
{
    CMemFile out;
    list.Write(out);
    std::vector<unsigned char> bytes(static_cast<std::size_t>(out.GetLength()));
    out.SeekToBegin();
    if (!bytes.empty()) {
        out.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    }
    return bytes;
}

void CheckList(const CAdjDefList& list)
{
    for (POSITION p = list.GetHeadPosition(); p != nullptr;) {
        const CAdjustDef* def = list.GetNextDef(p);
        for (POSITION u = def->GetFirstUsagePosition(); u != nullptr;) {
            Check(def->GetNextUsage(u)->Observation != nullptr);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ComputationSurvey& s = Survey();
    for (const bool readVersion : {true, false}) {
        CMemFile file;
        if (size > 0) {
            file.Write(data, static_cast<UINT>(size));
        }
        file.SeekToBegin();
        CAdjDefList list;
        list.Read(file, &s.nodes, &s.observations, readVersion);
        Check(file.GetPosition() <= file.GetLength());
        // Every computation read whole took at least its setup and count.
        Check(static_cast<std::size_t>(list.GetCount()) * (168 + 4) <= size);
        CheckList(list);
        const std::vector<unsigned char> first = WrittenList(list);
        CMemFile again;
        again.Write(first.data(), static_cast<UINT>(first.size()));
        again.SeekToBegin();
        CAdjDefList back;
        Check(back.Read(again, &s.nodes, &s.observations, true));
        Check(back.GetCount() == list.GetCount());
        Check(WrittenList(back) == first);
    }
    return 0;
}
