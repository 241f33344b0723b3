/*
 * Turns one keyword into the text that replaces it in an NC block. Replace picks the method by the
 * keyword's rule; the methods read the input parameters and, where the text depends on the
 * machine, ask the NC through nc_. Each returns a text together with a Failure, and an empty text
 * with kNone is a valid replacement that just removes the keyword. Decimal and AxisName share the
 * Incremental check, PlaneCode and TapGcode the plane flag. No state is kept between calls.
 */
#include "keyword_rules.h"

#include <cstring>
#include <limits>

#include "atsCommon/atsc_log.h"
#include "numbers.h"

namespace tunemp {
namespace {

constexpr std::size_t kMaxGenericValue = 259;
constexpr std::size_t kMaxDecimalValue = 15;
constexpr std::size_t kMaxSpindleName = 31;

Replacement Text(std::string text) { return {std::move(text), Failure::kNone}; }
Replacement Failed(Failure why = Failure::kFailed) { return {"", why}; }

// A text the NC gave is written into the program only when it is printable
// and within its 31 characters: anything else would put the NC's bytes,
// line ends among them, into the blocks.
std::optional<std::string> Usable(const NcText& text) {
  // A length equal to the buffer size means that no terminator was found, so the text is refused,
  // not cut.
  const std::size_t length = strnlen(text, sizeof text);
  if (length == sizeof text) return std::nullopt;
  // Bytes from 0x80 up are refused whether char is signed or not: they are either negative, and so
  // below 0x20, or above 0x7E.
  for (std::size_t i = 0; i < length; ++i)
    if (text[i] < 0x20 || text[i] > 0x7E) return std::nullopt;
  return std::string(text, length);
}

bool IsCommandTypeWithAddresses(std::int32_t type) { return (type >= 3 && type <= 8) || type == 11; }

}  // namespace

// Only the rule for NCODE needs name, because its offset stands there behind the "+" and is not
// part of the keyword.
Replacement KeywordRules::Replace(const Keyword& keyword, std::string_view name, std::int32_t system,
                                  std::int32_t block_base) {
  switch (keyword.rule) {
    case KeywordRule::kGeneric: return Generic(keyword);
    case KeywordRule::kDwellTime: return DwellTime();
    case KeywordRule::kDecimal: return Decimal(keyword, system);
    case KeywordRule::kPoint: return Point(keyword.parameter);
    case KeywordRule::kSyncGcode:
    case KeywordRule::kAdjustGcode: return NcGcode(keyword.rule, system);
    case KeywordRule::kFeedGcode:
    case KeywordRule::kDirectionGcode:
    case KeywordRule::kDirectionValue:
    case KeywordRule::kTapCw:
    case KeywordRule::kTapCcw: return Selection(keyword.rule);
    case KeywordRule::kAxisName: return AxisName(keyword.axis, system);
    case KeywordRule::kPlaneGcode:
    case KeywordRule::kPlaneAddress:
    case KeywordRule::kAxisPlaneGcode: return PlaneCode(keyword.rule, keyword.axis, system);
    case KeywordRule::kAxisTapGcode: return TapGcode(keyword.axis, system);
    case KeywordRule::kSpindleScode: return SpindleScode(keyword.axis);
    case KeywordRule::kSpindleMultiScode: {
      std::int32_t bits = 0;
      if (nc_.BasicParamExt(36, &bits) != 0) return Failed();
      // With bit 0 clear the keyword vanishes before the spindle name and PI17 are looked at, so
      // neither has to be given in that case.
      if ((bits & 1) == 0) return Text("");
      Replacement s = SpindleScode(keyword.axis);
      const std::optional<std::string> speed = params_.Value(17);
      if (s.failure != Failure::kNone || !speed) return Failed();
      // With PI5 "S2" and PI17 "1500" this gives "S2=1500", or "S1500" when the NC reports a
      // single spindle.
      return Text(s.text + *speed);
    }
    case KeywordRule::kSpindleTapNumber: return SpindleTapNumber(keyword.axis);
    case KeywordRule::kNcode: return Ncode(name, block_base);
    case KeywordRule::kFcode: {
      const std::optional<std::string> feed = params_.Value(7);
      // Without a PI7 that starts with 1 there is no feed to write, which is no failure. Otherwise
      // PI12 "500" becomes "F500.".
      if (!feed || !feed->starts_with('1')) return Text("");
      Replacement f = Point(12);
      if (f.failure != Failure::kNone) return f;
      return Text("F" + f.text);
    }
    case KeywordRule::kDwell: {
      if (LeadingInteger(params_.Value(9).value_or("")) != 1) return Text("");
      Replacement t = DwellTime();
      if (t.failure != Failure::kNone) return t;
      return Text("G04X" + t.text);
    }
    // The loop marks are rows of the keyword table but have no text of their own, so asking for
    // one ends in the failure below.
    case KeywordRule::kLoopStart:
    case KeywordRule::kLoopEnd:
    case KeywordRule::kLoopSysStart:
    case KeywordRule::kLoopSysEnd: break;
  }
  return Failed();
}

Replacement KeywordRules::Generic(const Keyword& keyword) {
  const std::optional<std::string> value = params_.Value(keyword.parameter);
  if (!value || value->size() > kMaxGenericValue) return Failed();
  return Text(keyword.negate ? Negated(*value) : *value);
}

Replacement KeywordRules::Decimal(const Keyword& keyword, std::int32_t system) {
  const std::optional<std::string> value = params_.Value(keyword.parameter);
  if (!value || value->size() > kMaxDecimalValue) return Failed();
  std::string text = DecimalText(*value);
  // The sign is turned after the conversion, so Negated works on the decimal text and not on the
  // raw parameter.
  if (keyword.negate) text = Negated(text);
  // A distance for axis 1 on an NC with incremental addresses where the axis
  // has none: the absolute address plus the axis's position variable.
  if (keyword.parameter != 11 || !axes_[0]->named) return Text(text);
  const std::optional<bool> incremental = Incremental(system);
  if (!incremental) return Failed();
  if (!*incremental) return Text(text);
  NcText address{};
  if (nc_.ServoInfo(system, axes_[0]->axis, 108, address) != 0 || !Usable(address)) return Failed();
  if (address[0] != '\0') return Text(text);
  std::int32_t serial = 0;
  if (nc_.AllSerialAxis(system, axes_[0]->axis, &serial) != 0) return Failed();
  // The serial number is appended as digits, not added: axis 3 gives "+#5023" behind the distance.
  return Text(text + "+#502" + std::to_string(serial));
}

// Makes sure the number carries a decimal point: "500" becomes "500." and "1.5" stays as it is.
Replacement KeywordRules::Point(int n) {
  const std::optional<std::string> value = params_.Value(n);
  if (!value || value->size() > kMaxGenericValue) return Failed();
  return Text(value->find('.') == std::string::npos ? *value + "." : *value);
}

Replacement KeywordRules::DwellTime() {
  if (LeadingInteger(params_.Value(9).value_or("")) == 0) return Text("0");
  // Parameter 10 keeps Decimal away from its branch for PI11, the only one that uses the system,
  // so 0 can stand for it here.
  return Decimal(Keyword{10, KeywordRule::kDecimal, 10, false, 0}, 0);
}

std::optional<std::int32_t> KeywordRules::LoggedCommandType(const char* what) {
  std::int32_t type = 0;
  if (nc_.CommandType(&type) != 0) return std::nullopt;
  atscLog(__FILE__, __LINE__, "%s CMDTYPE:%d\n", what, type);
  return type;
}

std::optional<bool> KeywordRules::Incremental(std::int32_t system) {
  const std::optional<std::int32_t> type = LoggedCommandType("atmpLcGetAbsInc");
  if (!type) return std::nullopt;
  // Other command types count as not incremental, and NC item 11 is not asked for them.
  if (!IsCommandTypeWithAddresses(*type)) return false;
  std::int32_t item = 0;
  if (nc_.NcInfo(system, 11, &item) != 0) return std::nullopt;
  return item == 1;
}

Replacement KeywordRules::AxisName(int which, std::int32_t system) {
  const Failure no_address = which == 1 ? Failure::kAxis1Address : Failure::kAxis2Address;
  const AxisRef& axis = *axes_[which - 1];
  if (!axis.named) return Failed(no_address);
  const std::optional<bool> incremental = Incremental(system);
  if (!incremental) return Failed();
  NcText raw{};
  // Item 108 is asked even when the NC is not incremental, so an error or an unusable text here
  // fails the keyword in both cases.
  if (nc_.ServoInfo(system, axis.axis, 108, raw) != 0) return Failed();
  std::optional<std::string> address = Usable(raw);
  if (!address) return Failed();
  if (*incremental && !address->empty()) return Text(*address);
  // Falls back to item 107 when the NC is not incremental or the axis has no incremental address.
  // If this is empty too, the failure names the axis, unlike the plain failure for an NC error.
  if (nc_.ServoInfo(system, axis.axis, 107, raw) != 0 || !(address = Usable(raw))) return Failed();
  if (address->empty()) return Failed(no_address);
  return Text(*address);
}

std::optional<int> KeywordRules::PlaneFlag(int which, std::int32_t system) {
  const AxisRef& axis = *axes_[which - 1];
  if (!axis.named) return 0;
  std::int32_t s = 0, a = 0;
  NcText address{};
  // The address is read under the system and axis that the name resolves to, while the basic axes
  // below are those of the system passed in.
  if (nc_.SysAxOfName(axis.name.c_str(), &s, &a) != 0 || nc_.ServoInfo(s, a, 107, address) != 0) return std::nullopt;
  const std::string_view own(address, strnlen(address, sizeof address));
  constexpr std::int32_t kBasicAxes[] = {1026, 1027, 1028};
  for (int i = 0; i < 3; ++i) {
    NcText basic{};
    if (nc_.NcParamText(system, kBasicAxes[i], basic) != 0) return std::nullopt;
    // With address "Y" and basic axes "X", "Y", "Z" the match is at i = 1 and gives 2. One bit per
    // axis lets PlaneCode combine two flags with "|".
    if (own == std::string_view(basic, strnlen(basic, sizeof basic))) return 1 << i;
  }
  return 0;
}

Replacement KeywordRules::PlaneCode(KeywordRule rule, int which, std::int32_t system) {
  if (rule == KeywordRule::kAxisPlaneGcode) {
    const std::optional<int> flag = PlaneFlag(which, system);
    if (!flag) return Failed();
    // A single axis selects the plane that it does not lie in: the first basic axis gives G19, the
    // plane of the other two.
    if (*flag == 1) return Text("G19");
    if (*flag == 2) return Text("G18");
    if (*flag == 4) return Text("G17");
    return Failed(Failure::kPlane);
  }
  const std::optional<int> first = PlaneFlag(1, system), second = PlaneFlag(2, system);
  if (!first || !second) return Failed();
  const bool gcode = rule == KeywordRule::kPlaneGcode;
  // First and second axis give 1 | 2 = 3 and so G17, in either order. The same axis twice, or one
  // that is no basic axis, leaves at most one bit and falls to the default.
  switch (*first | *second) {
    case 3: return Text(gcode ? "G17" : "I");
    case 5: return Text(gcode ? "G18" : "K");
    case 6: return Text(gcode ? "G19" : "J");
    default: return Failed(Failure::kPlane);
  }
}

Replacement KeywordRules::TapGcode(int which, std::int32_t system) {
  const std::optional<int> flag = PlaneFlag(which, system);
  const std::optional<std::int32_t> type = LoggedCommandType("atmpLcRepAxisTapGcode");
  const std::optional<std::string> direction = params_.Value(16);
  if (!flag || !type || !direction) return Failed();
  const bool reverse = LeadingInteger(*direction) == 1;
  // These types take the same codes for every axis, so a flag of 0 does no harm; a flag the NC
  // could not tell has failed already.
  if (*type == 1 || *type == 2) return Text(reverse ? "G74" : "G84");
  const bool modal = *type >= 3 && *type <= 8;
  if (!modal && *type != 11) return Failed(Failure::kCommandType);
  // Type 5 with flag 1 and PI16 "1" gives G88.1. Type 11 gives plain G88 for the same input; its
  // reversal is the minus sign that SpindleTapNumber writes.
  if (*flag == 1) return Text(modal && reverse ? "G88.1" : "G88");
  if (*flag == 2 || *flag == 4) return Text(modal && reverse ? "G84.1" : "G84");
  return Failed(Failure::kPlane);
}

Replacement KeywordRules::SpindleScode(int which) {
  const std::optional<std::string> name = params_.Value(which == 1 ? 5 : 6);
  if (!name || name->size() > kMaxSpindleName || !name->starts_with('S')) return Failed();
  std::int32_t single = 0;
  if (nc_.SpindleInfo(1, 0, &single) != 0) return Failed();
  return Text(single == 1 ? "S" : *name + "=");
}

Replacement KeywordRules::SpindleTapNumber(int which) {
  const std::optional<std::string> name = params_.Value(which == 1 ? 5 : 6);
  // Two characters are the minimum because the second one is written behind the D: "S2" gives
  // "D2", or "D-2" for a reversed tap on type 11.
  if (!name || name->size() < 2 || !name->starts_with('S')) return Failed();
  std::int32_t single = 0;
  if (nc_.SpindleInfo(1, 0, &single) != 0) return Failed();
  if (single == 1) return Text("");
  std::int32_t type = 0;
  if (nc_.CommandType(&type) != 0) return Failed();
  const bool reverse = type == 11 && LeadingInteger(params_.Value(16).value_or("")) == 1;
  return Text(std::string(reverse ? "D-" : "D") + (*name)[1]);
}

Replacement KeywordRules::NcGcode(KeywordRule rule, std::int32_t system) {
  NcText raw{};
  std::int32_t rc = 0;
  if (rule == KeywordRule::kSyncGcode) {
    rc = nc_.Gcode(system, axes_[0]->axis, raw);
  } else {
    rc = nc_.AdjustGcode(LeadingInteger(params_.Value(8).value_or("")), raw);
  }
  // Checked before the general error, since this code has a failure of its own that the caller can
  // tell apart.
  if (rc == kNcCommandTypeUnsupported) return Failed(Failure::kCommandType);
  const std::optional<std::string> text = Usable(raw);
  if (rc != 0 || !text) return Failed();
  return Text(*text);
}

Replacement KeywordRules::Ncode(std::string_view name, std::int32_t block_base) {
  const std::size_t plus = name.find('+');
  bool saturated = false;
  const std::int64_t offset = plus == std::string_view::npos ? 0 : LeadingInteger(name.substr(plus + 1), &saturated);
  // The sum is taken in 64 bits so that it cannot overflow before the range check. "NCODE+10" with
  // a base of 100 gives N110; without a "+" the base itself is used.
  const std::int64_t number = static_cast<std::int64_t>(block_base) + offset;
  // An offset beyond 32 bits is no block number: it would wrap into one.
  if (saturated || number > std::numeric_limits<std::int32_t>::max() ||
      number < std::numeric_limits<std::int32_t>::min())
    return Failed();
  return Text("N" + std::to_string(number));
}

Replacement KeywordRules::Selection(KeywordRule rule) {
  const int n = rule == KeywordRule::kFeedGcode ? 7 : (rule == KeywordRule::kTapCw || rule == KeywordRule::kTapCcw) ? 16 : 21;
  const std::optional<std::string> value = params_.Value(n);
  // Only the first character counts, and anything but 0 or 1 is refused, not taken as a default.
  if (!value || (!value->starts_with('0') && !value->starts_with('1'))) return Failed();
  const bool one = value->starts_with('1');
  switch (rule) {
    case KeywordRule::kFeedGcode: return Text(one ? "G01" : "G00");
    case KeywordRule::kDirectionGcode: return Text(one ? "G03" : "G02");
    case KeywordRule::kDirectionValue: return Text(one ? "4" : "3");
    // The two tap keywords are opposites: for a given PI16 exactly one of them writes the minus
    // sign and the other writes nothing.
    case KeywordRule::kTapCw: return Text(one ? "-" : "");
    default: return Text(one ? "" : "-");
  }
}

}  // namespace tunemp
