// The font manager: the set of each language from the shared font table,
// faces that are not installed replaced by DejaVu Sans, and a set that is
// never missing (English before InitMainFont, after ReleaseMainFont and
// after the manager is gone).

#include <QFontDatabase>
#include <QFontInfo>

#include <gtest/gtest.h>

#include <memory>

#include "SharedTables.h"
#include "lang/BaseDialog.h"
#include "lang/KYR2ViewLogicResouceMng.h"

namespace {

const unsigned int kLanguageIds[] = {9, 4, 17, 18, 31748};

// The result is a reference, so something must be returned when no row matches: the failure is
// recorded and the table's first row stands in. Mismatches reported after "no row" may only follow
// from that.
const _stLanguageFont& Row(unsigned int language, int kind) {
  for (const _stLanguageFont& row : LanguageFontTable) {
    if (static_cast<unsigned int>(row.iLanguageID) == language && row.iFontKind == kind) return row;
  }
  ADD_FAILURE() << "no row " << language << "/" << kind;
  return LanguageFontTable[0];
}

// Works out the face from the fonts installed on the machine, native name first, then the other
// name, so the tests hold whichever fonts are present.
QString ExpectedFace(const _stLanguageFont& row) {
  const QStringList installed = QFontDatabase::families();
  for (const char16_t* face : {row.szNativeFaceName, row.szFaceName}) {
    if (installed.contains(QString::fromUtf16(face), Qt::CaseInsensitive)) return QString::fromUtf16(face);
  }
  return QStringLiteral("DejaVu Sans");
}

// The array must hold kMainFontKinds fonts. The family is read through QFontInfo, which gives the
// font really used, while QFont::family would only repeat the requested name.
void ExpectSetOf(CFont* fonts, unsigned int language) {
  for (int kind = 0; kind < lang::kMainFontKinds; ++kind) {
    const _stLanguageFont& row = Row(language, kind);
    EXPECT_EQ(fonts[kind].pixelSize(), row.iHeight) << language << "/" << kind;
    EXPECT_EQ(fonts[kind].weight(), row.iWeight) << language << "/" << kind;
    EXPECT_EQ(QFontInfo(fonts[kind]).family(), ExpectedFace(row)) << language << "/" << kind;
  }
}

TEST(MainFont, EachLanguageHasItsFiveKinds) {
  for (unsigned int language : kLanguageIds) {
    // A new manager for each language, so that no set is carried over from the one before.
    CKYR2ViewLogicResouceMng manager;
    EXPECT_EQ(manager.InitMainFont(language), 1) << language;
    ExpectSetOf(manager.GetMainFont(0), language);
    for (int kind = 0; kind < lang::kMainFontKinds; ++kind)
      EXPECT_EQ(manager.GetMainFont(kind), manager.GetMainFont(0) + kind) << "kinds are one array";
    EXPECT_EQ(QFontInfo(*manager.GetMainFont(0)).family(), ExpectedFace(Row(language, 0)));
  }
}

TEST(MainFont, BeforeInitTheEnglishSetStands) {
  ASSERT_NE(CBaseDialog::m_pFontMain, nullptr);
  ExpectSetOf(CBaseDialog::m_pFontMain, 9);
  CKYR2ViewLogicResouceMng manager;
  ExpectSetOf(manager.GetMainFont(0), 9);
  // 5 is one past the last kind and -1 is below the first; both give kind 0 instead of a pointer
  // outside the array.
  EXPECT_EQ(manager.GetMainFont(5), manager.GetMainFont(0));
  EXPECT_EQ(manager.GetMainFont(-1), manager.GetMainFont(0));
}

TEST(MainFont, UnknownLanguageKeepsTheSet) {
  CKYR2ViewLogicResouceMng manager;
  // Starts from a set other than English, so that a wrong return to the default would show after
  // the refused calls.
  ASSERT_EQ(manager.InitMainFont(17), 1);
  EXPECT_EQ(manager.InitMainFont(1031), 0);
  EXPECT_EQ(manager.InitMainFont(0), 0);
  ExpectSetOf(manager.GetMainFont(0), 17);
}

TEST(MainFont, ReleaseAndDestructionLeaveTheEnglishSet) {
  auto manager = std::make_unique<CKYR2ViewLogicResouceMng>();
  ASSERT_EQ(manager->InitMainFont(4), 1);
  CBaseDialog::InitFont(manager->GetMainFont(0));
  ExpectSetOf(CBaseDialog::m_pFontMain, 4);
  EXPECT_EQ(manager->ReleaseMainFont(), 1);
  ExpectSetOf(manager->GetMainFont(0), 9);
  // Loads a non-English set again, so that destruction is tested apart from the release above.
  ASSERT_EQ(manager->InitMainFont(18), 1);
  manager.reset();  // the dialog base must not keep the freed set
  ASSERT_NE(CBaseDialog::m_pFontMain, nullptr);
  ExpectSetOf(CBaseDialog::m_pFontMain, 9);
}

}  // namespace
