#pragma once
// The program command offset dialog (17645): the offsets of the two shown
// axes by which the standard curve of the NC program is moved. OK checks
// both entries, stores them in the node's program command data and tells
// the container (0x519); Cancel stores nothing.

#include "MeasureRecords.h"
#include "lang/BaseDialog.h"

#include <QString>

class QLabel;
class QLineEdit;

class CKYR2ViewLogicProgramCommandOffsetDlg : public CBaseDialog {
  Q_OBJECT

 public:
  static constexpr unsigned int kTemplateId = 17645;
  static constexpr unsigned int kOffset1Id = 17646;
  static constexpr unsigned int kOffset2Id = 17647;
  static constexpr unsigned int kLetter1Id = 17648;
  static constexpr unsigned int kLetter2Id = 17649;
  static constexpr unsigned int kOkId = 17650;
  static constexpr unsigned int kCancelId = 17651;
  static constexpr unsigned int kSetProgramCommandOffset = 0x519;

  explicit CKYR2ViewLogicProgramCommandOffsetDlg(QWidget* parent = nullptr);

  // 0 for null data (nothing kept).
  int SetProgramCommandData(const QString& letter1, const QString& letter2, _stProgramCommandData* data);
  bool OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override { OnBnClickedProgramCommandCancel(); }
  void DoDataExchange(bool save);
  int GetSrcOffsetValue(double& offset1, double& offset2) const;
  static int IsDataValid(const QString& text);
  int SaveUIData();
  void OnBnClickedProgramCommandOk();
  void OnBnClickedProgramCommandCancel();
  void OnClose() { OnBnClickedProgramCommandCancel(); }
  void DealDateErr(unsigned int control);

  QLineEdit* OffsetEdit(int i) const { return i == 0 ? m_pEdit1 : m_pEdit2; }

 private:
  void ShowMessage(const QString& text);
  void FocusParent();

  QString m_strLetter1, m_strLetter2, m_strOffset1, m_strOffset2;
  _stProgramCommandData* m_pData = nullptr;
  QLabel* m_pLetter1 = nullptr;
  QLabel* m_pLetter2 = nullptr;
  QLineEdit* m_pEdit1 = nullptr;
  QLineEdit* m_pEdit2 = nullptr;
};
