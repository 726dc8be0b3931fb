// A peer that breaks the shared-memory buffer protocol: it writes the header
// and the descriptor table of multi-block data segments without taking any
// lock, switching between the bytes it found there and hostile values (huge
// data offsets, sizes, record sizes, record counts, write indexes, block
// counts). The process tests run it beside a live survey.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <random>
#include <regex>
#include <string>
#include <vector>

namespace zav_test {

class LayoutScribbler {
public:
    // The segments are the files of the object folder whose names match
    // `segment`; `seed` fixes the hostile values.
    LayoutScribbler(std::regex segment, std::uint32_t seed);
    // Closes the segments' files.
    ~LayoutScribbler();
    LayoutScribbler(const LayoutScribbler&) = delete;
    LayoutScribbler& operator=(const LayoutScribbler&) = delete;

    // Opens every matching segment not open yet (a new generation too) and
    // keeps the header and descriptor table found in it. The number of
    // segments open.
    std::size_t Discover();
    // Writes a fresh hostile layout (`hostile`) or the bytes found over the
    // header and descriptor table of every open segment. A segment stays open
    // after its name is gone, so writes never reach another file.
    void Write(bool hostile);
    // The layouts that every lock's check refuses, each for a reason of its
    // own: a block count above the most a buffer holds; one whose
    // descriptor table ends past the segment; a block's data past the data
    // area; a write index past a block's slots; a ring block counting more
    // records than its slots.
    enum class Refused { kBlockCount, kTableEnd, kBlockData, kWriteIndex, kRingCount };
    // Writes the bytes found with the one change that makes `refused` over
    // every open segment. false, leaving a segment as it is, when its found
    // bytes cannot carry that change (no block with slots, a table too long).
    bool WriteRefused(Refused refused = Refused::kBlockCount);

private:
    struct Segment {
        int file = -1;
        std::uint64_t dataSize = 0;       // bytes after the record page
        std::vector<unsigned char> found; // header and the descriptors that fit
    };
    std::vector<unsigned char> Hostile(const Segment& segment);
    // The bytes found with the change of `refused`; empty when they cannot carry it.
    static std::vector<unsigned char> RefusedLayout(const Segment& segment, Refused refused);

    std::regex pattern_;
    std::mt19937 random_;
    std::map<std::string, Segment> segments_;
};

} // namespace zav_test
