#pragma once
// CKYR2ViewLogicCurveReverseDlg (template 17114): one check box per checked
// channel of a node on a scrolling page of eight rows; a checked box marks
// the channel's values as sign-reversed. OK (17035) writes the states into
// the opener's flags, Cancel (17034) leaves them; Enter in the page acts as
// the default button, Shift+Tab moves the default to Cancel.

#include "lang/BaseDialog.h"

#include <QList>

#include <memory>

class CKYR2ViewBasicDlg;
class CKYR2ViewOneTimeAdjustData;
class QPushButton;

class CKYR2ViewLogicCurveReverseDlg : public CBaseDialog {
  Q_OBJECT
 public:
  static constexpr unsigned int kTemplateId = 17114;
  static constexpr unsigned int kAreaId = 17036;
  static constexpr unsigned int kOkId = 17035;
  static constexpr unsigned int kCancelId = 17034;
  static constexpr unsigned int kLabel1Id = 13054;
  static constexpr unsigned int kLabel2Id = 13055;

  explicit CKYR2ViewLogicCurveReverseDlg(QWidget* parent = nullptr);
  ~CKYR2ViewLogicCurveReverseDlg() override;

  void SetOneTimeAdjustData(CKYR2ViewOneTimeAdjustData* node) { m_pNodeData = node; }
  void SetReverseFlags(QList<int>* flags) { m_pFlags = flags; }
  CKYR2ViewBasicDlg* Page() const { return m_pPage.get(); }

  bool OnInitDialog() override;
  void OnOK() override {}
  void OnBnClickedOk();
  void OnBnClickedCancel();
  bool PreTranslateMessage(QObject* target, QEvent* event) override;

 private:
  std::intptr_t OnMessage(platform::Message& message);
  void SetDefault(QPushButton* button);

  CKYR2ViewOneTimeAdjustData* m_pNodeData = nullptr;
  QList<int>* m_pFlags = nullptr;
  std::unique_ptr<CKYR2ViewBasicDlg> m_pPage;
};
