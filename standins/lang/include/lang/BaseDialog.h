#pragma once
// CBaseDialog, the base of every dialog of the GUI: a QDialog built from a
// numbered template of the language resource library (lang/DialogTemplates.h),
// showing the main font, ending with IDOK through OnOK and IDCANCEL through
// OnCancel. Enter runs OnOK and Esc or the window's close command OnCancel,
// so a dialog that overrides them with empty bodies cannot be dismissed by
// the user.

#include <QDialog>
#include <QEvent>
#include <QFont>
#include <QPointer>

#include <cstdint>
#include <map>

#include "platform/message_router.h"

class QTimerEvent;

using CFont = QFont;

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;

class CBaseDialog : public QDialog {
  Q_OBJECT

 public:
  // A dialog on template `nIDTemplate`; an unknown number gives an empty
  // dialog. The controls exist from construction on.
  explicit CBaseDialog(unsigned int nIDTemplate, QWidget* pParent = nullptr);
  // A dialog without a template.
  CBaseDialog();
  ~CBaseDialog() override;

  // Runs the dialog modally: OnInitDialog, then the modal loop until OnOK or
  // OnCancel (or EndDialog) ends it. Returns IDOK, IDCANCEL or the code given
  // to EndDialog.
  virtual int DoModal();
  // Makes a modeless dialog ready to show: OnInitDialog the first time.
  bool Create();

  // Every control gets font kind 0 of the main font set. Derived dialogs
  // call it first.
  virtual bool OnInitDialog();
  // End a modal dialog with IDOK / IDCANCEL; hide a modeless one.
  virtual void OnOK();
  virtual void OnCancel();
  void EndDialog(int result);

  // Sees the key and mouse events of the dialog and its controls before they
  // do; true consumes the event. The base consumes nothing.
  virtual bool PreTranslateMessage(QObject* target, QEvent* event);

  // After an invalid entry (the old value already put back): shows message
  // string `nMessageID` and gives edit `nEditID` the focus with its text
  // selected.
  void HandleEditCtrlError(unsigned int nMessageID, unsigned int nEditID);

  // The control of that number from the template; null when none.
  QWidget* GetDlgItem(unsigned int nID) const;
  unsigned int GetTemplateID() const { return m_nTemplateID; }
  // This dialog's receiver id for the message router, unique in the process.
  platform::WindowId GetWindowId() const { return m_nWindowId; }
  bool IsModalLoopRunning() const { return m_bInModalLoop; }

  // Numbered timers of the dialog; OnTimer runs on each tick.
  void SetTimer(int nIDEvent, int milliseconds);
  void KillTimer(int nIDEvent);
  virtual void OnTimer(int nIDEvent);

  // The main font set, indexed by font kind 0-4; never null: until InitFont
  // it holds the English set.
  static CFont* m_pFontMain;
  // Takes the set whose kind 0 is `pFont`; null gives back the English set.
  static void InitFont(CFont* pFont);

 protected:
  // Lists a control the dialog made itself under its number (GetDlgItem,
  // HandleEditCtrlError); the dialog owns it as its child.
  void SetDlgItem(unsigned int nID, QWidget* item);

  void accept() override;
  void reject() override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

 private:
  void BuildTemplate();
  void WatchEvents(QObject* object);
  bool IsPropagated(QObject* watched, QEvent* event);

  struct SeenInput {
    QEvent::Type type = QEvent::None;
    quint64 timestamp = 0;
    QPointer<QObject> target;
  };

  unsigned int m_nTemplateID = 0;
  platform::WindowId m_nWindowId = 0;
  std::map<unsigned int, QWidget*> m_items;  // owned by the dialog as its children
  std::map<int, int> m_timers;               // dialog timer id -> Qt timer id
  bool m_bInitialised = false;
  bool m_bInModalLoop = false;
  SeenInput m_lastInput;
};
