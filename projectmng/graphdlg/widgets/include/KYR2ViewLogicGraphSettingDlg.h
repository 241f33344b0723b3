#pragma once
// The graph setting dialog (17608): per curve of the shown set its curve
// colour, whether points are drawn and their colour, and the grid colour,
// eight rows a page. It works on copies; Apply (17613) and OK (17609) write
// what changed, Reset (17693) brings back the theme's default colours into
// the copies, Cancel (17610) writes nothing.

#include "MeasureRecords.h"
#include "lang/BaseDialog.h"

#include <QList>

#include <cstdint>

class CKYR2ColorButton;
class CKYR2ViewLogicGraphContainerDlg;
class CKYR2ViewOneTimeAdjustData;
class QCheckBox;
class QLabel;
class QScrollBar;

class CKYR2ViewLogicGraphSettingDlg : public CBaseDialog {
  Q_OBJECT

 public:
  static constexpr unsigned int kTemplateId = 17608;
  static constexpr unsigned int kOkId = 17609;
  static constexpr unsigned int kCancelId = 17610;
  static constexpr unsigned int kApplyId = 17613;
  static constexpr unsigned int kResetId = 17693;
  static constexpr unsigned int kPointCheckId = 17685;
  static constexpr unsigned int kPointColorId = 17694;
  static constexpr unsigned int kCurveColorId = 17702;
  static constexpr unsigned int kLabelId = 17710;
  static constexpr unsigned int kScrollId = 17718;

  explicit CKYR2ViewLogicGraphSettingDlg(QWidget* parent = nullptr);

  CKYR2ViewOneTimeAdjustData* m_pNodeData = nullptr;
  CKYR2ViewLogicGraphContainerDlg* m_pContainer = nullptr;
  int m_nCurveType = 1;
  int SetOneAdjustPoint(CKYR2ViewOneTimeAdjustData* node, CKYR2ViewLogicGraphContainerDlg* container, int curveType);

  bool OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}
  void InitUIData();
  void InitScrollValue();
  void UpdateUIState();
  void SaveUIData();
  int IsGraphSettingDataChange();
  void SaveGraphSettingData();
  void OnBnClickedGraohSettingApp();
  void OnBnClickedGraohSettingOk();
  void OnBnClickedGraohSettingCancel();
  void OnClose() { OnBnClickedGraohSettingCancel(); }
  void OnBnClickedResetGraohSetting();
  void OnVScroll(int position);

  const QList<_stGraphSetting>& WorkingSettings() const { return m_settings; }
  std::uint32_t WorkingGridColor() const { return m_gridColor; }
  QScrollBar* ScrollBar() const { return m_pScroll; }
  CKYR2ColorButton* CurveColorButton(int row) const { return m_curveColor[row]; }
  CKYR2ColorButton* PointColorButton(int row) const { return m_pointColor[row]; }
  QCheckBox* PointCheck(int row) const { return m_pointCheck[row]; }
  QLabel* RowLabel(int row) const { return m_label[row]; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  int Message(unsigned int number, unsigned int flags);

  QList<_stGraphSetting> m_settings;
  std::uint32_t m_gridColor = 0xC0C0C0;
  int m_nGridEntry = -1;  // the grid's colour entry Apply writes: the one in use, or Reset's theme
  bool m_bGridReset = false;
  QLabel* m_label[8] = {};
  CKYR2ColorButton* m_curveColor[8] = {};
  CKYR2ColorButton* m_pointColor[8] = {};
  QCheckBox* m_pointCheck[8] = {};
  QScrollBar* m_pScroll = nullptr;
};
