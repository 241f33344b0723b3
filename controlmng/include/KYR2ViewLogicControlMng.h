#pragma once
// CKYR2ViewLogicControlMng: the one process-wide object that ties the GUI
// together. It is the core interface, and holds the data manager and the
// font manager by value; GetInstance builds it on the first call and it is
// destroyed at process exit. Construction: the core interface, the data
// manager, the font manager, then the core interface takes the data
// manager's scratch buffer, then (only with a configuration file) the font
// set of the configured language is built and handed to the dialog base;
// the curve control takes its fonts from the controller's set
// (CCurveCtrl::SetMainFontProvider). Destruction: the curve control's
// provider is taken back and the fonts are released, then the font manager,
// the data manager and the core interface go.
//
// Records handed out through `std::unique_ptr<_stNcSysInfo>&` belong to the
// caller.

#include <memory>

#include "KYR2ViewDataMng.h"
#include "NcSysRecords.h"
#include "OffLineNCSAMPInfo.h"
#include "coreif/KYR2ViewCoreIF.h"
#include "lang/KYR2ViewLogicResouceMng.h"

class CKYR2ViewLogicControlMng : public CKYR2ViewCoreIF {
 public:
  CKYR2ViewLogicControlMng();
  ~CKYR2ViewLogicControlMng();
  CKYR2ViewLogicControlMng(const CKYR2ViewLogicControlMng&) = delete;
  CKYR2ViewLogicControlMng& operator=(const CKYR2ViewLogicControlMng&) = delete;

  // The one controller, built on the first call. The first call is made on
  // the GUI thread before any worker exists; later calls only read.
  static CKYR2ViewLogicControlMng& GetInstance();

  CKYR2ViewDataMng* GetDataMng() { return &m_DataMng; }
  CKYR2ViewCoreIF* GetCoreIF() { return this; }
  // Font kind 0-4 of the main font set; never null.
  CFont* GetMainFont(int kind);

  // The connection step of a new project: 1 with the record of a connected
  // NC in `out`, 2 otherwise (`out` may then hold a partly filled record).
  // With [CommSetting] Type exactly "PCI0" the PC-card NC is read behind
  // the waiting dialog and the connection dialog is not shown.
  int ShowCommDlg(std::unique_ptr<_stNcSysInfo>& out);
  // Opens the virtual NC "VIR_192.168.200.1" and builds its record (NC
  // type "ROZ", address and serial "-", one part system with one "-"
  // axis): 1; 0 when the NC cannot be opened (its message shown, out
  // untouched) or its system record fails (out null).
  int CreateVirtualDev(std::unique_ptr<_stNcSysInfo>& out);
  // The record of offline NC sampling data: one part system with one axis
  // whose texts are "-", device "NCSAMP". 1, or 0 (out null) when memory
  // runs out.
  int GetNCSAMPINFO(const _stOffLineNCSAMPInfo& info, std::unique_ptr<_stNcSysInfo>& out);
  // Runs the print dialog modally: 1 for IDOK, else 2.
  int ShowPrintDlg();

 private:
  void InitMainFont();

  CKYR2ViewDataMng m_DataMng;
  CKYR2ViewLogicResouceMng m_ResouceMng;
};
