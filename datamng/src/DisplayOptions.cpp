/*
 * Keeps a few display switches in an ini file: the start wizard, the curve detail information and
 * the rate menu item. Setters save the file at once; with a null ini the readers return 0 and the
 * setters do nothing. Reading the wizard or curve detail switch while its value is empty first
 * stores a default, so those reads can change the file.
 */
#include "DisplayOptions.h"

#include "KYR2IniDataFile.h"

namespace {

const QString kCommon = QStringLiteral("COMMON");
const QString kStartWizard = QStringLiteral("STARTWIZARD");
const QString kCurveDetail = QStringLiteral("CURVEDETAILINFO");
const QString kRateMenu = QStringLiteral("SETMACHINERATEMENU");
const QString kRateMenuFlag = QStringLiteral("MACHINERATEMENUFLAG");

QString OneOrZero(int on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

// Each kind owns one bit of the stored number. An unknown kind gives 0, so it reads as off and
// setting it changes no bit.
int CurveDetailBit(int kind) {
  if (kind == 0) return 1;
  if (kind == 1) return 2;
  return 0;
}

}  // namespace

int IsDispStartWizard(CKYR2IniDataFile* ini) {
  if (!ini) return 0;
  if (ini->GetKeyValue(kCommon, kStartWizard).isEmpty()) SetDispStartWizard(ini, 1);
  return ini->GetKeyValue(kCommon, kStartWizard).trimmed() == QLatin1String("0") ? 0 : 1;
}

void SetDispStartWizard(CKYR2IniDataFile* ini, int show) {
  if (!ini) return;
  ini->SetKeyValue(kCommon, kStartWizard, OneOrZero(show));
  ini->Save();
}

int GetCurveDetailInfo(CKYR2IniDataFile* ini, QString& text) {
  if (!ini) return 0;
  QString value = ini->GetKeyValue(kCommon, kCurveDetail).trimmed();
  if (value.isEmpty()) {
    // 3 is bit 1 plus bit 2, so both kinds start switched on.
    value = QStringLiteral("3");
    ini->SetKeyValue(kCommon, kCurveDetail, value);
    ini->Save();
  }
  text = value;
  return 1;
}

int IsDispCurveDetailInfo(CKYR2IniDataFile* ini, int kind) {
  QString text;
  if (!GetCurveDetailInfo(ini, text)) return 0;
  int bit = CurveDetailBit(kind);
  return bit != 0 && (datamng::DecimalValue(text) & bit) != 0 ? 1 : 0;
}

void SetDispCurveDetailInfo(CKYR2IniDataFile* ini, int kind, int on) {
  QString text;
  if (!GetCurveDetailInfo(ini, text)) return;
  int value = datamng::DecimalValue(text);
  int bit = CurveDetailBit(kind);
  // Only this kind's bit changes: from 3, switching kind 1 off gives 3 & ~2 = 1, and kind 0 stays
  // on.
  value = on ? (value | bit) : (value & ~bit);
  ini->SetKeyValue(kCommon, kCurveDetail, QString::number(value));
  ini->Save();
}

int IsDispFrequenceMenuItem(CKYR2IniDataFile* ini) {
  if (!ini) return 0;
  QString flag = ini->GetKeyValue(kRateMenu, kRateMenuFlag).trimmed();
  // An empty flag counts as off, and no default is stored for it.
  return !flag.isEmpty() && flag != QLatin1String("0") ? 1 : 0;
}

void AllowDispFrequenceMenuItem(CKYR2IniDataFile* ini, int allow) {
  if (!ini) return;
  ini->SetKeyValue(kRateMenu, kRateMenuFlag, OneOrZero(allow));
  ini->Save();
}
