#pragma once
// CKYR2ViewBasicDlg: a parameter page (child dialog, template 20709) that
// builds check boxes, static texts and combo boxes from a _stCtrlInfo and
// scrolls by control rows (CPageScroll) when there are more rows than fit
// one page. It never closes itself: Enter, Escape and Tab become
// WM_EDIT_CHANGED, and confirmed combo selections WM_EN_CHANGED, to the
// parent's receiver. Its own receiver (GetWindowId) takes its combo boxes'
// reports and its scroll requests (WM_VSCROLL with an SB_ code).

#include <QCheckBox>
#include <QLabel>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QScrollBar>
#include <QStringList>

#include <vector>

#include "CtrlInfo.h"
#include "PageScroll.h"
#include "SmallControls.h"
#include "lang/BaseDialog.h"

inline constexpr unsigned kViewBasicDlgTemplate = 20709;
inline constexpr unsigned kFirstPageControlId = 40000;
inline constexpr std::uint32_t WM_VSCROLL = 0x0115;
inline constexpr std::uint32_t WM_KEYDOWN = 0x0100;

// Lines per wheel notch (the desktop's setting; 3 when unknown).
int GetWheelScrollLines();
// Selects the first item whose text equals `text`; -1, selection kept, when
// the text is empty, the box null or no item matches.
int SelectComboItemByText(const QString& text, QComboBox* box);

class CKYR2ViewBasicDlg : public CBaseDialog {
  Q_OBJECT
 public:
  explicit CKYR2ViewBasicDlg(QWidget* parent = nullptr);
  ~CKYR2ViewBasicDlg() override;

  void SetPaperCount(int count) { m_paperCount = count; }
  void SetCtrlInfo(const _stCtrlInfo& info) { m_info = info; }
  void InitLayout();
  void ShowCtrl();
  void ReleaseCtrl();
  void UpdateCtrlInfo();
  int GetCtrlStatus(int kind, QList<int>& states, QStringList* texts) const;
  void SetComboBoxList(const QString& text, QComboBox* box);
  void SetComboBoxSelect();
  int GetCurSelectedCtrl() const;
  void SetSelectedCtrlVisiable(unsigned direction);
  void SetBkColor(COLORREF colour);
  void SetWheelScrollLines(int lines) { m_wheelLines = lines; }

  bool OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  bool PreTranslateMessage(QObject* target, QEvent* event) override;

  const CPageScroll& Scroll() const { return m_scroll; }
  QScrollBar* ScrollBar() const { return m_bar; }
  QWidget* Content() const { return m_content; }
  const std::vector<QCheckBox*>& CheckBoxes() const { return m_checks; }
  const std::vector<CKYR2CComboBox*>& ComboBoxes() const { return m_combos; }
  // One scroll request (also what posted WM_VSCROLL requests run).
  void OnVScroll(int code, int position = 0);

 protected:
  void wheelEvent(QWheelEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;

 private:
  bool ListsAgree() const;
  std::intptr_t OnMessage(platform::Message& message);
  void PlaceContent();
  int ControlIndexOf(const QWidget* control) const;

  int m_wheelLines;
  int m_paperCount = 0;
  _stCtrlInfo m_info;
  QPointer<QWidget> m_focusCtrl;
  std::vector<QCheckBox*> m_checks;
  std::vector<QLabel*> m_statics;
  std::vector<CKYR2CComboBox*> m_combos;
  std::vector<QWidget*> m_controls;  // in control order, null where none was made
  COLORREF m_background;
  CPageScroll m_scroll;
  QWidget* m_content;
  QScrollBar* m_bar;
};
