#pragma once
// What the measurement wizard's items, units and axes ask of the world: the
// core interface's two NC reads, the message boxes, and the hooks where the
// dialog plugs in the program (remade and its common fields stored), the
// setting dialog's channel reset and the configuration read of the main
// window. Tests and kyr2-shell give their own.

#include <QString>
#include <QStringList>

#include <cstdint>

struct _stMeasureTapData;

// The core-interface members the items use. 0 is success.
class IMeasureWizardCore {
 public:
  virtual ~IMeasureWizardCore() = default;
  // The NC's synchronous-tapping type into the tapping object.
  virtual std::uint32_t GetNCTabType(_stMeasureTapData* tap) = 0;
  // NC parameter `number` of each of `count` spindles, as hexadecimal texts.
  virtual std::uint32_t GetSPPLCAxisParams(int number, int count, int kind, QStringList& values) = 0;
  // The text and message-box style of a code (style comes in as information).
  virtual QString GetErrorMessage(std::uint32_t code, std::uint32_t* style) = 0;
};

// Message boxes: the string number, the text as shown (formatted), the
// style; the answer is one of adjustmng's kId values.
class IMeasurePrompter {
 public:
  virtual ~IMeasurePrompter() = default;
  virtual int Show(int stringNumber, const QString& text, unsigned int style) = 0;
};

// The wizard's parts that live elsewhere. The defaults do nothing and
// succeed.
class IMeasureWizardHooks {
 public:
  virtual ~IMeasureWizardHooks() = default;
  // Makes main and end program of the kind; 1 on success.
  virtual int GetMeasureProgram(int /*showError*/) { return 1; }
  // The program fields into the common record; 1 on success.
  virtual int SaveCommonData() { return 1; }
  // The sampling setting dialog puts its channels back to the defaults.
  virtual void ResetSettingChannels() {}
  // A configuration value through the main window (WM_READ_CONFIG); empty
  // when missing.
  virtual QString ReadConfig(const QString& /*section*/, const QString& /*key*/) { return {}; }
};
