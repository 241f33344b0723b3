#pragma once
// AdjustProgramMaker: the NC test program of an adjustment or measurement
// node. It chooses the template by node type, sub-kind and the connected NC,
// turns the node's adjustment object into the engine maker's parameter
// string (PI1 the quoted template path, then the kind's PIn), lets the core
// interface make the program into the user's program file and reads that
// file back as text. For a lost-motion node it makes the set of four test
// programs and the end program and keeps it in the node.
//
// The maker sends nothing to the NC. Every failure gives an empty text; the
// error output carries only the core interface's creation result and stays
// untouched when no creation was tried. A value that would change which
// keys the engine gets (one holding "&", a double quote, "=" or a control
// character) makes no program at all: the parameter string reaches the
// engine as it stands.
//
// A plain value object on the GUI thread; callers bind it (Init) before
// each use. The program file is one per user: one creation at a time.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>

#include "AdjustPorts.h"
#include "KindParamBlocks.h"
#include "platform/message_router.h"

class CKYR2IniDataFile;
class CKYR2ViewCoreIF;
class CKYR2ViewDataMng;
class CKYR2ViewOneTimeAdjustData;
class CKYR2ViewProjectData;

namespace adjustmng {
struct TemplateFacts;
}

class AdjustProgramMaker {
 public:
  // The longest program file read back: the size the original's scratch
  // buffer held with its terminating zero.
  static constexpr long long kMaxProgramFileBytes = 20971519;

  // `dataMng` is the controller's data manager (its input unit gives the
  // unit code); null gives the metric code.
  explicit AdjustProgramMaker(CKYR2ViewDataMng* dataMng = nullptr);
  ~AdjustProgramMaker();

  // Binds the node, its project (and the project's configuration and NC
  // type) and the core interface when all three are given; otherwise
  // changes nothing.
  void Init(CKYR2ViewOneTimeAdjustData* node, CKYR2ViewProjectData* project, CKYR2ViewCoreIF* core);
  void Init(CKYR2ViewOneTimeAdjustData* node, CKYR2ViewProjectData* project, IProgramMakerCore* core);

  // The node's program (mode 0) or its kind's end program (mode 1); for a
  // lost-motion node the whole set, stored in the node, and its joined text.
  QString MakeNodeProgram(int& error, int subKind, int mode);
  // One program of a node type (the bound node's own).
  QString CreateProgram(int& error, int subKind, int nodeType, int mode);
  // The default end program: the end template with PI103 = 30.
  QString CreateProgramText();
  // Name of lost-motion program 1-4 for the controller class; empty for none.
  QString GetLMCProgramName(int index) const;
  // -1 without configuration, 3 for a PC-card NC, else 0, 1, 2 by the NC
  // type's beginning ("YQ3", "ZK300BM", "ZK300UM") and 4 for any other.
  int GetControllerClass() const;
  // The stored value of a two-valued setting from its display text; the
  // text itself when no row shows it.
  static QString GetItemKeyByText(int nodeType, int settingNo, const QString& text);
  // The main window of the process (0 when none).
  static platform::WindowId GetMainWindow();

  // The steps, also for callers that show what would be sent.
  QString GetTemplateName(int nodeType, int subKind) const;
  QString GetTemplatePath(int nodeType, int subKind, int mode) const;
  // The user's program file: DataFolder()/VESTRAMO/KYR2/ and the configured
  // name, the folders made (0700) when missing; empty when they cannot be.
  QString GetProgramFilePath() const;
  QString BuildProgramQuery(int subKind, int nodeType, int mode) const;
  // The plane code of the arbitrary-path program from the two axis texts.
  QString GetPlaneCode(const QString& axis1, const QString& axis2, const QString& direction) const;
  // The file's text in the language's code page with CR LF line ends;
  // empty for a missing, unreadable or too large file.
  static QString ReadProgramFile(const QString& path);

 private:
  // The creation's result, nothing when no creation was tried.
  struct Created {
    QString text;
    std::optional<std::uint32_t> code;
  };
  Created Create(int subKind, int nodeType, int mode);
  QString MakeLMCPrograms(int& error);
  adjustmng::TemplateFacts Facts(int subKind) const;
  QString KindParameters(int subKind, int nodeType, int mode) const;
  QString ConfigValue(const char* section, const QString& key) const;

  CKYR2ViewOneTimeAdjustData* m_pNode = nullptr;
  CKYR2IniDataFile* m_pIniDataFile = nullptr;
  IProgramMakerCore* m_pCoreIF = nullptr;
  CKYR2ViewProjectData* m_pProject = nullptr;
  QString m_strNCType;
  CKYR2ViewDataMng* m_pDataMng = nullptr;
  // The binding of a real core interface, shared by copies of the maker.
  std::shared_ptr<IProgramMakerCore> m_pBoundCore;
};
