#pragma once
// CKYR2ViewLogicNCBasicInfoDlg: the NC basic information of a project as
// read-only text with a button that copies it to the clipboard; the content
// of the child window of a project's NC basic information node. The frame
// gives it the project before it is created; the text is built once, then,
// and WM_UPDATE_DATA_MNG only rebinds the project.

#include "lang/BaseDialog.h"

#include <QString>

#include <cstdint>

class CKYR2ViewProjectData;
class QPlainTextEdit;
class QPushButton;
class QResizeEvent;
struct _stNcSysInfo;

class CKYR2ViewLogicNCBasicInfoDlg : public CBaseDialog {
 public:
  static constexpr unsigned int kTemplate = 17110;
  static constexpr unsigned int kCopy = 17729;
  static constexpr unsigned int kText = 17730;

  explicit CKYR2ViewLogicNCBasicInfoDlg(QWidget* parent = nullptr);
  ~CKYR2ViewLogicNCBasicInfoDlg() override;

  // The project whose NC record is shown (not owned).
  void SetProjectDataPointer(CKYR2ViewProjectData* project) { m_pProjectData = project; }
  CKYR2ViewProjectData* GetProjectDataPointer() const { return m_pProjectData; }

  // Builds and shows the text; false without project or NC record.
  bool OnInitDialog() override;
  // save: the edit into the text member; else the member into the edit.
  void DoDataExchange(bool save);
  QString BuildYQ40UsbNcInfo(const _stNcSysInfo* info) const;
  // Covers the parent's client rectangle and places the controls in it.
  void OnSize();
  void OnBtnClickedCopyToClipboard();
  // Ctrl+W asks the main window to close the active child and goes on;
  // Escape and a right button press are swallowed.
  bool PreTranslateMessage(QObject* target, QEvent* event) override;
  // WM_UPDATE_DATA_MNG: keeps the new project; the text stays as built.
  std::intptr_t OnUpdateDataMng(std::uintptr_t project);

  const QString& GetText() const { return m_strText; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void SetTabStops();

  QString m_strText;
  CKYR2ViewProjectData* m_pProjectData = nullptr;
  QPlainTextEdit* m_edit = nullptr;
  QPushButton* m_copy = nullptr;
};
