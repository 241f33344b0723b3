#pragma once
// The options dialog's logic without widgets: its three pages (start-up,
// curve information, log settings), each read from the configuration when
// first shown, and OK saving the pages that were shown, in that order.

#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

class CKYR2ViewDataMng;

namespace mainapp {

// The page codes and their list texts, in list order.
inline constexpr int kOptionPageStart = 1;
inline constexpr int kOptionPageCurveInfo = 3;
inline constexpr int kOptionPageLog = 4;
struct OptionPage {
  int code;
  unsigned int text;
};
inline constexpr OptionPage kOptionPages[] = {
    {kOptionPageStart, 14125}, {kOptionPageCurveInfo, 14086}, {kOptionPageLog, 14162}};

// What the graph windows are told, through the main window, once the dialog
// is gone: curve information, curve names, drawing.
inline constexpr std::uint32_t kOptionsBroadcasts[] = {0x500, 0x50F, 0x510};

// The engine log of the core interface.
class IEngineLog {
 public:
  virtual ~IEngineLog() = default;
  virtual int GetLogOutPutEnable() const = 0;
  virtual QString GetLogPath() const = 0;
  // 67: the log runs and cannot be switched off from here.
  virtual std::uint32_t StartWriteCoreLog(const QString& path, int output) = 0;
};
inline constexpr std::uint32_t kEngineLogLocked = 67;

struct StartPageValues {
  bool showWizard = true;  // [COMMON] STARTWIZARD
};
struct CurveInfoPageValues {
  bool detail[2] = {false, false};  // [COMMON] CURVEDETAILINFO bits 0 and 1
  int inputUnit = 0;                // [COMMON] INPUTUNIT, the combo box's index
  int displayUnit = 0;              // [COMMON] DISPLAYUNIT
};
struct LogPageValues {
  bool engineLog = false;        // [LOG] ENABLE of the UTF-8 copy
  bool engineLogLocked = false;  // the running engine log cannot be switched off
  QString folder;                // [LOG] LogOutput of the UTF-8 copy
};

// One key a save wrote, with the value the file holds afterwards.
struct SavedOption {
  QString section;
  QString key;
  QString value;
};

class CConfigOptions {
 public:
  // Neither is owned; without a data manager nothing is read or written,
  // without an engine log the log page reads and writes only the file.
  CConfigOptions(CKYR2ViewDataMng* dataMng, IEngineLog* engineLog);

  // A page's values, read on first use; null for an unknown code.
  StartPageValues* StartPage();
  CurveInfoPageValues* CurveInfoPage();
  LogPageValues* LogPage();
  bool IsPageMade(int code) const;

  // The message that refuses OK, before anything is saved: a log folder
  // holding a control character (it would add lines to the file).
  std::optional<QString> CheckPages() const;
  // OK: saves every made page in list order; the keys written.
  QList<SavedOption> Save();

 private:
  void SaveStartPage(QList<SavedOption>& saved);
  void SaveCurveInfoPage(QList<SavedOption>& saved);
  void SaveLogPage(QList<SavedOption>& saved);
  void Saved(QList<SavedOption>& saved, const QString& section, const QString& key, bool utf8Copy) const;

  CKYR2ViewDataMng* m_dataMng;
  IEngineLog* m_engineLog;
  std::optional<StartPageValues> m_start;
  std::optional<CurveInfoPageValues> m_curveInfo;
  std::optional<LogPageValues> m_log;
};

// The message of a refused log folder.
QString LogFolderRefusedText();

}  // namespace mainapp
