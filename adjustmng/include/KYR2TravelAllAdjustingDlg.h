#pragma once
// The travel-all progress page of steps 420 and 430, also the torque run's
// page (step 730): the axis title, the embedded program page before the
// run, then the percent and axis bars, the NC status and the axis counter.
// The run's WM_TRAVEL_PROGRESS (0x4E3, lParam the progress record)
// reaches OnTravelProgress through the router.

#include <QRect>

#include <cstdint>
#include <functional>

#include "KYR2TravelAllAdjustCreatPRGDlg.h"
#include "TravelAllPagesModel.h"
#include "lang/BaseDialog.h"

struct _stNcSysInfo;
class QLabel;
class QProgressBar;

class CKYR2TravelAllAdjustingDlg : public CBaseDialog {
  Q_OBJECT
 public:
  explicit CKYR2TravelAllAdjustingDlg(QWidget* parent = nullptr);
  ~CKYR2TravelAllAdjustingDlg() override;
  static const char* GetThisClass() { return "CKYR2TravelAllAdjustingDlg"; }
  static const char* _GetBaseClass() { return "CBaseDialog"; }
  bool OnInitDialog() override;
  // Enter and Esc never hide the page (the wizard would be left without it).
  void OnOK() override {}
  void OnCancel() override {}

  void SetCore(ITravelPagesCore* core);
  void SetPrompter(IAdjustPrompter* prompter) { m_dlgCreatePrg.SetPrompter(prompter); }
  // Binds the page and its program page to the entry; 0 (nothing done)
  // when both pointers are null, else 1.
  int InitAdjustingPage(const _stNcSysInfo* ncSysInfo, _stALLTData* travelSettings, int entryIndex,
                        const QString& name);
  // 13038: string 16520 with the name.
  void ShowNameTitle();
  // A progress record of the run; 1, 0 without a record.
  std::intptr_t OnTravelProgress(const _stAdjustProgressInfo* progress);

  // Told of every progress record the page showed (the shell prints them).
  void SetObserver(std::function<void(const _stAdjustProgressInfo&)> observer) { m_observer = std::move(observer); }

  CKYR2TravelAllAdjustCreatPRGDlg m_dlgCreatePrg;
  QProgressBar* ProgressBar() const { return m_ctrlProgress; }
  QProgressBar* AxisProgressBar() const { return m_ctrlAxisProgress; }

 private:
  QLabel* Label(unsigned int id) const;

  QRect m_rcPrgArea;
  QProgressBar* m_ctrlProgress = nullptr;      // 13035
  QProgressBar* m_ctrlAxisProgress = nullptr;  // 13033
  _stALLTData* m_pTravelSettings = nullptr;
  int m_nEntryIndex = -1;
  QString m_strName;
  ITravelPagesCore* m_pCoreIF = nullptr;
  bool m_programPageMade = false;
  bool m_routed = false;
  std::function<void(const _stAdjustProgressInfo&)> m_observer;
};
