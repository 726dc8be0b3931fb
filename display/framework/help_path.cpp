// Choice of the localized help file by the user-interface language.
#include "display/framework/help_path.h"

#include "foundation/files/file_checks.h"
#include "foundation/files/path_names.h"
#include "foundation/files/program_info.h"

namespace {

// Looks for the compiled help file that suits the user's language, working from the language id to
// a file name suffix and from there to candidate paths tested on disk.
struct Suffix {
  WORD primaryLanguage;
  LPCSTR suffix;
};
constexpr Suffix kSuffixes[] = {
    {4, "-zh"}, {7, "-de"}, {9, "-en"}, {10, "-es"}, {12, "-fr"}, {19, "-nl"}, {25, "-ru"},
};

bool Exists(const CString& path) { return FileExists(path); }

}  // namespace

LPCSTR GetHelpLanguageSuffix(WORD languageId) {
  // The sublanguage bits are dropped, so 0x0407 and 0x0807 both give 7 and "-de".
  const WORD primary = static_cast<WORD>(languageId & 0x3FF);
  for (const auto& entry : kSuffixes) {
    if (entry.primaryLanguage == primary) return entry.suffix;
  }
  return "";
}

CString GetLocalizedHelpPath(LPCSTR path) {
  const CString source(path != nullptr ? path : "");
  const int slash = source.ReverseFind('\\');
  const CString folder = (slash >= 0 ? source.Left(slash) : CString()) + "\\Help\\";
  const CString name = GetFileNameFromPath(source, true);
  // A language outside the table gives an empty suffix, so the plain name is tried first and beats
  // English if it exists.
  const CString localized = folder + name + GetHelpLanguageSuffix(GetUserUiLanguage()) + ".chm";
  if (Exists(localized)) return localized;
  const CString english = folder + name + "-en.chm";
  if (Exists(english)) return english;
  return folder + name + ".chm";
}
