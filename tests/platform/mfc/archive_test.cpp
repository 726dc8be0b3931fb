// CArchive through real files: the byte images of values, counts and strings
// (each length form, the wide form read back as ANSI), objects with class
// tags, back-references and schemas, and the errors of truncated or foreign
// data and of writing while loading.
#include "platform/mfc/archive.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/mfc/mem_file.h"
#include "tests/platform/mfc/expect_exception.h"
#include "tests/platform/mfc/temp_folder.h"

namespace {

using zav_test::CauseOf;

std::string Le16(unsigned value) { return {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)}; }
std::string Le32(unsigned long value) { return Le16(value & 0xFFFF) + Le16((value >> 16) & 0xFFFF); }

// Writes through a storing archive into a file of the folder and returns the
// file's bytes.
class ArchiveFile {
 public:
  std::string Store(const std::function<void(CArchive&)>& write) {
    CFile file(path_.c_str(), CFile::modeCreate | CFile::modeWrite);
    CArchive ar(&file, CArchive::store);
    write(ar);
    ar.Close();
    file.Close();
    return folder_.Read("data.bin");
  }
  // Puts bytes into the file and reads them through a loading archive.
  void Load(const std::string& bytes, const std::function<void(CArchive&)>& read) {
    folder_.Write("data.bin", bytes);
    CFile file(path_.c_str(), CFile::modeRead | CFile::shareDenyWrite);
    CArchive ar(&file, CArchive::load);
    read(ar);
  }
  const std::string& Path() const { return path_; }

 private:
  zav_test::TempFolder folder_;
  std::string path_ = folder_.WindowsPath("data.bin");
};

TEST(CArchiveValues, LittleEndianImages) {
  ArchiveFile file;
  const std::string image = file.Store([](CArchive& ar) {
    ar << BYTE{0x01} << WORD{0x0203} << LONG{-2} << DWORD{0x04050607u} << 8 << 1.5f << 2.0;
    ar << LONGLONG{-3} << ULONGLONG{0x0102030405060708ull} << short{-4} << 'c' << true;
  });
  const std::string expected = std::string("\x01", 1) + Le16(0x0203) + "\xFE\xFF\xFF\xFF" + Le32(0x04050607) +
                               Le32(8) + std::string("\x00\x00\xC0\x3F", 4) +
                               std::string("\x00\x00\x00\x00\x00\x00\x00\x40", 8) + "\xFD\xFF\xFF\xFF\xFF\xFF\xFF\xFF" +
                               "\x08\x07\x06\x05\x04\x03\x02\x01" + "\xFC\xFF" + "c" + "\x01";
  EXPECT_EQ(expected, image);

  file.Load(image, [](CArchive& ar) {
    BYTE b;
    WORD w;
    LONG l;
    DWORD d;
    int i;
    float f;
    double g;
    LONGLONG ll;
    ULONGLONG ull;
    short s;
    char c;
    bool t;
    ar >> b >> w >> l >> d >> i >> f >> g >> ll >> ull >> s >> c >> t;
    EXPECT_EQ(0x0203, w);
    EXPECT_EQ(-2, l);
    EXPECT_EQ(8, i);
    EXPECT_EQ(1.5f, f);
    EXPECT_EQ(-3, ll);
    EXPECT_EQ(0x0102030405060708ull, ull);
    EXPECT_EQ(-4, s);
    EXPECT_EQ('c', c);
    EXPECT_TRUE(t);
  });
}

TEST(CArchiveCounts, WordDwordAndQwordForms) {
  struct Case {
    DWORD_PTR count;
    std::string image;
  } cases[] = {
      {0, Le16(0)},
      {0xFFFE, Le16(0xFFFE)},
      {0xFFFF, Le16(0xFFFF) + Le32(0xFFFF)},
      {0xFFFFFFFEull, Le16(0xFFFF) + Le32(0xFFFFFFFEul)},
      {0x100000000ull, Le16(0xFFFF) + Le32(0xFFFFFFFFul) + Le32(0) + Le32(1)},
  };
  ArchiveFile file;
  for (const Case& c : cases) {
    EXPECT_EQ(c.image, file.Store([&](CArchive& ar) { ar.WriteCount(c.count); })) << c.count;
    file.Load(c.image, [&](CArchive& ar) { EXPECT_EQ(c.count, ar.ReadCount()); });
  }
}

TEST(CArchiveStrings, LengthFormsRoundTrip) {
  struct Case {
    int length;
    std::string prefix;
  } cases[] = {
      {0, std::string(1, '\0')},
      {254, "\xFE"},
      {255, "\xFF" + Le16(255)},
      {65533, "\xFF" + Le16(65533)},
      {65534, "\xFF" + Le16(0xFFFF) + Le32(65534)},  // 0xFFFE would read as the wide marker
      {70000, "\xFF" + Le16(0xFFFF) + Le32(70000)},
  };
  ArchiveFile file;
  for (const Case& c : cases) {
    std::string text(static_cast<std::size_t>(c.length), 'q');
    if (c.length > 0) text[0] = '\xE4';  // an ANSI byte above 0x7F travels as it is
    const CString value(text.data(), c.length);
    const std::string image = file.Store([&](CArchive& ar) { ar << value; });
    ASSERT_EQ(c.prefix.size() + text.size(), image.size()) << c.length;
    EXPECT_EQ(c.prefix, image.substr(0, c.prefix.size())) << c.length;
    EXPECT_EQ(text, image.substr(c.prefix.size())) << c.length;
    file.Load(image, [&](CArchive& ar) {
      CString back;
      ar >> back;
      EXPECT_EQ(c.length, back.GetLength());
      EXPECT_TRUE(back == value);
    });
  }
}

TEST(CArchiveStrings, WideFormReadsAsAnsi) {
  ArchiveFile file;
  // Marker FF FE FF, 3 characters: 'A', the euro sign and a CJK character.
  const std::string short_form = std::string("\xFF\xFE\xFF\x03", 4) + "A" + std::string(1, '\0') + "\xAC\x20" + "\x2D\x4E";
  file.Load(short_form, [](CArchive& ar) {
    CString text;
    ar >> text;
    EXPECT_STREQ("A\x80?", text);
  });
  // 300 characters: the length takes the 0xFF + WORD form after the marker.
  std::string long_form = std::string("\xFF\xFE\xFF\xFF", 4) + Le16(300);
  for (int i = 0; i < 300; ++i) long_form += std::string("\xE9\x00", 2);
  file.Load(long_form, [](CArchive& ar) {
    CString text;
    ar >> text;
    EXPECT_EQ(300, text.GetLength());
    EXPECT_EQ('\xE9', text[299]);
  });
}

TEST(CArchiveErrors, TruncationAndDirection) {
  ArchiveFile file;
  auto load_cause = [&](const std::string& bytes, const std::function<void(CArchive&)>& read) {
    return CauseOf<CArchiveException>([&] { file.Load(bytes, read); });
  };
  EXPECT_EQ(CArchiveException::endOfFile, load_cause("\x01\x02", [](CArchive& ar) {
              LONG value;
              ar >> value;
            }));
  EXPECT_EQ(CArchiveException::endOfFile, load_cause("\x05" "abc", [](CArchive& ar) {
              CString text;
              ar >> text;
            }));
  // A corrupt length far beyond the data fails without taking the memory.
  EXPECT_EQ(CArchiveException::endOfFile, load_cause("\xFF\xFF\xFF\xF0\xFF\xFF\x7F", [](CArchive& ar) {
              CString text;
              ar >> text;
            }));
  EXPECT_EQ(CArchiveException::readOnly, load_cause("", [](CArchive& ar) { ar << BYTE{1}; }));
  EXPECT_EQ(CArchiveException::writeOnly, CauseOf<CArchiveException>([&] {
              file.Store([](CArchive& ar) {
                BYTE value;
                ar >> value;
              });
            }));
  // Raw reads are short at the end, without an exception.
  file.Load("abc", [](CArchive& ar) {
    char buffer[8];
    EXPECT_EQ(3u, ar.Read(buffer, sizeof buffer));
    EXPECT_EQ(0u, ar.Read(buffer, sizeof buffer));
  });
  // The exception names the archive's file.
  try {
    file.Load("", [](CArchive& ar) {
      BYTE value;
      ar >> value;
    });
  } catch (CArchiveException* e) {
    EXPECT_STREQ(file.Path().c_str(), e->m_strFileName);
    e->Delete();
  }
}

TEST(CArchiveLoading, CloseLeavesTheFileAfterTheLastByteTaken) {
  zav_test::TempFolder folder;
  folder.Write("f", "\x01\x02\x03\x04\x05\x06");
  CFile file(folder.Path("f").c_str(), CFile::modeRead);
  {
    CArchive ar(&file, CArchive::load);
    WORD value;
    ar >> value;
    ar.Close();
  }
  EXPECT_EQ(2u, file.GetPosition());
}

class CTestArchivedShape : public CObject {
  DECLARE_SERIAL(CTestArchivedShape)

 public:
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) {
      ar << size;
    } else {
      ar >> size;
    }
  }
  BYTE size = 0;
};
IMPLEMENT_SERIAL(CTestArchivedShape, CObject, 2)

class CTestOther : public CObject {
  DECLARE_SERIAL(CTestOther)
};
IMPLEMENT_SERIAL(CTestOther, CObject, 1)

// Reads schema 1 and 2: version-able.
class CTestVersioned : public CObject {
  DECLARE_SERIAL(CTestVersioned)

 public:
  void Serialize(CArchive& ar) override {
    if (!ar.IsLoading()) return;
    schema_seen = ar.GetObjectSchema();
  }
  UINT schema_seen = 0;
};
IMPLEMENT_SERIAL(CTestVersioned, CObject, VERSIONABLE_SCHEMA | 2)

TEST(CArchiveObjects, ClassTagsAndBackReferences) {
  CTestArchivedShape first;
  first.size = 7;
  CTestArchivedShape second;
  second.size = 9;
  ArchiveFile file;
  const std::string image = file.Store([&](CArchive& ar) {
    ar << &first << &second << static_cast<CObject*>(nullptr) << &first;
  });
  const std::string expected = Le16(0xFFFF) + Le16(2) + Le16(18) + "CTestArchivedShape" + "\x07" +  // new class, index 1; object 2
                               Le16(0x8001) + "\x09" +                                     // class 1 again; object 3
                               Le16(0) +                                                   // null
                               Le16(2);                                                    // object 2 again
  EXPECT_EQ(expected, image);

  file.Load(image, [](CArchive& ar) {
    CTestArchivedShape* a = nullptr;
    CTestArchivedShape* b = nullptr;
    CObject* none = nullptr;
    CTestArchivedShape* again = nullptr;
    ar >> a >> b >> none >> again;
    std::unique_ptr<CTestArchivedShape> own_a(a);
    std::unique_ptr<CTestArchivedShape> own_b(b);
    ASSERT_NE(nullptr, a);
    EXPECT_EQ(7, a->size);
    EXPECT_EQ(9, b->size);
    EXPECT_EQ(nullptr, none);
    EXPECT_EQ(a, again);
  });
}

TEST(CArchiveObjects, ForeignClassesSchemasAndIndexes) {
  ArchiveFile file;
  auto cause = [&](const std::string& bytes, const CRuntimeClass* expected) {
    return CauseOf<CArchiveException>([&] {
      file.Load(bytes, [&](CArchive& ar) { std::unique_ptr<CObject> object(ar.ReadObject(expected)); });
    });
  };
  const std::string shape = Le16(0xFFFF) + Le16(2) + Le16(18) + "CTestArchivedShape" + "\x07";
  EXPECT_EQ(CArchiveException::badClass, cause(Le16(0xFFFF) + Le16(1) + Le16(7) + "CNobody", nullptr));
  EXPECT_EQ(CArchiveException::badSchema, cause(Le16(0xFFFF) + Le16(3) + Le16(18) + "CTestArchivedShape" + "\x07", nullptr));
  EXPECT_EQ(CArchiveException::badClass, cause(shape, RUNTIME_CLASS(CTestOther)));
  EXPECT_EQ(CArchiveException::badIndex, cause(Le16(5), nullptr));
  EXPECT_EQ(CArchiveException::badIndex, cause(Le16(0x8003), nullptr));
  EXPECT_EQ(CArchiveException::endOfFile, cause(Le16(0xFFFF) + Le16(2) + Le16(10) + "CTest", nullptr));
  // A class that is not serial cannot be written.
  EXPECT_EQ(CArchiveException::badClass, CauseOf<CArchiveException>([&] {
              file.Store([](CArchive& ar) {
                CObject* plain = nullptr;
                CTestVersioned versioned;
                plain = &versioned;
                ar << plain;  // fine: serial
                ar.WriteClass(RUNTIME_CLASS(CObject));
              });
            }));

  // A version-able class reads an older schema and learns which one.
  file.Load(Le16(0xFFFF) + Le16(1) + Le16(14) + "CTestVersioned", [](CArchive& ar) {
    std::unique_ptr<CObject> object(ar.ReadObject(RUNTIME_CLASS(CTestVersioned)));
    EXPECT_EQ(1u, static_cast<CTestVersioned*>(object.get())->schema_seen);
  });
}

// Counts its live instances, so a test sees which loaded objects were freed.
class CTestCounted : public CObject {
  DECLARE_SERIAL(CTestCounted)

 public:
  CTestCounted() { ++live; }
  ~CTestCounted() override { --live; }
  static inline int live = 0;
};
IMPLEMENT_SERIAL(CTestCounted, CObject, 1)

// A container whose loading fails part-way goes with the elements it had
// already read; an element referenced twice is freed once. The sanitizer
// build checks that nothing leaks and nothing is freed twice.
TEST(CArchiveObjects, FailedContainerFreesTheElementsItRead) {
  const std::string list = Le16(0xFFFF) + Le16(0) + Le16(7) + "CObList";
  const std::string array = Le16(0xFFFF) + Le16(0) + Le16(8) + "CObArray";
  const std::string strings = Le16(0xFFFF) + Le16(0) + Le16(12) + "CStringArray" + Le16(1) + "\x01q";
  const std::string counted = Le16(0xFFFF) + Le16(1) + Le16(12) + "CTestCounted";
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"a list ending after a string array", list + Le16(2) + strings},
      {"an array ending after a string array", array + Le16(2) + strings},
      // Classes and objects share indexes: list class 1, list 2, element class 3, element 4.
      {"a list holding one element twice", list + Le16(3) + counted + Le16(4) + Le16(0xFFFF)},
      {"a list inside a list", list + Le16(2) + Le16(0x8001) + Le16(2) + counted + counted.substr(0, 2)},
      {"an element that fails itself", list + Le16(2) + counted + Le16(0xFFFF) + Le16(0) + Le16(7) + "CNobody"},
  };
  ArchiveFile file;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int cause = CauseOf<CArchiveException>(
        [&] { file.Load(c.bytes, [](CArchive& ar) { delete ar.ReadObject(nullptr); }); });
    EXPECT_TRUE(cause == CArchiveException::endOfFile || cause == CArchiveException::badClass) << cause;
    EXPECT_EQ(0, CTestCounted::live);
  }
}

// Objects read before, and objects the caller mapped, stay the caller's.
TEST(CArchiveObjects, FailedReadKeepsEarlierAndMappedObjects) {
  const std::string counted = Le16(0xFFFF) + Le16(1) + Le16(12) + "CTestCounted";
  ArchiveFile file;
  CTestCounted mapped;
  std::unique_ptr<CObject> first;
  const int cause = CauseOf<CArchiveException>([&] {
    file.Load(counted + Le16(0xFFFF) + Le16(0) + Le16(7) + "CObList" + Le16(4) + Le16(3) + Le16(2) + Le16(0x8001) +
                  Le16(0xFFFF),
              [&](CArchive& ar) {
                first.reset(ar.ReadObject(nullptr));  // object 2
                ar.MapObject(&mapped);                // object 3
                // A list of the mapped one, the first, a new one, then a cut class.
                delete ar.ReadObject(nullptr);
              });
  });
  EXPECT_EQ(CArchiveException::endOfFile, cause);
  EXPECT_EQ(2, CTestCounted::live);
  ASSERT_NE(nullptr, first);
}

TEST(CArchiveOverMemory, WorksOnCMemFile) {
  CMemFile memory;
  {
    CArchive ar(&memory, CArchive::store, 128);
    for (int i = 0; i < 1000; ++i) ar << static_cast<LONG>(i);  // many buffer refills
  }
  EXPECT_EQ(4000u, memory.GetLength());
  memory.SeekToBegin();
  CArchive ar(&memory, CArchive::load, 128);
  LONG value = 0;
  for (int i = 0; i < 1000; ++i) ar >> value;
  EXPECT_EQ(999, value);
}

}  // namespace
