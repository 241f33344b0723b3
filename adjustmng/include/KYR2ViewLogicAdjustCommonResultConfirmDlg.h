#pragma once
// The common result explanation page, the last page of the cutting and
// travel-all kinds (steps 340, 440, 540, 640): the items of list 13051,
// the selected item's explanation (13053) and picture (13052). A click
// tells the wizard (0x4FF) so that its hint follows; Esc reaches it as
// 0x507 with the mode. The logic is CCommonResultModel's.

#include <QRect>

#include "CommonResultModel.h"
#include "lang/BaseDialog.h"
#include "platform/message_router.h"

struct _stG01Setting;
class QLabel;
class QTreeWidget;

class CKYR2ViewLogicAdjustCommonResultConfirmDlg : public CBaseDialog {
  Q_OBJECT
 public:
  explicit CKYR2ViewLogicAdjustCommonResultConfirmDlg(QWidget* parent = nullptr);
  static const char* GetThisClass() { return "CKYR2ViewLogicAdjustCommonResultConfirmDlg"; }
  static const char* _GetBaseClass() { return "CBaseDialog"; }
  bool OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}
  bool PreTranslateMessage(QObject* target, QEvent* event) override;

  // The window the page's messages go to (the wizard).
  void SetWizardWindow(platform::WindowId wizard) { m_wizard = wizard; }

  // Mode 340 with cutting entry `entryIndex` of m_pG01Setting, or 440.
  void ShowResultItems(int entryIndex, int mode);
  // Mode 340 with the title values the page keeps.
  void ShowDefaultResultItems();
  // 13050: string 16520 with the name.
  void ShowNameTitle(const QString& name);

  void OnItemSelected();
  void OnListKeepSelection();
  // The list's first selected row; -1 for none.
  int FirstSelectedItem() const;

  _stG01Setting* m_pG01Setting = nullptr;
  const adjustmng::CCommonResultModel& Model() const { return m_model; }
  QTreeWidget* List() const { return m_listItems; }

 private:
  // The model's state into the controls: title, list and item (ShowModel)
  // or the item's text and picture alone (ShowItemView).
  void ShowModel();
  void ShowItemView();
  void SelectItem(int item);

  adjustmng::CCommonResultModel m_model;
  QTreeWidget* m_listItems = nullptr;  // 13051
  QLabel* m_stcTitle = nullptr;        // 13050
  QLabel* m_stcPicture = nullptr;      // 13052
  QLabel* m_text = nullptr;            // 13053
  QRect m_rcText;
  QRect m_rcTextWide;
  platform::WindowId m_wizard = 0;
  bool m_afterDoubleClick = false;
  bool m_forwarding = false;
};
