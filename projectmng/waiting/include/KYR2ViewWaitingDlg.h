#pragma once
// CKYR2ViewWaitingDlg: the small modal dialog shown while a worker does a
// long job: one line of text (string m_nTextID) and a looping animation of
// 12 frames (bitmap 437), changing every 100 ms. The user cannot close it;
// the worker ends it with WM_ADJUST_THREAD_END (0x514), sent or posted from
// any thread to GetWindowId() through the message router.
//
// The dialog is a router receiver from construction on, so a worker may
// end the wait at any time: an end that arrives while the dialog is not
// modal is kept and ends the next DoModal at once with IDOK. Workers need
// neither a sleep nor a wait for the window.

#include <QImage>
#include <QList>
#include <QRect>

#include <cstdint>

#include "lang/BaseDialog.h"

class QLabel;
class QPaintEvent;

inline constexpr std::uint32_t WM_ADJUST_THREAD_END = 0x514;

class CKYR2ViewWaitingDlg : public CBaseDialog {
 public:
  static constexpr unsigned int kTemplateID = 17726;
  static constexpr unsigned int kTextControlID = 17727;
  static constexpr int kFrameCount = 12;
  static constexpr int kFrameSize = 48;

  CKYR2ViewWaitingDlg();
  ~CKYR2ViewWaitingDlg() override;

  // IDOK when WM_ADJUST_THREAD_END ended it (at once for an end that came
  // before).
  int DoModal() override;
  bool OnInitDialog() override;
  // Enter, Esc and the close command do nothing.
  void OnOK() override {}
  void OnCancel() override {}
  void OnTimer(int nIDEvent) override;
  // WM_ADJUST_THREAD_END, whatever its arguments.
  std::intptr_t OnThreadEnd(std::uintptr_t wParam, std::intptr_t lParam);

  int GetCurFrame() const { return m_nCurFrame; }
  // The animation frames as they are drawn, the mask colour transparent.
  const QList<QImage>& GetImageList() const { return m_imageList; }
  QRect GetAnimationRect() const { return m_rcAnimation; }

  unsigned int m_nTextID = 0;  // string shown; the owner sets it before each DoModal

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  static constexpr int kAnimationTimer = 1;

  void FitHeightToText(QLabel& label);

  int m_nTemplateHeight;

  int m_nCurFrame = 0;  // always 0..11, kept between showings
  QList<QImage> m_imageList;
  QRect m_rcAnimation;
  int m_nDrawX = 0;
  int m_nDrawY = 0;
  bool m_bEndPending = false;  // an end that came while the dialog was not modal
};
