#pragma once
// The logic of the travel-all pages without widgets: the program page's
// values of one travel-all entry (value, three switches, direction, the
// program's name and text), its Make and Write buttons, and what the
// progress page shows for a progress record. The torque run shows the
// same progress page.

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

#include "AdjustPorts.h"
#include "AdjustProgressInfo.h"

struct _stALLTAxisInfo;
struct _stALLTData;
struct _stMeasurementCommonData;

// The core-interface members the travel-all pages use. 0 is success.
class ITravelPagesCore {
 public:
  virtual ~ITravelPagesCore() = default;
  virtual std::uint32_t GetTravelAllPrg(_stALLTData* settings) = 0;
  virtual std::uint32_t WriteProgram(_stMeasurementCommonData* data) = 0;
  virtual QString GetNCStatusMessage(std::uint32_t stage) = 0;
};

namespace adjustmng {

inline constexpr int kTravelValueMin = 0;
inline constexpr int kTravelValueMax = 1000000;
inline constexpr int kTravelDefaultValue = 10;
// The direction's stored key: setting 1 of the travel-all node type.
inline constexpr int kTravelNodeType = 107;
inline constexpr int kTravelDirectionSetting = 1;
// The direction combo's items (13047, also the torque program's 13449).
inline constexpr std::array<int, 2> kDirectionItemStrings = {16811, 16810};
inline constexpr int kTravelNameTitleString = 16520;
inline constexpr int kTravelValueTipString = 16526;
inline constexpr int kTravelMsgEmptyProgram = 20632;
inline constexpr int kTravelMsgWriteFailed = 20505;

// The title of a page naming its axis: string 16520 with the name (the
// travel-all pages and the common result page).
QString NameTitleText(const QString& name);

// The program page (13039-13049) of one entry of the wizard's travel-all
// list; the entry is changed in place.
class CTravelAllProgramModel {
 public:
  void SetCore(ITravelPagesCore* core) { m_core = core; }
  void SetPrompter(IAdjustPrompter* prompter) { m_prompter = prompter; }
  // The page's first showing: value 10, switches 1, 1, 0, the first
  // direction.
  void OnInitDialog();
  // The entry the page works on and the name of its title.
  void Bind(_stALLTData* settings, int entryIndex, const QString& name);
  _stALLTAxisInfo* Entry() const;

  // The entry's value and switches into the page.
  void LoadProgramSettings();
  // The page into the entry: the value limited to 0..1000000, the
  // switches, the direction's stored key, and the program's name and text
  // into the entry's record.
  void StoreProgramSettings();
  // The value and switches into the entry, then the program the core
  // interface gives for the list into the program text.
  void OnBnClickedMakeProgram();
  // Stores the page and writes the entry's program to the NC: an empty
  // program text is refused with 20632 (nothing is written), a refused
  // write shows 20505.
  void OnBnClickedWriteProgram();
  // 13045: the name's title.
  QString NameTitle() const { return NameTitleText(name); }

  // The page's fields (13043, 13040, 13039, 13042, 13044, 13047, 13048).
  QString programText;
  int value = kTravelDefaultValue;
  int switch1 = 1, switch2 = 1, switch3 = 0;
  QStringList directionItems;
  QString directionText;
  QString programName;
  QString name;

 private:
  bool HasEntry() const;
  void StoreValueAndSwitches(_stALLTAxisInfo& entry);

  ITravelPagesCore* m_core = nullptr;
  IAdjustPrompter* m_prompter = nullptr;
  _stALLTData* m_settings = nullptr;
  int m_entryIndex = -1;
};

// What the progress page (16461) shows for a progress record.
struct TravelProgressView {
  bool stageTextShown = false;  // 13031, string 16548 at stage 2
  int percent = 0;              // bar 13035
  bool hasStatus = false;       // 13036 (with a core interface)
  QString ncStatus;
  AxisBarPosition axisBar;      // bar 13033
  int axisText = 0;             // 13034: 16521, or 16863 with `axisNumber`
  int axisNumber = 0;
};
inline constexpr int kTravelStageTwoString = 16548;
TravelProgressView TravelProgressViewOf(const _stAdjustProgressInfo& progress, ITravelPagesCore* core);

}  // namespace adjustmng
