// BLOB records: chunking of the stream, reading in index order, the blob id
// allocation, deletion, and streams whose lengths lie.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "survey_config/header/hdr_blob.h"
#include "tests/survey_config/header/hdr_lookup_support.h"

namespace zav_test {
namespace {

// A stream of exactly `streamLength` bytes: type "t" (4 + 1), payload length
// (4) and the rest as payload.
std::vector<char> PayloadForStream(std::size_t streamLength) {
  // The length must be at least 9, since the unsigned subtraction would wrap below that. A stream
  // of 2049 bytes needs a payload of 2040.
  return std::vector<char>(streamLength - 9, 'p');
}

// Raw head and chunk records, laid out by offset.
void AddHead(LookupList& list, int blob, int chunks, int length) {
  // The three integers are the blob id, the number of chunks and the length of the whole stream,
  // not of the payload alone.
  list.Add(269, RecordBytes(12).Int32(0, blob).Int32(4, chunks).Int32(8, length));
}
// A chunk record has 12 bytes of integers and room for 2048 bytes of data, which makes 2060. Any
// negative declared length means the real size, so a test that wants a false length has to pass 0
// or more.
void AddChunk(LookupList& list, int blob, int index, const std::vector<char>& bytes, int declared = -1) {
  RecordBytes chunk(2060);
  chunk.Int32(0, blob).Int32(4, index).Int32(8, declared >= 0 ? declared : static_cast<int>(bytes.size()));
  chunk.Text(12, std::string(bytes.begin(), bytes.end()));
  list.Add(270, chunk);
}
std::vector<char> Stream(const std::string& type, const std::vector<char>& payload) {
  std::vector<char> stream;
  EncodeBlobStream(type, payload, stream);
  return stream;
}

TEST(HdrBlob, StreamIsCutIntoChunksOf2048) {
  struct Case { std::size_t stream; std::vector<int> chunks; };
  // The cases lie at the limit, one byte above it, and over several chunks: 5000 less twice 2048
  // leaves 904.
  for (const Case& c : {Case{2048, {2048}}, Case{2049, {2048, 1}}, Case{5000, {2048, 2048, 904}}}) {
    LookupList list;
    list.WriteBlob(3, "t", PayloadForStream(c.stream));
    ASSERT_EQ(list.CountRecords(269), 1);
    const void* head = list.FindRecord(269, 1);
    EXPECT_EQ(IntAt(head, 0), 3);
    EXPECT_EQ(IntAt(head, 4), static_cast<int>(c.chunks.size()));
    EXPECT_EQ(IntAt(head, 8), static_cast<int>(c.stream));
    ASSERT_EQ(list.CountRecords(270), static_cast<int>(c.chunks.size())) << c.stream;
    for (std::size_t k = 0; k < c.chunks.size(); ++k) {
      // Records are counted from 1 but the chunk index stored in them from 0, hence the + 1 here
      // and the plain k below.
      const void* chunk = list.FindRecord(270, static_cast<int>(k) + 1);
      EXPECT_EQ(IntAt(chunk, 4), static_cast<int>(k));
      EXPECT_EQ(IntAt(chunk, 8), c.chunks[k]);
    }
    std::string type;
    std::vector<char> payload;
    list.ReadBlob(3, type, payload);
    EXPECT_EQ(type, "t");
    EXPECT_EQ(payload, PayloadForStream(c.stream));
  }
}

// An empty shape still encodes its 4-byte point count. With the two 4-byte lengths of the stream
// that makes 12, and the other 32 bytes are the content type text.
TEST(HdrBlob, EmptyShapeIsOneChunkOf44Bytes) {
  LookupList list;
  std::vector<char> payload;
  EncodeVesselShape({}, payload);
  list.WriteBlob(1, kVesselShapeContentType, payload);
  ASSERT_EQ(list.CountRecords(270), 1);
  EXPECT_EQ(IntAt(list.FindRecord(270, 1), 8), 44);
  // Starting with three points shows that decoding clears what was there.
  std::vector<sShapePoint> points(3);
  DecodeVesselShape(payload, points);
  EXPECT_TRUE(points.empty());
}

TEST(HdrBlob, NewBlobIdIsTheSmallestUnusedHeadId) {
  LookupList list;
  EXPECT_EQ(list.GetNewBlobId(), 1);
  // Heads 1, 2 and 4 leave 3 as the smallest gap, even though a chunk already carries that id.
  for (int id : {1, 2, 4}) AddHead(list, id, 0, 0);
  AddChunk(list, 3, 0, {'x'});  // chunks are not consulted
  EXPECT_EQ(list.GetNewBlobId(), 3);
}

TEST(HdrBlob, MissingChunkReadsAsEmpty) {
  LookupList list;
  // The four-letter type makes the stream 3 bytes longer than the 3000 asked for, which is still
  // two chunks.
  list.WriteBlob(7, "type", PayloadForStream(3000));
  list.RemoveRecord(270, 2);  // chunk index 1
  std::string type = "old";
  std::vector<char> payload{'x'};
  // Both outputs hold old values, so the test also shows that a failed read clears them and does
  // not return the first chunk alone.
  list.ReadBlob(7, type, payload);
  EXPECT_TRUE(type.empty());
  EXPECT_TRUE(payload.empty());
}

TEST(HdrBlob, ChunksOutOfOrderReadInIndexOrder) {
  std::vector<char> expected(3000);
  // Varying bytes make a chunk put in the wrong place visible.
  for (std::size_t i = 0; i < expected.size(); ++i) expected[i] = static_cast<char>(i * 7);
  const std::vector<char> stream = Stream("abc", expected);
  LookupList list;
  // The stream has 4 + 3 + 4 + 3000 = 3011 bytes, so it is cut into 2048 and 963. The second part
  // is added first on purpose.
  AddHead(list, 5, 2, static_cast<int>(stream.size()));
  AddChunk(list, 5, 1, std::vector<char>(stream.begin() + 2048, stream.end()));
  AddChunk(list, 5, 0, std::vector<char>(stream.begin(), stream.begin() + 2048));
  std::string type;
  std::vector<char> read;
  list.ReadBlob(5, type, read);
  EXPECT_EQ(type, "abc");
  EXPECT_EQ(read, expected);
}

TEST(HdrBlob, DeleteLeavesOtherBlobs) {
  LookupList list;
  list.WriteBlob(1, "a", PayloadForStream(3000));
  list.WriteBlob(2, "b", {'q'});
  // Blob 1 has one head and two chunks, and all three must go. The single head and chunk left over
  // belong to blob 2.
  list.DeleteBlob(1);
  EXPECT_EQ(list.CountRecords(269), 1);
  EXPECT_EQ(list.CountRecords(270), 1);
  std::string type;
  std::vector<char> payload;
  list.ReadBlob(2, type, payload);
  EXPECT_EQ(type, "b");
  EXPECT_EQ(payload, std::vector<char>{'q'});
  list.ReadBlob(1, type, payload);
  EXPECT_TRUE(type.empty());
}

TEST(HdrBlob, LengthsBeyondTheStreamReadAsEmptyWithoutAllocating) {
  // A 60-byte stream claiming a payload of 0xFFFFFFF0 bytes.
  RecordBytes stream(60);
  // The payload length stands at offset 5, after the 4-byte type length and the one letter of the
  // type.
  stream.Put<std::uint32_t>(0, 1).Text(4, "t").Put<std::uint32_t>(5, 0xFFFFFFF0u);
  LookupList list;
  AddHead(list, 1, 1, 60);
  AddChunk(list, 1, 0, std::vector<char>(stream.bytes().begin(), stream.bytes().end()));
  std::string type;
  std::vector<char> payload;
  list.ReadBlob(1, type, payload);
  // The type lies wholly within the stream and is kept; only the payload is given up.
  EXPECT_EQ(type, "t");
  EXPECT_TRUE(payload.empty());

  // A type length beyond the stream leaves both empty.
  const std::vector<char> bad{static_cast<char>(100), 0, 0, 0, 'a', 'b'};
  // The type still holds "t" from the read above, so the decoder has to clear it.
  DecodeBlobStream(bad, type, payload);
  EXPECT_TRUE(type.empty());
  EXPECT_TRUE(payload.empty());
}

TEST(HdrBlob, ChunkLengthOutsideTheFormatReadsAsMissing) {
  for (int declared : {5000, 0, -1}) {
    LookupList list;
    const std::vector<char> stream = Stream("t", {'a', 'b'});
    AddHead(list, 1, 1, static_cast<int>(stream.size()));
    // AddChunk takes -1 as the real size, so the third case passes the largest int instead. The
    // other two are a length above the 2048 bytes of a chunk and a length of 0.
    AddChunk(list, 1, 0, stream, declared == -1 ? 0x7FFFFFFF : declared);
    std::string type;
    std::vector<char> payload;
    list.ReadBlob(1, type, payload);
    EXPECT_TRUE(type.empty()) << declared;
    EXPECT_TRUE(payload.empty()) << declared;
  }
}

TEST(HdrBlobCodecs, RoundTripAndCorruptCounts) {
  std::vector<sShapePoint> points(3);
  for (std::size_t i = 0; i < points.size(); ++i) points[i].Bytes[0] = static_cast<std::uint8_t>(i + 1);
  std::vector<char> bytes;
  EncodeVesselShape(points, bytes);
  // The count takes 4 bytes and each point 28, so three points take 88.
  EXPECT_EQ(bytes.size(), 4u + 3 * 28);
  std::vector<sShapePoint> read;
  DecodeVesselShape(bytes, read);
  ASSERT_EQ(read.size(), 3u);
  EXPECT_EQ(read[2].Bytes[0], 3);

  // Four points would need 116 bytes but only 88 are there. The whole shape is dropped, not just
  // the missing point.
  bytes[0] = 4;  // one point more than the bytes hold
  DecodeVesselShape(bytes, read);
  EXPECT_TRUE(read.empty());

  std::string text;
  EncodeWkt1Text("GEOGCS[\"x\"]", bytes);
  DecodeWkt1Text(bytes, text);
  EXPECT_EQ(text, "GEOGCS[\"x\"]");
  // The text has 11 characters. Setting the second byte of the little-endian length adds 256, so
  // it claims 267 and the result is empty.
  bytes[1] = 1;  // length 256 + 11
  DecodeWkt1Text(bytes, text);
  EXPECT_TRUE(text.empty());
  DecodeWkt1Text({}, text);
  EXPECT_TRUE(text.empty());
}

}  // namespace
}  // namespace zav_test
