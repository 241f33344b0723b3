#pragma once
// The processing (deal) types a time curve may take: which types the deal
// combo offers for a data-1 channel, which data-2 and data-3 lists and which
// rate each type takes, and the substitutions the curve setting dialog
// makes for position channels. Plain data and functions, no widgets.

#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace curvesetting {

// Deal types are string resource numbers; an arbitrary data calculation
// is stored as kDealTypeFormula with its formula text.
inline constexpr int kDealNone = 18952;
inline constexpr int kDealDifference = 18953;
inline constexpr int kDealResultantVelocity = 18954;
inline constexpr int kDealVelocity = 18955;
inline constexpr int kDealAcceleration = 18956;
inline constexpr int kDealTapError = 18957;
inline constexpr int kDealBit0 = 18958;
inline constexpr int kDealBit15 = 18973;
inline constexpr int kDealLoopBack = 18990;
inline constexpr int kDealResultantVelocityFromPositions = 18998;
inline constexpr int kDealHorizontalAngleA = 18999;
inline constexpr int kDealHorizontalAngleB = 19000;
inline constexpr int kDealDegreeA = 17682;
inline constexpr int kDealDegreeB = 17683;
inline constexpr int kDealCombinedAcceleration = 17722;
inline constexpr int kDealCombinedAccelerationFromPositions = 17725;
inline constexpr int kDealTypeFormula = 0x7FFFFFFF;
// The combo entry that opens the arbitrary data calculation.
inline constexpr int kArbitraryCalcEntry = 19006;
// Node types whose deal-type texts mark a tap node (its tap error rate is the curve pitch).
inline constexpr int kTapNodeType = 117;

// Value types of the rate column (the validated edits' codes).
inline constexpr std::uint32_t kRateRatioValueType = 0x40000007;
inline constexpr std::uint32_t kRateNumberValueType = 0x40000002;
// Messages of an illegal rate.
inline constexpr int kMsgRateNotRatio = 20629;
inline constexpr int kMsgRateNotNumber = 20626;

// One row of the offer table; -1 where a field has no value.
struct DealTypeOffer {
  int curveType;
  int limitType;
  int dealType;
  int data2Function;
  int data3Function;
  int rateFunction;
};

// The offer table, grouped by curve type, ended by a row of -1.
std::span<const DealTypeOffer> GetDealTypeOfferTable();
// The 29 selectable deal types, mapping a combo text back to its id.
std::span<const int> GetSelectableDealTypes();
// Position of a deal type in the 29-id list, -1 when absent.
int GetDealTypeIndex(int dealType);

// The developer-only types (degree and horizontal-axis angle).
bool IsDeveloperOnlyDealType(int dealType);

// Limit type of a data-1 channel from its display text: 8 for an imported
// channel or a text beginning "$" or "PLC", 11 for "S", else -1; a text that
// contains `bitTextA` (string 16615) gives 9, `bitTextB` (16616) 10.
int GetData1LimitType(const QString& displayText, bool imported, const QString& bitTextA,
                      const QString& bitTextB);

struct DealTypeQuery {
  int curveType = -1;     // the data-1 channel's curve type
  int limitType = -1;     // GetData1LimitType of the data-1 channel
  bool developerMode = false;
  bool ncsampImport = false;     // the node's data came from an NC sampling file
  bool importedChannel = false;  // data 1 is an imported channel
  bool hasFormula = false;       // the row's deal type is kDealTypeFormula
};

// The deal combo's entries in order: the offered types, kDealTypeFormula
// for the row's own formula (when it has one) and kArbitraryCalcEntry last.
std::vector<int> GetDealTypeEntries(const DealTypeQuery& query);

// Data-2 and data-3 function types of a deal type for a curve type (18998
// is looked up as 18954); -1 where none. NC sampling nodes fall back to
// {18953: 1} when the table has no row.
struct DataFunctions {
  int data2 = -1;
  int data3 = -1;
};
DataFunctions GetDataFunctions(int curveType, int dealType, bool ncsampImport);

// 18954 on a position channel is stored as 18998, 17722 as 17725.
int SubstituteDealType(int dealType, int curveType);

// Types that need a data-2 channel, that take a data-3 channel, that take a rate.
bool DealTypeNeedsData2(int dealType);
bool DealTypeTakesData3(int dealType);
bool DealTypeTakesRate(int dealType);

// The rate check: ratio types need value type 0x40000007, 18957 and 18990
// need 0x40000002, every other type an empty text.
bool IsLegalRate(int dealType, const QString& rate);
// The message of an illegal rate (20629 or 20626), 0 for types with no rate.
int GetIllegalRateMessage(int dealType);

// Where SetRateDateByDealType takes the rate from.
struct RateSources {
  int nodeType = -1;
  // The tap node's curve pitch; nullopt when the node has no adjustment object.
  std::optional<QString> curvePitch;
  std::function<QString(int dealType)> defaultScale;
};
// The rate a freshly chosen deal type starts with: "1:1" for the ratio
// types, the tap pitch or default scale for 18957, the default scale for
// 18990, "" otherwise.
QString GetRateForDealType(int dealType, const RateSources& sources);

}  // namespace curvesetting
