// The geoid model list and the model file "GEOIDMODELS.xml": filling from the
// geodesy library or the file, filtering, the selection-list walk, and the
// members of CGeoidInfo that read an entry from the file and write a user
// model into it (escaped, through a temporary file and a rename).
#include "legacy_geodesy/geoid/geoid_list.h"

#include "foundation/files/standard_folder_layout.h"
#include "geo2/catalogues/geoid_model_finder.h"
#include "geo2/catalogues/model_id.h"
#include "legacy_geodesy/engine/geo2_guards.h"
#include "legacy_geodesy/engine/model_file_search.h"
#include "platform/mfc/file.h"
#include "platform/mfc/file_exception.h"
#include "platform/suite/markup.h"
#include "platform/win32/file_replacement.h"
#include "platform/win32/file_system.h"
#include "platform/win32/path_mapping.h"
#include "platform/win32/threads.h"
#include "survey_config/types/height_models.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <utility>
#include <vector>

namespace {

// Starts at 1, so lists come from the geodesy library until SetGeoidModelSource stores another
// value. Readers load it at the moment they need it and keep no copy between calls, so two steps
// of one operation can see different values.
std::atomic<int> g_geoid_model_source{1};

constexpr const char* kRootElement = "GEOIDMODELS";
constexpr const char* kGeoidElement = "GeoidModel";
constexpr const char* kLevelElement = "LevelModel";
// Both markers are matched as raw text, not through the markup parser. They stop after the number,
// so whatever follows it in the file's comment does not matter, but spelling and spacing up to
// there must match exactly.
constexpr const char* kGeoidMarker = "<!-- GEOID_LINES = 900";
constexpr const char* kLevelMarker = "<!-- LEVEL_LINES = 1900";

// These two ranges decide whether an entry may be written at all, and under which element and
// marker. The ends are included: 199 is a user geoid, 200 is refused.
bool IsUserGeoidId(int id) { return id >= 100 && id <= 199; }
bool IsUserLevelId(int id) { return id >= 1100 && id <= 1199; }

// atoi without its undefined overflow: the value clamped to the int range.
int TextToInt(const CString& text) {
  errno = 0;
  // strtol skips leading blanks, stops at the first character that is not a digit and gives 0 when
  // there is no number: "12abc" reads as 12, "" as 0. Where long is 32 bits wide it already limits
  // the value itself; the two tests below matter where long is wider than int.
  const long value = std::strtol(text.GetString(), nullptr, 10);
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

// Text without a number gives 0. The decimal sign is that of the C locale, as it is in
// FormatNumber, so writing and reading agree only under the same locale.
double TextToDouble(const CString& text) { return std::strtod(text.GetString(), nullptr); }

// '&', '<' and '>' as entities, so a name cannot break the file.
CString EscapeText(const CString& text) {
  // Built in one pass into a new string, so the ampersand that begins an inserted entity is not
  // escaped again. Quotes stay as they are, because the result is placed between tags and not
  // inside an attribute.
  CString out;
  for (int i = 0; i < text.GetLength(); ++i) {
    const char ch = text[i];
    if (ch == '&') {
      out += "&amp;";
    } else if (ch == '<') {
      out += "&lt;";
    } else if (ch == '>') {
      out += "&gt;";
    } else {
      out += ch;
    }
  }
  return out;
}

// A comment may not hold "--".
CString CommentText(CString text) {
  // One pass can leave a new pair behind, hence the loop: "---" becomes "- --" after the first
  // pass and "- - -" after the second; the third finds nothing and ends it.
  while (text.Replace("--", "- -") > 0) {
  }
  return text;
}

CString FormatNumber(const char* format, double value) {
  // Large enough for any double in the two formats used: the largest one takes 309 digits, a point
  // and six decimals with "%lf", 317 characters with a sign.
  char buffer[400];
  std::snprintf(buffer, sizeof buffer, format, value);
  return CString(buffer);
}

// The search gives the bare name back when it found nothing: that name is
// never resolved against the current folder.
bool IsFoundPath(const CString& path) { return path.FindOneOf("\\/") >= 0; }

// Opens the model file found by the geoid file search, parses it and steps
// into its root element.
bool OpenModelMarkup(CMarkup& xml) {
  CString text;
  // The lines are joined here because the text is only parsed, not written back. On success the
  // cursor is left inside the root element, where ReadModelFile starts its search.
  if (!ReadGeoidModelFileText(text, true)) return false;
  if (!xml.SetDoc(text)) return false;
  return xml.FindElem(kRootElement) && xml.IntoElem();
}

// The child elements of a model entry, in the file's order, and their
// readers. Enumerations go through their parsers, file names through the
// geoid file search, numbers through the C conversions.
struct ElementReader {
  const char* name;
  void (*read)(CGeoidInfo& info, const CString& text);
};

// The row order is part of the file format. ReadElements asks for the names one after another and
// the search only moves forward, so an element standing before one already found is passed over. A
// new row must sit where the file has the element, and WrittenElements must keep the same order.
const ElementReader kElementReaders[] = {
    {"GeoidName", [](CGeoidInfo& i, const CString& t) { i.GeoidName = t; }},
    {"DatumName", [](CGeoidInfo& i, const CString& t) { i.DatumName = t; }},
    {"ShortName", [](CGeoidInfo& i, const CString& t) { i.ShortName = t; }},
    {"CalcOption", [](CGeoidInfo& i, const CString& t) { i.CalcOption = CalcOptionFromText(t); }},
    {"CalcFunction", [](CGeoidInfo& i, const CString& t) { i.CalcFunction = t; }},
    {"MinMaxFunction", [](CGeoidInfo& i, const CString& t) { i.MinMaxFunction = t; }},
    {"GeoidFile", [](CGeoidInfo& i, const CString& t) { i.GeoidFile = FindGeoidFile(t, ""); }},
    {"FileOption", [](CGeoidInfo& i, const CString& t) { i.FileOption = FileOptionFromText(t); }},
    {"FileUnit", [](CGeoidInfo& i, const CString& t) { i.FileUnit = GeoidUnitFromText(t); }},
    {"FileType", [](CGeoidInfo& i, const CString& t) { i.FileType = ValueTypeFromText(t); }},
    {"FileDatum", [](CGeoidInfo& i, const CString& t) { i.FileDatum = GeoidDatumFromText(t); }},
    {"GeoidData", [](CGeoidInfo& i, const CString& t) { i.GeoidData = FindGeoidFile(t, ""); }},
    {"DataOption", [](CGeoidInfo& i, const CString& t) { i.DataOption = FileOptionFromText(t); }},
    {"DataField", [](CGeoidInfo& i, const CString& t) { i.DataField = TextToInt(t); }},
    {"DataUnit", [](CGeoidInfo& i, const CString& t) { i.DataUnit = GeoidUnitFromText(t); }},
    {"DataType", [](CGeoidInfo& i, const CString& t) { i.DataType = ValueTypeFromText(t); }},
    {"DataDatum", [](CGeoidInfo& i, const CString& t) { i.DataDatum = GeoidDatumFromText(t); }},
    {"Download", [](CGeoidInfo& i, const CString& t) { i.Download = t; }},
    {"Property", [](CGeoidInfo& i, const CString& t) { i.Property = t; }},
    {"Reference", [](CGeoidInfo& i, const CString& t) { i.Reference = t; }},
    {"Mask", [](CGeoidInfo& i, const CString& t) { i.Mask = TextToDouble(t); }},
    {"Factor", [](CGeoidInfo& i, const CString& t) { i.Factor = TextToDouble(t); }},
    {"Offset", [](CGeoidInfo& i, const CString& t) { i.Offset = TextToDouble(t); }},
    {"StDev", [](CGeoidInfo& i, const CString& t) { i.StDev = TextToDouble(t); }},
};

// The children as written: every element but DataField, texts escaped, the
// enumerations as their file texts.
struct ElementText {
  const char* name;
  CString text;
};

std::vector<ElementText> WrittenElements(const CGeoidInfo& info) {
  // Shared by MakeModelEntryText and AppendToMarkup, which add Mask, Factor, Offset and StDev
  // themselves. The texts are handed out unescaped: the first caller escapes them, the second
  // passes them to the markup as they are. File names are written as the record holds them, so a
  // path found while reading goes back as that path.
  return {
      {"GeoidName", info.GeoidName},
      {"DatumName", info.DatumName},
      {"ShortName", info.ShortName},
      {"CalcOption", CalcOptionToText(info.CalcOption)},
      {"CalcFunction", info.CalcFunction},
      {"MinMaxFunction", info.MinMaxFunction},
      {"GeoidFile", info.GeoidFile},
      {"FileOption", FileOptionToText(info.FileOption)},
      {"FileUnit", GeoidUnitToText(info.FileUnit)},
      {"FileType", ValueTypeToText(info.FileType)},
      {"FileDatum", GeoidDatumToText(info.FileDatum)},
      {"GeoidData", info.GeoidData},
      {"DataOption", FileOptionToText(info.DataOption)},
      {"DataUnit", GeoidUnitToText(info.DataUnit)},
      {"DataType", ValueTypeToText(info.DataType)},
      {"DataDatum", GeoidDatumToText(info.DataDatum)},
      {"Download", info.Download},
      {"Property", info.Property},
      {"Reference", info.Reference},
  };
}

}  // namespace

int GetGeoidModelSource() { return g_geoid_model_source.load(); }
void SetGeoidModelSource(int source) { g_geoid_model_source.store(source); }

bool ReadGeoidModelFileText(CString& text, bool joinLines) {
  const CString path = FindGeoidFile(kGeoidModelFileName, "");
  if (!IsFoundPath(path)) return false;
  CFile file;
  // Other processes may read the file meanwhile but not write to it, so the length taken below
  // stays true for the read.
  if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite)) return false;
  try {
    const ULONGLONG length = file.GetLength();
    // Checked before the allocation; the limit of 16 MiB also keeps the later casts to UINT and
    // int from losing anything.
    if (length > static_cast<ULONGLONG>(kMaxGeoidModelFileBytes)) {
      file.Close();
      return false;
    }
    std::string bytes(static_cast<std::size_t>(length), '\0');
    // An empty file is not an error here: it gives an empty text and true, and the caller then
    // fails to find the root element or the marker. After a short read the buffer is cut to the
    // bytes that came.
    const UINT read = length == 0 ? 0 : file.Read(bytes.data(), static_cast<UINT>(length));
    bytes.resize(read);
    file.Close();
    if (joinLines) {
      // Each line without its line end ("\n" or "\r\n"), joined as they stand.
      std::string joined;
      joined.reserve(bytes.size());
      for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n') continue;
        // A carriage return is dropped only as part of a line end; one standing alone is kept. No
        // blank is put in its place, so "ab" and "cd" on two lines become "abcd".
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
        joined.push_back(bytes[i]);
      }
      bytes.swap(joined);
    }
    // The caller's text is assigned only once everything was read, so it is unchanged after a
    // failure.
    text = CString(bytes.c_str(), static_cast<int>(bytes.size()));
    return true;
  } catch (CFileException* error) {
    // MFC throws this exception as a pointer, and the handler must delete it. Abort then closes
    // the file without throwing again, which Close could do.
    error->Delete();
    file.Abort();
    return false;
  }
}

// ---- CGeoidInfo and the model file ---------------------------------------------------

void CGeoidInfo::ReadElements(CMarkup& xml) {
  for (const ElementReader& element : kElementReaders) {
    if (xml.FindElem(element.name)) element.read(*this, xml.GetData());
  }
}

bool CGeoidInfo::ReadFromModelFile() {
  if (Id > 1998) return false;
  CMarkup xml;
  if (!OpenModelMarkup(xml)) return false;
  return ReadFromModelMarkup(xml);
}

bool CGeoidInfo::ReadFromModelMarkup(CMarkup& xml) {
  if (Id > 1998) return false;
  // The cursor may stand inside the root or behind another entry, since ReadModelFile looks up
  // many ids in the same markup. Starting over makes the result independent of the order in which
  // ids are asked for.
  xml.ResetPos();
  if (!xml.FindElem(kRootElement) || !xml.IntoElem()) return false;
  const bool level = Id >= 999;
  while (xml.FindElem(level ? kLevelElement : kGeoidElement)) {
    if (TextToInt(xml.GetAttrib("id")) != Id) continue;
    const int status = GeoidStatusFromText(xml.GetAttrib("status"));
    // A geoid entry that is not active is passed over and the search goes on: with two entries of
    // id 150, the first disabled and the second enabled, the second is read. A level entry is
    // taken whatever its status. Status is set only on a match.
    if (!level && !IsActiveGeoidStatus(status)) continue;
    Status = status;
    xml.IntoElem();
    ReadElements(xml);
    xml.OutOfElem();
    return true;
  }
  return false;
}

CString CGeoidInfo::MakeModelEntryText() const {
  // Any id outside the user level range gets the geoid element; InsertIntoModelText has refused
  // ids of neither kind before it calls this.
  const char* element = IsUserLevelId(Id) ? kLevelElement : kGeoidElement;
  CString text;
  // The first line carries no indent and the text ends with a line break and a tab, because it is
  // inserted directly before the marker: the indent already there serves the new comment, and the
  // final tab indents the marker again.
  text += "<!-- User created model \"" + CommentText(GeoidName) + "\" -->\n";
  text += "\t<" + CString(element) + " id=\"" + CString(std::to_string(Id).c_str()) + "\" status=\"enabled\">\n";
  for (const ElementText& child : WrittenElements(*this)) {
    text += "\t\t<" + CString(child.name) + ">" + EscapeText(child.text) + "</" + CString(child.name) + ">\n";
  }
  const struct {
    const char* name;
    double value;
  } numbers[] = {{"Mask", Mask}, {"Factor", Factor}, {"Offset", Offset}, {"StDev", StDev}};
  for (const auto& number : numbers) {
    // Three decimals here, six in AppendToMarkup: 0.12345 is written as 0.123 here and as 0.123450
    // there.
    text += "\t\t<" + CString(number.name) + ">" + FormatNumber("%.3lf", number.value) + "</" + CString(number.name) +
            ">\n";
  }
  text += "\t</" + CString(element) + ">\n\t";
  return text;
}

bool CGeoidInfo::InsertIntoModelText(CString& text) const {
  const char* marker = IsUserGeoidId(Id) ? kGeoidMarker : IsUserLevelId(Id) ? kLevelMarker : nullptr;
  if (marker == nullptr) return false;
  const int at = text.Find(marker);
  if (at < 0) return false;
  // The marker stays behind the inserted text, so later entries follow earlier ones. Ids already
  // present are not looked for.
  text.Insert(at, MakeModelEntryText());
  return true;
}

bool CGeoidInfo::AddToModelFile() const {
  CString text;
  // Line ends are kept this time, as the whole text is written back.
  if (!ReadGeoidModelFileText(text, false)) return false;
  if (!InsertIntoModelText(text)) return false;

  std::string folder;
  GetStandardFolderPath(25, folder, false, false);
  // The text is read from wherever the geoid file search finds it, but it is written to this
  // folder, so the two paths can differ.
  const CString target = CString(folder.c_str()) + "\\Geoid\\" + kGeoidModelFileName;
  // Saved in place as every file of the system is: beside the file the
  // path's links lead to, then renamed over it.
  const Zav::platform::ReplaceResult saved = Zav::platform::ReplaceFileContent(
      Zav::platform::ToDiskPath(target), std::string_view(text.GetString(), static_cast<std::size_t>(text.GetLength())));
  return saved.error == 0;
}

bool CGeoidInfo::SaveToModelFile() const {
  const int source = GetGeoidModelSource();
  return (source == 0 || source == 1) && AddToModelFile();
}

bool CGeoidInfo::AppendToMarkup(CMarkup& xml) const {
  const char* element = IsUserGeoidId(Id) ? kGeoidElement : IsUserLevelId(Id) ? kLevelElement : nullptr;
  if (element == nullptr) return false;
  // The attributes go onto the new element while it is the current one, so they must be set before
  // stepping into it. If a later step is refused, the element already added stays in the markup.
  if (!xml.AddElem(element) || !xml.SetAttrib("id", Id) || !xml.SetAttrib("status", "enabled") || !xml.IntoElem()) {
    return false;
  }
  for (const ElementText& child : WrittenElements(*this)) xml.AddElem(child.name, child.text);
  xml.AddElem("Mask", FormatNumber("%lf", Mask));
  xml.AddElem("Factor", FormatNumber("%lf", Factor));
  xml.AddElem("Offset", FormatNumber("%lf", Offset));
  xml.AddElem("StDev", FormatNumber("%lf", StDev));
  return true;
}

// ---- CGeoidList --------------------------------------------------------------------------

CGeoidList::CGeoidList(int kind, int start, int selected, int filter)
    : m_Kind(kind), m_Start(start), m_Selected(selected), m_Filter(filter) {
  FillFromSource();
  Filter();
}

bool CGeoidList::FillFromSource() {
  switch (GetGeoidModelSource()) {
    case 1:
      StartOrReloadGeo2Library();
      return FillFromLibrary();
    case 0:
      return ReadModelFile();
    default:
      return false;
  }
}

bool CGeoidList::IsSourceAvailable() {
  switch (GetGeoidModelSource()) {
    case 1:
      return HasGeo2VerticalModels();
    case 0: {
      const CString path = FindGeoidFile(kGeoidModelFileName, "");
      CFileStatus status;
      return IsFoundPath(path) && CFile::GetStatus(path, status) != FALSE;
    }
    default:
      return false;
  }
}

bool CGeoidList::Load() {
  // Filter is not run here, though ReadModelFile still leaves out inactive entries when m_Filter
  // is set. Clear puts both walk positions at 0, so GetFirstId must come before GetNextId, which
  // would otherwise begin with the second entry.
  Clear();
  return FillFromSource();
}

bool CGeoidList::FillFromLibrary() {
  // The places of these built-ins matter: GetFirstId skips 0 and 1, or 1000, by position and not
  // by id, and a walk of kind 2 passes over the first level entry.
  m_Geoids.push_back(CGeoidInfo::MakeBuiltIn(0));
  m_Geoids.push_back(CGeoidInfo::MakeBuiltIn(1));
  m_Levels.push_back(CGeoidInfo::MakeBuiltIn(1000));
  bool complete = true;
  try {
    for (const auto& info : Zav::geo2::wkt::geoid_model_finder::instance()->all()) {
      if (!info) continue;
      const int id = Zav::geo2::id_to_int(info->id);
      // Both are appended as built-ins after the loop; taking them from the library too would list
      // them twice.
      if (id == 900 || id == 1900) continue;
      if (IsPredefinedGeoidCode(id)) {
        m_Geoids.emplace_back(*info);
      } else if (IsPredefinedVomCode(id)) {
        m_Levels.emplace_back(*info);
      }
    }
  } catch (const std::exception&) {
    complete = false;  // a model list that cannot be read: what was appended stays
  }
  if (!complete) return false;
  m_Geoids.push_back(CGeoidInfo::MakeBuiltIn(900));
  m_Levels.push_back(CGeoidInfo::MakeBuiltIn(1900));
  return true;
}

bool CGeoidList::ReadModelFile() {
  CMarkup xml;
  if (!OpenModelMarkup(xml)) return false;
  // Ids are gathered first and loaded afterwards, because LoadById moves the cursor of this same
  // markup and would upset the search. The pointers refer to the two member vectors, not to their
  // elements, so they stay valid while the vectors grow.
  std::vector<std::pair<std::vector<CGeoidInfo>*, int>> listed;
  for (const char* element : {kGeoidElement, kLevelElement}) {
    std::vector<CGeoidInfo>& target = element == kGeoidElement ? m_Geoids : m_Levels;
    // The cursor is not put back between the two rounds, so the search for levels goes on from
    // where the search for geoids ended.
    while (xml.FindElem(element)) {
      const int id = TextToInt(xml.GetAttrib("id"));
      const int status = GeoidStatusFromText(xml.GetAttrib("status"));
      if (m_Filter == 0 || IsActiveGeoidStatus(status)) listed.emplace_back(&target, id);
    }
  }
  xml.OutOfElem();
  // Each entry is loaded from the file as parsed here: reading and parsing
  // the file again for every entry made a list of n entries read it n + 1
  // times.
  for (const auto& [target, id] : listed) {
    if (GetGeoidModelSource() == 0) {
      target->emplace_back().LoadById(id, xml);
    } else {
      target->emplace_back(id);
    }
  }
  return true;
}

void CGeoidList::Filter() {
  if (m_Filter != 0) {
    for (std::vector<CGeoidInfo>* entries : {&m_Geoids, &m_Levels}) {
      // The status is tested first, so fixed entries stay without a file check. IsUsable may set
      // Status to invalid, which is why the entry is not const here.
      std::erase_if(*entries, [](CGeoidInfo& info) { return !IsFixedGeoidStatus(info.Status) && !info.IsUsable(); });
    }
  }
  // Runs after the usability test, so with m_Filter set even the selected model is gone when it
  // cannot be used.
  if (m_Selected >= 0) {
    std::erase_if(m_Geoids, [this](const CGeoidInfo& info) {
      return !IsFixedGeoidStatus(info.Status) && info.Id != m_Selected;
    });
  }
  // Both positions go past the end, so GetNextId gives -1 until GetFirstId has started a walk.
  m_GeoidPos = m_Geoids.size();
  m_LevelPos = m_Levels.size();
}

int CGeoidList::GetFirstId() {
  // Both parts begin as finished and only those the kind walks are put back to 0. For kind 0 the
  // level position thus stays at the end, and GetNextId cannot run on into the levels.
  m_GeoidPos = m_Geoids.size();
  m_LevelPos = m_Levels.size();
  auto geoid_part = [this] {
    m_GeoidPos = 0;
    // A start of 1 skips one entry, 2 or more skips two: with the geoids 0, 1, 25, 900 a start of
    // 2 gives 25 first.
    if (m_Start > 0 && m_GeoidPos < m_Geoids.size()) ++m_GeoidPos;
    if (m_Start > 1 && m_GeoidPos < m_Geoids.size()) ++m_GeoidPos;
    return m_GeoidPos < m_Geoids.size() ? m_Geoids[m_GeoidPos].Id : -1;
  };
  switch (m_Kind) {
    case 0:
      return geoid_part();
    case 1:
      m_LevelPos = 0;
      if (m_Start > 1000 && m_LevelPos < m_Levels.size()) ++m_LevelPos;
      return m_LevelPos < m_Levels.size() ? m_Levels[m_LevelPos].Id : -1;
    case 2:
      m_LevelPos = 0;
      return geoid_part();
    default:
      return -1;
  }
}

int CGeoidList::GetNextId() {
  // When the last geoid is passed, control falls through to the levels in the same call, and their
  // position is advanced before it is read. For kind 2 with geoids 0, 1 and levels 1000, 1001 the
  // walk gives 0, 1, 1001, -1.
  if (m_GeoidPos < m_Geoids.size()) {
    ++m_GeoidPos;
    if (m_GeoidPos < m_Geoids.size()) return m_Geoids[m_GeoidPos].Id;
  }
  if (m_LevelPos < m_Levels.size()) ++m_LevelPos;
  return m_LevelPos < m_Levels.size() ? m_Levels[m_LevelPos].Id : -1;
}

bool CGeoidList::IsUsableId(int id) {
  if (id >= 1999) return false;
  // The same split as in ReadFromModelMarkup: 999 counts as a level id. Negative ids are looked
  // for among the geoids.
  std::vector<CGeoidInfo>& entries = id < 999 ? m_Geoids : m_Levels;
  for (CGeoidInfo& info : entries) {
    if (info.Id == id) return info.IsUsable();
  }
  return false;
}

void CGeoidList::Clear() {
  m_Geoids.clear();
  m_Levels.clear();
  m_GeoidPos = 0;
  m_LevelPos = 0;
}
