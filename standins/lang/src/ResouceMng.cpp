/*
 * Chooses the main fonts of a language from the shared font table and holds them for the dialogs.
 * MainFontChoicesOf picks a face, height and weight for each font kind, MakeMainFonts turns these
 * into fonts, and the manager class stores the result. It starts with the English set and returns
 * to it on release.
 */
#include "lang/KYR2ViewLogicResouceMng.h"

#include <QFontDatabase>
#include <QGuiApplication>

#include "SharedTables.h"
#include "lang/BaseDialog.h"

namespace lang {

std::optional<MainFontChoices> MainFontChoicesOf(unsigned int languageId,
                                                 const std::function<bool(const QString&)>& installed) {
  MainFontChoices choices;
  int found = 0;
  for (const _stLanguageFont& row : LanguageFontTable) {
    if (row.iLanguageID == 0) break;  // end row
    if (static_cast<unsigned int>(row.iLanguageID) != languageId) continue;
    if (row.iFontKind < 0 || row.iFontKind >= kMainFontKinds) continue;
    const QString native = QString::fromUtf16(row.szNativeFaceName);
    const QString latin = QString::fromUtf16(row.szFaceName);
    MainFontChoice& choice = choices[static_cast<std::size_t>(row.iFontKind)];
    // The native face name is preferred, then the Latin one, and the fallback face when neither is
    // installed.
    choice.face = installed(native)  ? native
                  : installed(latin) ? latin
                                     : QString::fromUtf16(kFallbackFace);
    choice.pixelHeight = row.iHeight;
    choice.weight = row.iWeight;
    ++found;
  }
  // The count is of rows, not of distinct kinds, so the table needs exactly one row per kind for a
  // language. A language with no rows ends here too.
  if (found != kMainFontKinds) return std::nullopt;
  return choices;
}

std::array<CFont, kMainFontKinds> MakeMainFonts(const MainFontChoices& choices) {
  std::array<CFont, kMainFontKinds> fonts;
  for (std::size_t kind = 0; kind < fonts.size(); ++kind) {
    fonts[kind].setFamilies({choices[kind].face, QString::fromUtf16(kFallbackFace)});
    fonts[kind].setPixelSize(choices[kind].pixelHeight);
    fonts[kind].setWeight(static_cast<QFont::Weight>(choices[kind].weight));
  }
  return fonts;
}

std::array<CFont, kMainFontKinds> EnglishMainFonts() {
  // No font database before the application exists: the faces stay as the
  // table names them and resolve, with the fallback, when drawn.
  const auto choices = MainFontChoicesOf(9, [](const QString& face) { return !face.isEmpty(); });
  // The result is used untested: the table must hold a complete set for language 9.
  return MakeMainFonts(*choices);
}

}  // namespace lang

namespace {

bool IsFaceInstalled(const QString& face) {
  // The font database cannot be asked before the application object exists, so no face counts as
  // installed until then.
  if (face.isEmpty() || qGuiApp == nullptr) return false;
  return QFontDatabase::families().contains(face, Qt::CaseInsensitive);
}

}  // namespace

CKYR2ViewLogicResouceMng::CKYR2ViewLogicResouceMng() : m_fonts(lang::EnglishMainFonts()) {}

CKYR2ViewLogicResouceMng::~CKYR2ViewLogicResouceMng() {
  // Dialogs may still point into m_fonts, which is about to go. If another set has been handed
  // over meanwhile, it is left in place.
  if (CBaseDialog::m_pFontMain == m_fonts.data()) CBaseDialog::InitFont(nullptr);
}

int CKYR2ViewLogicResouceMng::InitMainFont(unsigned int languageId) {
  const auto choices = lang::MainFontChoicesOf(languageId, IsFaceInstalled);
  if (!choices) return 0;
  // The array is overwritten where it stands, so pointers from GetMainFont stay valid and see the
  // new fonts. A language without a full set returns 0 above and changes nothing.
  m_fonts = lang::MakeMainFonts(*choices);
  return 1;
}

CFont* CKYR2ViewLogicResouceMng::GetMainFont(int kind) {
  // A kind out of range gets the font of kind 0 rather than null.
  if (kind < 0 || kind >= lang::kMainFontKinds) kind = 0;
  return &m_fonts[static_cast<std::size_t>(kind)];
}

int CKYR2ViewLogicResouceMng::ReleaseMainFont() {
  m_fonts = lang::EnglishMainFonts();
  return 1;
}
