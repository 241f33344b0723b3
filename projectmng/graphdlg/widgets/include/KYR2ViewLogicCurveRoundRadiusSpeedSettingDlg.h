#pragma once
// The radius and feed-speed list of the one-circle scale dialog (17922):
// one row per circle curve (No., radius, feed speed) in list 17920, in the
// display unit. OK (17918) checks the cells when any changed and takes the
// changed ones; Cancel (17919) keeps the entries.

#include "graphdlg/RadiusSpeedList.h"
#include "lang/BaseDialog.h"

#include <platform/message_router.h>

class CKYR2ListCtrl;
class CKYR2ViewLogicGraphContainerDlg;

class CKYR2ViewLogicCurveRoundRadiusSpeedSettingDlg : public CBaseDialog {
  Q_OBJECT

 public:
  static constexpr unsigned int kTemplateId = 17922;
  static constexpr unsigned int kOkId = 17918;
  static constexpr unsigned int kCancelId = 17919;
  static constexpr unsigned int kListId = 17920;

  explicit CKYR2ViewLogicCurveRoundRadiusSpeedSettingDlg(QWidget* parent = nullptr);
  ~CKYR2ViewLogicCurveRoundRadiusSpeedSettingDlg() override;

  // Filled by the circle dialog before the run; read back after it.
  QList<radiusspeed::Entry> m_arrEntries;
  int m_nChanged = 0;
  int m_nDisplayUnit = 0;
  // Where refusals are shown.
  CKYR2ViewLogicGraphContainerDlg* m_pContainer = nullptr;

  bool OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  CKYR2ListCtrl* List() const { return m_pList; }

 private:
  std::intptr_t OnMessage(platform::Message& m);
  QList<radiusspeed::Row> Cells() const;

  CKYR2ListCtrl* m_pList = nullptr;
};
