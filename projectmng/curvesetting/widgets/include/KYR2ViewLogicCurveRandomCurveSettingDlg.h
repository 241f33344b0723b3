#pragma once
// The arbitrary (X-Y) curve setting dialog (17659): up to 16 curves of a
// node's graph, each one channel (X) against another (Y), in a list
// (17662) of 16 rows and 3 columns over curvesetting::RandomCurveRows, and
// the graph's title (17661). OK stores a changed table in the node and
// posts 0x505 to the parent; 17658 opens the curve setting dialog.

#include "KYR2ListCtrl.h"
#include "MeasureRecords.h"
#include "curvesetting/RandomCurveRows.h"
#include "lang/BaseDialog.h"

#include <memory>

class CKYR2ViewOneTimeAdjustData;
class CKYR2ViewProjectData;
class QLineEdit;
class QPushButton;
class QFrame;

class CKYR2ViewLogicCurveRandomCurveSettingDlg : public CBaseDialog {
  Q_OBJECT

 public:
  static constexpr unsigned int kTemplateId = 17659;
  static constexpr unsigned int kListId = 17662;
  static constexpr unsigned int kTitleEditId = 17661;
  static constexpr unsigned int kCurveSettingButtonId = 17658;
  static constexpr unsigned int kCurveSettingFrameId = 17667;
  static constexpr unsigned int kOkButtonId = 17672;
  static constexpr unsigned int kCancelButtonId = 17673;

  explicit CKYR2ViewLogicCurveRandomCurveSettingDlg(QWidget* parent = nullptr);
  ~CKYR2ViewLogicCurveRandomCurveSettingDlg() override;

  // The curve-setting set being edited (CURVETYPE) and the node.
  void SetCurveType(int curveType) { m_nCurveType = curveType; }
  void SetOneTimeAdjustData(_stNodeMsg msg, CKYR2ViewOneTimeAdjustData* node, CKYR2ViewProjectData* project);

  bool OnInitDialog() override;
  // Enter does nothing: OK has its own button.
  void OnOK() override {}
  // OK (17672): an incomplete row shows 17677 and keeps the dialog open;
  // a change is stored and 0x505 posted to the parent. False when kept open.
  bool OnBnClickedOkButton();
  // The curve setting button (17658), then the rows refreshed from the node.
  void OnBnClickedCurveSettingButton();

  CKYR2ListCtrl* GetList() const { return m_list; }
  const curvesetting::RandomCurveRows* GetRows() const { return m_rows.get(); }
  int GetChangedFlag() const { return m_nChanged; }
  // A cell's choice list as the list shows it.
  ComboBoxContentList GetCellChoices(int row, int column) const;
  // A choice (the entry's channel) in a cell, as the list reports it.
  void SetCellContent(int row, int column, int channel);

 protected:
  // Message 17677 with the row number; tests answer it themselves.
  virtual void ShowIncompleteRow(int row);
  // The curve setting dialog on the node, modal with this dialog as parent.
  virtual void RunCurveSettingDialog();

 private:
  std::intptr_t OnMessage(platform::Message& m);
  void ShowRows();
  void TakeCheckBoxes();
  const _stAllChCurveSettings* Set() const;

  ComboBoxContentList m_choices;
  int m_nCurveType = -1;
  _stNodeMsg m_nodeMsg;
  CKYR2ViewOneTimeAdjustData* m_pNode = nullptr;
  CKYR2ViewProjectData* m_pProject = nullptr;
  std::unique_ptr<curvesetting::IRandomCurveNode> m_node;
  std::unique_ptr<curvesetting::RandomCurveRows> m_rows;
  CKYR2ListCtrl* m_list = nullptr;
  QLineEdit* m_titleEdit = nullptr;
  QPushButton* m_curveSetting = nullptr;
  QFrame* m_curveSettingFrame = nullptr;
  int m_nChanged = 0;
};
