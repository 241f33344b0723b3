#pragma once
// What the adjustment wizard asks of the world, as small interfaces: the
// core interface, the projects of the data manager, the main window, the
// message boxes, the view of the wizard's frame and the launcher of its
// workers. The wizard's logic calls nothing else, so tests give fakes; the
// forwarding classes (CoreIFAdjustCore, DataMngAdjustProjects,
// MainFrameAdjustShell) bind the real parts.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "NcSysRecords.h"

struct _stVGNSettings;
struct _stVGNAxisInfo;
struct _stVGNAdjustProgress;
struct _stG01Setting;
class CKYR2ViewOneTimeAdjustData;

namespace adjustmng {

// Message-box styles and answers, as the prompter takes and gives them.
inline constexpr unsigned int kMbOk = 0x0;
inline constexpr unsigned int kMbOkCancel = 0x1;
inline constexpr unsigned int kMbYesNoCancel = 0x3;
inline constexpr unsigned int kMbYesNo = 0x4;
inline constexpr unsigned int kMbIconError = 0x10;
inline constexpr unsigned int kMbIconInformation = 0x40;
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;
inline constexpr int kIdYes = 6;
inline constexpr int kIdNo = 7;

}  // namespace adjustmng

// The core-interface members the wizard uses. 0 is success.
class IAdjustCore {
 public:
  virtual ~IAdjustCore() = default;
  // The NC's whole parameter file; empty when the NC gave none.
  virtual std::uint32_t ReadAllPrm(QByteArray& text) = 0;
  virtual std::uint32_t OpenFileHandle(const std::string& name) = 0;
  virtual std::uint32_t FinishAdjust() = 0;
  virtual std::uint32_t GetVGNAdjustInfo(const _stNcSysInfo* info, _stVGNSettings* settings) = 0;
  virtual std::uint32_t GetG01AdjustInfo(const _stNcSysInfo* info, _stG01Setting* settings) = 0;
  virtual std::uint32_t RecoverAdjustedParams() = 0;
  // The text of a code and its message-box style; `style` comes in as
  // information.
  virtual QString GetErrorMessage(std::uint32_t code, std::uint32_t* style) = 0;
  // The velocity-loop gain road: the settings and the partner's parameters,
  // the start, the progress poll, the result read into the settings' current
  // record, the node's before and after values, the VGN1 upper limit, and
  // the NC status text of a progress stage.
  virtual std::uint32_t WriteVGNSettings(_stVGNSettings* settings, int index) = 0;
  virtual std::uint32_t WriteVGNParams(const _stVGNAxisInfo* axis, int withBase) = 0;
  virtual std::uint32_t StartVGNAdjust() = 0;
  virtual std::uint32_t GetVGNAdjustProgress(_stVGNAdjustProgress* progress) = 0;
  virtual std::uint32_t ReadVGNAdjustedData(_stVGNSettings* settings, int partner) = 0;
  virtual std::uint32_t GetAdjustedParams(CKYR2ViewOneTimeAdjustData* node, int syncAxis1, int syncAxis2) = 0;
  virtual std::uint32_t SetVGNUpLimit(const _stVGNAxisInfo* axis) = 0;
  virtual QString GetNCStatusMessage(std::uint32_t stage) = 0;
};

// The core-interface members the program maker uses: the engine's program
// maker writing a program file, and the NC parameter read of the spindle
// selection. 0 is success.
class IProgramMakerCore {
 public:
  virtual ~IProgramMakerCore() = default;
  virtual std::uint32_t CreatNCProgram(const QString& path, const QString& makerInput) = 0;
  virtual std::uint32_t GetSPSelectMethod(const char* input, int& method) = 0;
};

// The members of one project that the wizard uses.
class IAdjustProject {
 public:
  virtual ~IAdjustProject() = default;
  virtual bool IsReadAllPrm() const = 0;
  virtual bool IsShowAllPrm() const = 0;
  // Takes the record over and saves it with the project.
  virtual void AddAllPrm(std::unique_ptr<_stAllPRM> record) = 0;
  virtual bool IsDravikProject() const = 0;
  // The command axis name of a synchronously driven axis (system 1-based).
  virtual QString DrivenAxisCommandAxisName(int system, const QString& syncName) const = 0;
  // Binds the node to the project's file and takes it over.
  virtual void AddAdjustNode(CKYR2ViewOneTimeAdjustData* node) = 0;
  // True when the project was saved.
  virtual bool SaveProject() = 0;
  // The synchronisation of an axis (system and axis 1-based); false when
  // the project has no such axis.
  virtual bool GetAxisInfo(int system, int axis, _stSynAxisInfo& out) const = 0;
  // The 1-based position within its system of the axis named `axisName`;
  // -1 for none.
  virtual int GetDrivenAxisNo(int system, const QString& axisName) const = 0;
};

// The projects of the data manager, by id; null for an unknown id. The
// returned objects belong to the data manager.
class IAdjustProjects {
 public:
  virtual ~IAdjustProjects() = default;
  virtual IAdjustProject* Project(int projectId) = 0;
  virtual _stNcSysInfo* NcSysInfo(int projectId) = 0;
};

// The main window's messages the wizard sends. Without a main window every
// call gives its "no answer" value.
class IAdjustShell {
 public:
  struct AddedNode {
    int DataID = -1;
    QString Name;
  };
  virtual ~IAdjustShell() = default;
  virtual bool HasMainWindow() const = 0;
  // False when the project already holds the most data nodes (the shell
  // has shown its message) or without a main window.
  virtual bool CheckNodeCount(int projectId) = 0;
  virtual std::optional<AddedNode> AddDataNode(int kind, const QString& baseName) = 0;
  virtual int GetAdjustLevel(int which) = 0;
  virtual void UpdateParamPane(int kind, int dataId) = 0;
  virtual void DeleteNode(const _stNodeMsg& node, CKYR2ViewOneTimeAdjustData* data) = 0;
  // Input and display unit; false without an answer.
  virtual bool GetUnitInfo(int& inputUnit, int& displayUnit) = 0;
  virtual void MarkComparedNode(const _stNodeMsg& node) = 0;
  virtual void WizardFinished() = 0;  // WM_NOP_4D5
  virtual QString ReadConfig(const QString& section, const QString& key) = 0;
  virtual int GetSystemCount() = 0;
  virtual std::optional<int> GetSystemMask() = 0;
};

// Message boxes, always on the GUI thread. The answer is one of the kId
// values.
class IAdjustPrompter {
 public:
  virtual ~IAdjustPrompter() = default;
  virtual int Ask(int stringNumber, unsigned int style) = 0;
  virtual int ShowText(const QString& text, unsigned int style) = 0;
};

// Starts the wizard's workers (the initialisation and the runs). A run
// launcher of the widgets starts a thread; tests run the work at once or
// hold it.
class IAdjustRunLauncher {
 public:
  virtual ~IAdjustRunLauncher() = default;
  virtual void Start(std::function<void()> work) = 0;
  // Waits until every started work has ended.
  virtual void JoinAll() = 0;
};

// Ends a modal initialising dialog when the worker is done, whether the
// worker finishes before the dialog's window exists or after.
class CAdjustInitLatch {
 public:
  // The worker's last act.
  void Release();
  // The dialog's window is up: `close` ends it, at once when the worker is
  // already done, else on Release (called on the worker's thread, so
  // `close` must hand over to the GUI thread itself).
  void Attach(std::function<void()> close);
  // Before a new showing.
  void Reset();
  bool IsReleased() const;

 private:
  mutable std::mutex m_mutex;
  bool m_released = false;
  std::function<void()> m_close;
};
