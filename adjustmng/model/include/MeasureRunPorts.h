#pragma once
// What a measurement run asks of the world: the core-interface members the
// measurement dialogs call (IMeasureRunCore), the main window's answers and
// boxes (IMeasureRunShell), and the bindings of both to the real parts. 0 is
// success for every code.

#include <QString>

#include <cstdint>
#include <optional>

struct _stFreRespondData;
struct _stMeasurementCommonData;
struct _stVGNAdjustProgress;
class CKYR2ViewCoreIF;

// The core-interface members of a measurement run, of the frequency-response
// setting read and of the NC sampling read.
class IMeasureRunCore {
 public:
  virtual ~IMeasureRunCore() = default;
  virtual void SetSelectSysNo(int system) = 0;
  // Timed measurements.
  virtual std::uint32_t GetTimeAdjustProgress(_stVGNAdjustProgress* progress, int first) = 0;
  virtual std::uint32_t WriteMeasureSettingInfo(_stMeasurementCommonData* data, int withWatch) = 0;
  virtual std::uint32_t WriteProgram(_stMeasurementCommonData* data) = 0;
  virtual std::uint32_t WriteProgramEnd(_stMeasurementCommonData* data) = 0;
  virtual std::uint32_t StartTimeAdjust() = 0;
  virtual std::uint32_t FinishMeasure() = 0;
  virtual std::uint32_t ReadMeasureAdjustedData(_stMeasurementCommonData* data, int kind) = 0;
  virtual int IsMulSys() = 0;
  virtual std::uint32_t DeleteMeasureProgram(const QString& name, int system, int systemCount, int multiSystem) = 0;
  // Frequency response.
  virtual std::uint32_t GetFRSSetting(_stFreRespondData* pond) = 0;
  virtual std::uint32_t WriteFRSSetting(_stFreRespondData* pond, int levelChanged) = 0;
  virtual std::uint32_t StartFRSCommand() = 0;
  virtual std::uint32_t GetFRSAdjustProgress(_stVGNAdjustProgress* progress) = 0;
  virtual std::uint32_t GetFRSAdjustedInfo(_stFreRespondData* pond, int drivenAxisNo) = 0;
  virtual std::uint32_t StopAdjustOrMeasure(const char* word) = 0;
  // The NC's own sampling setting and data.
  virtual std::uint32_t ReadNCSamplingSettingInfo(_stMeasurementCommonData* data) = 0;
  // Closes the run's function file.
  virtual std::uint32_t FinishAdjust() = 0;
  // The text of a code and its message-box style (`style` comes in as
  // information), and the status line of a progress stage.
  virtual QString GetErrorMessage(std::uint32_t code, std::uint32_t* style) = 0;
  virtual QString GetMeasureStatusMessage(int stage) = 0;
};

// The main window's messages of a run. Without a main window every call
// gives its "no answer" value.
class IMeasureRunShell {
 public:
  virtual ~IMeasureRunShell() = default;
  virtual bool HasMainWindow() = 0;
  virtual int GetSystemCount() = 0;              // WM_GET_SYSTEM_COUNT; 0 without an answer
  virtual std::optional<int> GetSystemMask() = 0;  // WM_GET_SYSTEM_MASK
  // WM_MESSAGE_BOX: shows `text` on the GUI thread; returns once it closed.
  virtual void MessageBox(const QString& text, unsigned int style) = 0;
};

// IMeasureRunCore bound to the core interface (the controller).
class CoreIFMeasureRunCore : public IMeasureRunCore {
 public:
  explicit CoreIFMeasureRunCore(CKYR2ViewCoreIF& core) : m_core(core) {}
  void SetSelectSysNo(int system) override;
  std::uint32_t GetTimeAdjustProgress(_stVGNAdjustProgress* progress, int first) override;
  std::uint32_t WriteMeasureSettingInfo(_stMeasurementCommonData* data, int withWatch) override;
  std::uint32_t WriteProgram(_stMeasurementCommonData* data) override;
  std::uint32_t WriteProgramEnd(_stMeasurementCommonData* data) override;
  std::uint32_t StartTimeAdjust() override;
  std::uint32_t FinishMeasure() override;
  std::uint32_t ReadMeasureAdjustedData(_stMeasurementCommonData* data, int kind) override;
  int IsMulSys() override;
  std::uint32_t DeleteMeasureProgram(const QString& name, int system, int systemCount, int multiSystem) override;
  std::uint32_t GetFRSSetting(_stFreRespondData* pond) override;
  std::uint32_t WriteFRSSetting(_stFreRespondData* pond, int levelChanged) override;
  std::uint32_t StartFRSCommand() override;
  std::uint32_t GetFRSAdjustProgress(_stVGNAdjustProgress* progress) override;
  std::uint32_t GetFRSAdjustedInfo(_stFreRespondData* pond, int drivenAxisNo) override;
  std::uint32_t StopAdjustOrMeasure(const char* word) override;
  std::uint32_t ReadNCSamplingSettingInfo(_stMeasurementCommonData* data) override;
  std::uint32_t FinishAdjust() override;
  QString GetErrorMessage(std::uint32_t code, std::uint32_t* style) override;
  QString GetMeasureStatusMessage(int stage) override;

 private:
  CKYR2ViewCoreIF& m_core;
};

// IMeasureRunShell bound to the main window of the message router.
class MainFrameMeasureRunShell : public IMeasureRunShell {
 public:
  bool HasMainWindow() override;
  int GetSystemCount() override;
  std::optional<int> GetSystemMask() override;
  void MessageBox(const QString& text, unsigned int style) override;
};
