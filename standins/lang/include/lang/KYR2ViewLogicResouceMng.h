#pragma once
// The font manager of the language component: the main font set of a
// language, five kinds (0 dialogs, 1 grids, 2-4 curve texts) from the shared
// font table LanguageFontTable. A face that is not installed becomes
// DejaVu Sans of the row's height and weight. The set is never missing:
// before InitMainFont and after ReleaseMainFont it is the English one.

#include <QFont>
#include <QString>

#include <array>
#include <functional>
#include <optional>

using CFont = QFont;

namespace lang {

inline constexpr int kMainFontKinds = 5;
inline constexpr char16_t kFallbackFace[] = u"DejaVu Sans";

struct MainFontChoice {
  QString face;
  int pixelHeight = 0;
  int weight = 400;
};

using MainFontChoices = std::array<MainFontChoice, kMainFontKinds>;

// The rows of a Windows language identifier (9, 4, 17, 18, 31748) with the
// face chosen by `installed`: the native face, else the Latin one, else
// DejaVu Sans. Nothing for another identifier.
std::optional<MainFontChoices> MainFontChoicesOf(unsigned int languageId,
                                                 const std::function<bool(const QString&)>& installed);

// Fonts of the choices, pixel heights and weights as the table gives them.
std::array<CFont, kMainFontKinds> MakeMainFonts(const MainFontChoices& choices);

// The English set whose faces are resolved when a font is used (a missing
// face falls back to DejaVu Sans), for the time before any font set is
// built; usable before the application object exists.
std::array<CFont, kMainFontKinds> EnglishMainFonts();

}  // namespace lang

class CKYR2ViewLogicResouceMng {
 public:
  CKYR2ViewLogicResouceMng();
  // Gives the dialog base the English set back if it still uses this one.
  ~CKYR2ViewLogicResouceMng();
  CKYR2ViewLogicResouceMng(const CKYR2ViewLogicResouceMng&) = delete;
  CKYR2ViewLogicResouceMng& operator=(const CKYR2ViewLogicResouceMng&) = delete;

  // Builds the set of a language; FALSE, and the set unchanged, for an
  // identifier that is none of the five.
  int InitMainFont(unsigned int languageId);
  // The font of a kind 0-4; another kind gives kind 0. Never null.
  CFont* GetMainFont(int kind);
  // Frees the set: the English set stands again. TRUE.
  int ReleaseMainFont();

 private:
  std::array<CFont, lang::kMainFontKinds> m_fonts;
};
