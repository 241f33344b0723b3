#pragma once
// The lost-motion test program dialog of one plane: the two speeds, the
// radius, the whirl direction, the work model and the end value of the
// plane record, the four test programs made from them (programs 2 and 4
// shown for editing), the part system that runs them, and the writing of
// the set to the NC.

#include <QString>
#include <QStringList>

#include "KindParamBlocks.h"

struct _stCircleAdjustInfo;
struct _stCircleFlatInfo;
struct _stNcSysInfo;
class IAdjustShell;
class IAdjustPrompter;
class ILmcCore;
class ILmcProgramSource;

namespace adjustmng {

inline constexpr int kLmcProgramMsgCreateFailed = 20770;
inline constexpr int kLmcProgramMsgIncomplete = 20632;
inline constexpr int kLmcProgramMsgWriteFailed = 20505;
inline constexpr int kLmcEndValueMaxLength = 8;

class CLmcProgramModel {
 public:
  // Edit 13115, 13114, 13112 with their labels 13545, 13544, 13546.
  struct SpeedEdit {
    int editId;
    int labelId;
    int labelString;  // the inch label shown; 0 keeps the template's
    QString text;
  };

  CLmcProgramModel(IAdjustShell* shell, IAdjustPrompter* prompter) : m_shell(shell), m_prompter(prompter) {}
  void SetCore(ILmcCore* core) { m_core = core; }
  void SetProgramSource(ILmcProgramSource* source) { m_source = source; }

  // Shows the plane's values; a field the record leaves empty takes its
  // default (the unit's default text, the first whirl direction, the NC's
  // work model, "30").
  void InitProgramDialog(const _stNcSysInfo* nc, _stCircleAdjustInfo* settings, int plane);
  int CreateLMCPrograms();
  void OnBnClickedCreatePrg();
  void OnBnClickedWritePrg();
  // The end value on leaving its edit: empty becomes "30", tidied; a text
  // of anything but at most 8 digits is refused (false, the value stays).
  bool OnSetContent(const QString& text);
  void StoreAxisSettings();
  void ShowLMCPrograms();
  void StoreLMCPrograms();
  void LockForSubSystem();
  void FillSystemList(const _stNcSysInfo* nc);

  _stCircleFlatInfo* Plane() const;

  // The dialog's fields.
  SpeedEdit upper{13114, 13544, 0, {}};
  SpeedEdit lower{13115, 13545, 0, {}};
  SpeedEdit radius{13112, 13546, 0, {}};
  QStringList whirlItems;
  int whirl = 0;
  QStringList workModelItems;
  int workModel = 0;
  QString endValue;
  QString program2Title, program2Text;
  QString program4Title, program4Text;
  QString endProgramText;
  QStringList systemItems;
  int systemSelected = -1;
  bool systemListShown = false;
  bool locked = false;  // settings and Create disabled (a sub system's plane)
  _stLMCProgram programs;

 private:
  IAdjustShell* m_shell;
  IAdjustPrompter* m_prompter;
  ILmcCore* m_core = nullptr;
  ILmcProgramSource* m_source = nullptr;
  _stCircleAdjustInfo* m_settings = nullptr;
  int m_plane = 0;
};

}  // namespace adjustmng
