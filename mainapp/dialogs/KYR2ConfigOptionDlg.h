#pragma once
// CKYR2ConfigOptionDlg (template 14027): the options dialog. The list 14015
// names the pages; the chosen page is shown, made on first use, inside the
// frame 14012, which takes the page's name. OK (14016) saves the pages that
// were shown, Cancel (14011) only closes; once the dialog is gone the graph
// windows are told to refresh their curve information, names and drawing.

#include "ConfigOptions.h"
#include "lang/BaseDialog.h"

#include <QRect>

#include <functional>
#include <map>
#include <memory>

class CConfigOptionPage;
class CKYR2ViewDataMng;
class QGroupBox;
class QListWidget;

class CKYR2ConfigOptionDlg : public CBaseDialog {
 public:
  static constexpr unsigned int kTemplate = 14027;
  static constexpr unsigned int kPageList = 14015;
  static constexpr unsigned int kPageFrame = 14012;
  static constexpr unsigned int kOk = 14016;
  static constexpr unsigned int kCancel = 14011;

  // broadcast: WM_BROADCAST_TO_GRAPHS to the main window with one message
  // (may be empty). Neither pointer is owned.
  CKYR2ConfigOptionDlg(CKYR2ViewDataMng* dataMng, mainapp::IEngineLog* engineLog,
                       std::function<void(std::uint32_t)> broadcast, QWidget* parent = nullptr);
  // The pages go first, then the three broadcasts.
  ~CKYR2ConfigOptionDlg() override;

  bool OnInitDialog() override;
  void OnOK() override;
  // Shows the page of list entry `index`.
  void ShowPage(int index);
  CConfigOptionPage* Page(int code) const;
  QRect PageArea() const { return m_pageArea; }
  mainapp::CConfigOptions& Options() { return m_options; }
  // The keys the last OK wrote.
  const QList<mainapp::SavedOption>& Saved() const { return m_saved; }

  // Enter does nothing unless OK or Cancel has the focus.
  bool PreTranslateMessage(QObject* target, QEvent* event) override;

 private:
  CConfigOptionPage* MakePage(int code);

  mainapp::CConfigOptions m_options;
  std::function<void(std::uint32_t)> m_broadcast;
  QListWidget* m_list;
  QGroupBox* m_frame;
  QRect m_pageArea;
  CConfigOptionPage* m_current = nullptr;
  std::map<int, std::unique_ptr<CConfigOptionPage>> m_pages;
  QList<mainapp::SavedOption> m_saved;
};
