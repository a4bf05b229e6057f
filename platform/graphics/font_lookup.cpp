// The desktop's fonts, through fontconfig.
#include <fontconfig/fontconfig.h>

#include <cstdio>

#include "platform/graphics/font_lookup.h"

namespace kit::detail {
namespace {

// What fontconfig matches for a query: the file, its face index, and whether
// the face can really draw Japanese (fontconfig always answers with some font).
struct FontMatch {
  std::string file;
  int index = 0;
  bool coversJapanese = false;
};

FontMatch MatchFont(const std::string& query) {
  FontMatch result;
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(query.c_str()));
  if (pattern == nullptr) return result;
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult matchResult;
  if (FcPattern* match = FcFontMatch(nullptr, pattern, &matchResult)) {
    FcChar8* file = nullptr;
    FcCharSet* charset = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
      result.file = reinterpret_cast<const char*>(file);
    }
    FcPatternGetInteger(match, FC_INDEX, 0, &result.index);
    result.coversJapanese = FcPatternGetCharSet(match, FC_CHARSET, 0, &charset) == FcResultMatch &&
                            FcCharSetHasChar(charset, 0x3042) && FcCharSetHasChar(charset, 0x30A2) &&
                            FcCharSetHasChar(charset, 0x6F22);
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pattern);
  return result;
}

}  // namespace

// The default is a Japanese gothic with half-width Latin letters (a
// monospaced sans-serif, as the screens' layouts expect), else any Japanese
// sans-serif.
FontFile FindFontFile(const std::string& faceName) {
  FontMatch match;
  if (FcInit()) {
    if (faceName.empty()) {
      match = MatchFont("monospace:lang=ja");
      if (!match.coversJapanese) match = MatchFont("sans-serif:lang=ja");
    } else {
      match = MatchFont(faceName + ":lang=ja");
    }
    if (!match.coversJapanese) {
      std::fprintf(stderr,
                   "Velmaria: no installed font covers Japanese (found %s); texts will not show. "
                   "Install the Debian package fonts-noto-cjk.\n",
                   match.file.empty() ? "none" : match.file.c_str());
    }
  }
  return {match.file, match.index};
}

void ForgetFontFiles() { FcFini(); }

}  // namespace kit::detail
