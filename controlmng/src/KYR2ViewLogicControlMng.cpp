#include "KYR2ViewLogicControlMng.h"

#include <new>

#include "CurveCtrl.h"
#include "KYR2IniDataFile.h"
#include "KYR2ViewLogicCommDlg.h"
#include "KYR2ViewLogicPrintDlg.h"
#include "lang/BaseDialog.h"

CKYR2ViewLogicControlMng::CKYR2ViewLogicControlMng() {
  // The core interface and the data manager share one scratch buffer.
  SetTempBuffer(reinterpret_cast<char**>(m_DataMng.GetDoublePtrTempBuffer()));
  InitMainFont();
  // The curve control's texts follow the language's font set (the English
  // one until a set is built).
  CCurveCtrl::SetMainFontProvider([this](int kind) -> const QFont* { return GetMainFont(kind); });
}

CKYR2ViewLogicControlMng::~CKYR2ViewLogicControlMng() {
  CCurveCtrl::SetMainFontProvider(nullptr);  // the fonts go with the controller
  m_ResouceMng.ReleaseMainFont();
}

CKYR2ViewLogicControlMng& CKYR2ViewLogicControlMng::GetInstance() {
  static CKYR2ViewLogicControlMng instance;
  return instance;
}

void CKYR2ViewLogicControlMng::InitMainFont() {
  // The data manager keeps a configuration object even when it found no
  // file; without a file the English set stands.
  CKYR2IniDataFile* config = m_DataMng.GetIniDataFile();
  if (config == nullptr || CKYR2ViewDataMng::GetConfigFilePath(false).isEmpty()) return;
  m_ResouceMng.InitMainFont(config->GetCurLang());
  CBaseDialog::InitFont(GetMainFont(0));
}

CFont* CKYR2ViewLogicControlMng::GetMainFont(int kind) { return m_ResouceMng.GetMainFont(kind); }

int CKYR2ViewLogicControlMng::ShowCommDlg(std::unique_ptr<_stNcSysInfo>& out) {
  CKYR2IniDataFile* config = m_DataMng.GetIniDataFile();
  CKYR2ViewLogicCommDlg dialog;
  dialog.SetBasicInfoPtr(this, config);
  // The PC-card NC is read without showing the dialog.
  if (config != nullptr && config->GetValue(QStringLiteral("CommSetting"), QStringLiteral("Type")) == u"PCI0")
    return dialog.GetPCI0NCInfo(out) == 1 ? 1 : 2;
  if (dialog.DoModal() != IDOK) return 2;
  return dialog.GetSelNCInfo(out) == 0 ? 1 : 2;
}

int CKYR2ViewLogicControlMng::CreateVirtualDev(std::unique_ptr<_stNcSysInfo>& out) {
  CKYR2ViewLogicCommDlg dialog;
  dialog.SetBasicInfoPtr(this, m_DataMng.GetIniDataFile());
  const int opened = dialog.CreateVirtualDev();
  if (opened != 1) return opened;
  auto record = std::make_unique<_stNcSysInfo>();
  record->NCIP = QStringLiteral("-");
  record->NCSN = QStringLiteral("-");
  record->NCType = QStringLiteral("ROZ");
  record->NCSysNum = 1;
  if (GetAtsSysInfo(record.get()) != 0) {
    out.reset();
    return 0;
  }
  out = std::move(record);
  return 1;
}

int CKYR2ViewLogicControlMng::GetNCSAMPINFO(const _stOffLineNCSAMPInfo& info, std::unique_ptr<_stNcSysInfo>& out) {
  out.reset();
  try {
    auto record = std::make_unique<_stNcSysInfo>();
    record->NCIP = QStringLiteral("-");
    record->DeviceName = QStringLiteral("NCSAMP");
    record->NCType = info.NCType;
    record->NCVer = info.NCVersion;
    record->NCSN = info.NCSerial;
    record->NCSysNum = 1;
    record->NCModel = 0;
    record->NCAxisNum.append(1);
    _stAxisBasicInfo axis;
    const QString none = QStringLiteral("-");
    axis.szAxisName = axis.szDriver = axis.szDriverSWVer = axis.szMotor = axis.szCoder = none;
    axis.ExpressAxis = axis.IncreaseAxis = none;
    record->SysAxisLists.append(AxisBasicInfoList{axis});
    out = std::move(record);
    return 1;
  } catch (const std::bad_alloc&) {
    out.reset();
    return 0;
  }
}

int CKYR2ViewLogicControlMng::ShowPrintDlg() {
  CKYR2ViewLogicPrintDlg dialog(nullptr);
  return dialog.DoModal() == IDOK ? 1 : 2;
}
