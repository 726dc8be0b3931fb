// Data of variable length kept in the header records list as a BLOB: one head
// record 269 and chunk records 270 of up to 2048 bytes, tied by a blob id.
// The stream of a blob is "uint32 type length, type, uint32 payload length,
// payload"; the codecs here turn an object's outline and a WKT text into such
// payloads and back. All reads of stored bytes are checked against the bytes
// left, so a corrupt length fails instead of allocating.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One outline point as object records hold it inline and shape blobs carry it:
// 28 bytes copied whole, never interpreted here.
#pragma pack(push, 1)
struct sShapePoint {
    std::uint8_t Bytes[28];
};
#pragma pack(pop)
static_assert(sizeof(sShapePoint) == 28, "an outline point is 28 bytes");

inline constexpr int kBlobHeadId = 269;
inline constexpr int kBlobChunkId = 270;
inline constexpr int kBlobHeadSize = 12;
inline constexpr int kBlobChunkSize = 2060;
inline constexpr int kBlobChunkDataSize = 2048;
inline constexpr const char* kVesselShapeContentType = "application/vnd.zav.vessel_shape";
inline constexpr const char* kWkt1ContentType = "application/vnd.zav.wkt1";

// Clears `bytes`, then writes the uint32 point count and the points.
void EncodeVesselShape(const std::vector<sShapePoint>& points, std::vector<char>& bytes);
// Clears `points`; an empty vector leaves them empty. Otherwise reads the
// count and that many points. A count whose points the bytes left cannot
// hold leaves the array empty (checked before anything is allocated).
void DecodeVesselShape(const std::vector<char>& bytes, std::vector<sShapePoint>& points);
// Clears `bytes`, then writes the uint32 length and the characters.
void EncodeWkt1Text(const std::string& text, std::vector<char>& bytes);
// Clears `text`; an empty vector leaves it empty. Otherwise reads the length
// and the characters; a length larger than the bytes left leaves it empty.
void DecodeWkt1Text(const std::vector<char>& bytes, std::string& text);

// The stream of one blob: type and payload as WriteBlob lays them out.
void EncodeBlobStream(const std::string& contentType, const std::vector<char>& payload, std::vector<char>& stream);
// Reads a blob stream into `contentType` and `payload` (both emptied first).
// A type or payload length beyond the bytes left leaves that field, and all
// after it, empty; nothing is allocated for a length the stream cannot hold.
void DecodeBlobStream(const std::vector<char>& stream, std::string& contentType, std::vector<char>& payload);
