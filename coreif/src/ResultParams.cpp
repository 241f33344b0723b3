// The result parameters of a data node: the rows of its parameter kind
// from the key table, their values read from the NC in batches of at most
// twelve (so that input and answer fit the engine's 256-byte texts), and
// the readers of each node type that choose the axes or spindles.
#include <QString>

#include <algorithm>
#include <cstring>
#include <functional>

#include "AdjustParamKey.h"
#include "AdjustParamKeyTable.h"
#include "CoreText.h"
#include "KYR2ViewOneTimeAdjustData.h"
#include "MainFrameMessages.h"
#include "TextValueUtils.h"
#include "coreif/EngineCall.h"
#include "coreif/KYR2ViewCoreIF.h"
#include "platform/message_router.h"

using Rows = QList<_stParamEvaluationInfo>;

namespace {

// BuildParams and GetNCParams both cut their batches with this number.
constexpr int kRowsPerCall = 12;

// Copies the table row's description without a value; GetNCParams fills in ParamValue later.
_stParamEvaluationInfo RowOf(const _stAdjustParamKey& key) {
  _stParamEvaluationInfo row;
  row.ParamName = key.Key().toString();
  row.ParamNo = key.iParamNo;
  row.AddrType = key.iAddrType;
  row.BitMask = key.iBitMask;
  row.BitShift = key.iBitShift;
  row.Radix = key.iRadix;
  row.BitCount = key.iBitCount;
  row.Select = key.iSelect;
  return row;
}

// The part-system mask of the main window; 0 without one.
std::int32_t SystemMask() {
  // The window writes the mask through the address in the message, so mask is read only after the
  // call has returned.
  std::int32_t mask = 0;
  platform::SendToMainWindow(WM_GET_SYSTEM_MASK, reinterpret_cast<std::uintptr_t>(&mask));
  return mask;
}

// The cast is unchecked, so the object must be of the type that belongs to the node type. The
// switch in GetAdjustedParams makes that pairing.
template <typename Object>
Object* As(void* object) {
  return static_cast<Object*>(object);
}

// The low and the high half of an arbitrary-path node's axis word.
int LowAxis(int word) { return word & 0xFFFF; }
// Masking after the shift drops the sign bits that a negative word would bring down. The word
// 0x00030002 has low axis 2 and high axis 3.
int HighAxis(int word) { return (word >> 16) & 0xFFFF; }

// For these path kinds the first axis word holds two axes, one in each half, and both have to be
// read.
bool IsDiagonal(const QString& pathKind) {
  return pathKind.contains(QStringLiteral("XY45")) || pathKind.contains(QStringLiteral("XY135"));
}

}  // namespace

// The batch of rows [pos, min(pos + 12, to)) as a read input; false when a
// row has no address or the input would not fit.
static bool BatchInput(int sys, int axis, int spindle, int selectSys, const Rows& rows, int pos, int end,
                       coreif::WordInput& input) {
  // The value -1 means the window has not been asked yet, so a batch without a type 3 row sends it
  // no message. A mask with all bits set also equals -1 and is merely asked for again.
  std::int32_t mask = -1;
  for (int i = pos; i < end; ++i) {
    const _stParamEvaluationInfo& row = rows[i];
    std::string address;
    // The address is chosen row by row, so one batch may mix axis, spindle and system parameters.
    // Callers pass -1 for a number they do not have, and a row that needs it then fails the whole
    // batch.
    switch (row.AddrType) {
      case 0:
        if (sys <= 0 || axis <= 0) return false;
        address = "/S" + std::to_string(sys) + "/A" + std::to_string(axis);
        break;
      case 1:
        if (spindle <= 0) return false;
        address = "/A" + std::to_string(spindle);
        break;
      case 2:
        if (axis <= 0) return false;
        address = "/P/A" + std::to_string(axis);
        break;
      case 3: {
        if (sys <= 0) return false;
        if (mask == -1) mask = SystemMask();
        // System n is bit n - 1 of the mask, so system 3 is selected when bit 2 is set. With sys
        // above 0 and at most 32 the shift stays within 0 to 31, where it is defined for a 32-bit
        // value.
        const bool selected = sys <= 32 && (static_cast<std::uint32_t>(mask) >> (sys - 1) & 1u) != 0;
        // A system in the mask is addressed by the selected system number instead of its own.
        const int shown = selected ? selectSys : sys;
        if (shown <= 0) return false;
        address = "/S" + std::to_string(shown);
        break;
      }
      // Any other address type is sent as the bare parameter number.
      default: break;
    }
    input.Text(std::to_string(row.ParamNo) + address);
  }
  return !input.refused() && input.text().size() < coreif::kWordTextSize;
}

// Collects the parameter rows of a kind from the key table. Rows are added to the caller's list,
// which should be empty, as the insertion below counts from index 0. Only kind -1 returns 0; a
// kind without rows returns 1 and adds nothing, which the readers then refuse as an empty list.
int CKYR2ViewCoreIF::GetParamsInfo(int kind, Rows& rows) {
  if (kind == -1) return 0;
  QString first = m_strTestName1, second = m_strTestName2;
  QString block;
  int marker = -1;
  qsizetype firstRows = 0;
  const bool firstAxisFirst = kind == 0 || kind == 10;
  for (const _stAdjustParamKey& key : AdjustParamKeyTable) {
    if (key.iParamType == -1) break;
    // The axis block and the label marker apply to the rows that follow them, so both are updated
    // before the filters can skip the row that carries them.
    if (key.Key() == u"AxisName1" || key.Key() == u"AxisName2") block = key.Key().toString();
    if (key.iLabelID == kFirstAxisLabel || key.iLabelID == kSecondAxisLabel) marker = key.iLabelID;
    if (key.iParamType != kind || key.iRowKind != 1 || key.iParamNo == -1) continue;
    // The last filter depends on the NC type, the two test names and the latest marker, so the
    // same kind can give different rows for different nodes.
    if (!IsParamKeyRowApplicable(key, m_strNCType, GetParamRowFlag(first, second, marker))) continue;
    // For kinds 0 and 10 the rows of the first axis are moved to the front, keeping their table
    // order. Table rows B1, A1, A2, with the A rows in the AxisName1 block, become A1, A2, B1. A
    // reader that splits the rows in halves, such as GetMeasureCircleParams, depends on this.
    if (firstAxisFirst && block == u"AxisName1") rows.insert(firstRows++, RowOf(key));
    else rows.append(RowOf(key));
  }
  return 1;
}

// Writes the next batch as text into out and moves pos behind it, so a caller can repeat the call
// until pos reaches to. On a return of 0 neither out nor pos has changed.
int CKYR2ViewCoreIF::BuildParams(int sys, int axis, int spindle, const Rows& rows, char* out, int& pos, int to) {
  const int count = static_cast<int>(rows.size());
  if (rows.isEmpty() || out == nullptr || pos < 0 || pos >= count || to <= pos || to > count) return 0;
  // With pos 12 and to 30 the batch ends at 24, and the next one at 30.
  const int end = std::min({pos + kRowsPerCall, to, count});
  coreif::WordInput input;
  if (!BatchInput(sys, axis, spindle, m_nSelectSysNo, rows, pos, end, input)) return 0;
  // Only the bytes of the text are copied, without a closing zero. The caller must provide
  // kWordTextSize bytes, filled with zeros if the result is to be used as a C string.
  std::memcpy(out, input.text().data(), input.text().size());
  pos = end;
  return 1;
}

// Reads the values of the rows from up to but not including to, and stores them in place. The rows
// are changed only at the very end, so an error leaves their old values.
std::uint32_t CKYR2ViewCoreIF::GetNCParams(int sys, int axis, int spindle, Rows& rows, int from, int to) {
  const int count = static_cast<int>(rows.size());
  // An empty range with to equal to from passes and reads nothing, as long as from is a valid row.
  // A from equal to the row count is refused.
  if (rows.isEmpty() || from < 0 || from >= count || to < from || to < 0 || to > count) return kCoreBadArgument;
  std::vector<std::string> values;
  for (int pos = from; pos < to;) {
    const int end = std::min(pos + kRowsPerCall, to);
    coreif::WordInput input;
    if (!BatchInput(sys, axis, spindle, m_nSelectSysNo, rows, pos, end, input)) return kCoreBadAnswer;
    const coreif::WordResult r =
        coreif::CallDeviceWord(m_hDevice, "GET_NC_PARAMS", &input, coreif::LogForm::kDeviceResultRead);
    std::vector<std::string> batch;
    if (ParseVariable(r.output.c_str(), batch, "&", 1, nullptr) == 1)
      values.insert(values.end(), batch.begin(), batch.end());
    pos = end;
  }
  // The answer's values stand for the rows by position: all or none.
  if (values.size() != static_cast<std::size_t>(to - from)) return kCoreBadAnswer;
  // The values count from 0 while the rows start at from, hence the subtraction.
  for (int i = from; i < to; ++i) rows[i].ParamValue = coreif::Wide(values[i - from]);
  return 0;
}

// Runs the whole read for a node: select the rows of its kind, let the reader for its type fill
// them, store them in the node, then add the common parameters.
std::uint32_t CKYR2ViewCoreIF::GetAdjustedParams(CKYR2ViewOneTimeAdjustData* node, int syncAxis1, int syncAxis2) {
  if (node == nullptr) return kCoreBadArgument;
  const int kind = node->GetParamType();
  void* object = node->GetAdjustDataObject();
  const int type = node->GetNodeType();
  // GetParamsInfo takes the test names from these members, so they must be set before it is
  // called.
  m_strTestName1 = node->GetTestName(1);
  m_strTestName2 = node->GetTestName(2);
  Rows rows;
  if (GetParamsInfo(kind, rows) == 0) return kCoreBadAnswer;
  std::uint32_t code = 0;
  // The node type decides how the untyped object is cast, so a new type needs a reader that casts
  // to the matching struct. The second synchronous axis is passed on only for type 102.
  switch (type) {
    case 101: code = GetMeasureCircleParams(object, rows); break;
    case 102: code = GetLM3AdjustedParams(object, rows, syncAxis1, syncAxis2); break;
    case 103: code = GetFRSParams(object, rows, syncAxis1); break;
    case 104: code = GetVGNParams(object, rows, syncAxis1); break;
    case 106: code = GetForthSpeedParams(object, rows); break;
    case 107: code = GetAllTParams(object, rows); break;
    case 108: code = GetMeasureSPPosParams(object, rows); break;
    case 109: code = GetMeasureSPSpeedParams(object, rows); break;
    case 110: code = GetMainCAxisParams(object, rows); break;
    case 111: code = GetSPAxisSynParams(object, rows); break;
    case 112: code = GetMeasurePLCParams(object, rows); break;
    case 113: code = GetG01Params(object, rows); break;
    case 117: code = GetMeasureTabParams(object, rows); break;
    case 118: code = GetArbitraryPrgParams(object, rows); break;
    // Types without a reader count as success, but neither their rows nor the common parameters
    // are stored.
    default: return 0;
  }
  if (code != 0) return code;
  // Rows are stored only after a complete read. The common parameters are read whatever
  // SetParamInfo returned, and a failure there does not take the stored rows back. Its code is
  // replaced by kCoreBadAnswer.
  const int stored = node->SetParamInfo(rows);
  const std::uint32_t common = GetCommonParams(node);
  return stored != 0 && common == 0 ? 0 : kCoreBadAnswer;
}

std::uint32_t CKYR2ViewCoreIF::GetMeasureCircleParams(void* object, Rows& rows) {
  if (object == nullptr || rows.isEmpty()) return kCoreBadArgument;
  const _stMeaDouAxisComInfo& h = As<_stMeasureCircleData>(object)->Header;
  // The first half of the rows belongs to the first axis and the second half to the other: 20 rows
  // are read as 0 to 9 and 10 to 19. This needs the row order that GetParamsInfo sets up.
  const int half = static_cast<int>(rows.size()) / 2;
  if (const std::uint32_t code = GetNCParams(h.SystemNo1, h.AxisNo1, -1, rows, 0, half); code != 0) return code;
  return GetNCParams(h.SystemNo2, h.AxisNo2, -1, rows, half, static_cast<int>(rows.size()));
}

// The velocity-loop rows of one axis and, for a synchronised pair, those of
// its partner joined with "@@".
static std::uint32_t ReadWithPartner(int sys, int axis, Rows& rows, int syncAxis,
                                     const std::function<std::uint32_t(int, int, Rows&)>& read,
                                     const std::function<int(Rows&)>& partnerRows,
                                     const std::function<int(Rows&, const Rows&)>& join) {
  // The axis itself is read first, and a syncAxis of -1 ends the work there with its code.
  if (const std::uint32_t code = read(sys, axis, rows); code != 0 || syncAxis == -1) return code;
  Rows partner;
  partnerRows(partner);
  // The partner's rows come from a fresh pass through the key table. Too few of them would leave
  // rows without a counterpart, so the pair is refused before the partner is read.
  if (partner.size() < rows.size()) return kCoreBadArgument;
  if (const std::uint32_t code = read(sys, syncAxis, partner); code != 0) return code;
  // The result of the join is handed on as the code, so GetAdjustedParams takes anything but 0 as
  // a failure.
  return static_cast<std::uint32_t>(join(rows, partner));
}

// Reads the node's axis and, if syncAxis is given, its partner in the same system. The partner's
// rows are those of kind 1.
std::uint32_t CKYR2ViewCoreIF::GetFRSParams(void* object, Rows& rows, int syncAxis) {
  if (object == nullptr || rows.isEmpty()) return kCoreBadArgument;
  const auto* o = As<_stFreRespondData>(object);
  return ReadWithPartner(
      o->SystemNo1, o->AxisNo1, rows, syncAxis,
      [this](int s, int a, Rows& r) { return GetNCParams(s, a, -1, r, 0, static_cast<int>(r.size())); },
      [this](Rows& r) { return GetParamsInfo(1, r); },
      [](Rows& r, const Rows& p) { return BuildSynAxisInfo(r, p); });
}

std::uint32_t CKYR2ViewCoreIF::GetVGNParams(void* object, Rows& rows, int syncAxis) {
  if (object == nullptr || rows.isEmpty()) return kCoreBadArgument;
  const auto* o = As<_stVGNAxisInfo>(object);
  return ReadWithPartner(
      o->SystemNo1, o->AxisNo1, rows, syncAxis,
      [this](int s, int a, Rows& r) { return GetNCParams(s, a, -1, r, 0, static_cast<int>(r.size())); },
      [this](Rows& r) { return GetParamsInfo(1, r); },
      [](Rows& r, const Rows& p) { return BuildSynAxisInfo(r, p); });
}

// With no spindle number passed, a row of address type 1 would fail this read. The same holds for
// the three single-axis readers that follow.
std::uint32_t CKYR2ViewCoreIF::GetAllTParams(void* object, Rows& rows) {
  if (object == nullptr || rows.isEmpty()) return kCoreBadArgument;
  const auto* o = As<_stALLTAxisInfo>(object);
  return GetNCParams(o->SystemNo1, o->AxisNo1, -1, rows, 0, static_cast<int>(rows.size()));
}

std::uint32_t CKYR2ViewCoreIF::GetForthSpeedParams(void* object, Rows& rows) {
  if (object == nullptr || rows.isEmpty()) return kCoreBadArgument;
  const auto* o = As<_stForthSpeedData>(object);
  return GetNCParams(o->SystemNo1, o->AxisNo1, -1, rows, 0, static_cast<int>(rows.size()));
}

std::uint32_t CKYR2ViewCoreIF::GetG01Params(void* object, Rows& rows) {
  if (object == nullptr || rows.isEmpty()) return kCoreBadArgument;
  const auto* o = As<_stCuttingG01Info>(object);
  return GetNCParams(o->SystemNo1, o->AxisNo1, -1, rows, 0, static_cast<int>(rows.size()));
}

std::uint32_t CKYR2ViewCoreIF::GetMeasurePLCParams(void* object, Rows& rows) {
  if (object == nullptr || rows.isEmpty()) return kCoreBadArgument;
  const auto* o = As<_stPLCAxisData>(object);
  return GetNCParams(o->SystemNo1, o->AxisNo1, -1, rows, 0, static_cast<int>(rows.size()));
}

std::uint32_t CKYR2ViewCoreIF::GetMeasureSPPosParams(void* object, Rows& rows) {
  if (object == nullptr || rows.isEmpty()) return kCoreBadArgument;
  // The spindle comes from the display name, so "S2" asks with the address "/A2". A name that
  // gives 0 or -1 makes the type 1 rows fail with kCoreBadAnswer.
  const int spindle = ParseSPAxisNo(As<_stSPMeasurePosData>(object)->SPAxisName);
  return GetNCParams(-1, -1, spindle, rows, 0, static_cast<int>(rows.size()));
}

std::uint32_t CKYR2ViewCoreIF::GetMeasureSPSpeedParams(void* object, Rows& rows) {
  if (object == nullptr || rows.isEmpty()) return kCoreBadArgument;
  const int spindle = ParseSPAxisNo(As<_stSPMeasureSpeedData>(object)->SPAxisName);
  return GetNCParams(-1, -1, spindle, rows, 0, static_cast<int>(rows.size()));
}

std::uint32_t CKYR2ViewCoreIF::GetMainCAxisParams(void* object, Rows& rows) {
  if (object == nullptr || rows.isEmpty()) return kCoreBadArgument;
  const auto* o = As<_stSPAxisCAxisData>(object);
  // The two extra fields serve as system and axis number of the C axis. Together with the spindle
  // number, one read can cover rows of both kinds.
  return GetNCParams(o->CAxisExtra1, o->CAxisExtra2, ParseSPAxisNo(o->SPAxisName), rows, 0,
                     static_cast<int>(rows.size()));
}

std::uint32_t CKYR2ViewCoreIF::GetMeasureTabParams(void* object, Rows& rows) {
  if (object == nullptr || rows.isEmpty()) return kCoreBadArgument;
  const auto* o = As<_stMeasureTapData>(object);
  // The spindle number is parsed from the second axis name, while system and axis are those of the
  // first.
  return GetNCParams(o->SystemNo1, o->AxisNo1, ParseSPAxisNo(o->AxisName2), rows, 0, static_cast<int>(rows.size()));
}

std::uint32_t CKYR2ViewCoreIF::GetSPAxisSynParams(void* object, Rows& rows) {
  if (object == nullptr || rows.isEmpty()) return kCoreBadArgument;
  const _stMeaDouAxisComInfo& h = As<_stSPAxisSynInfo>(object)->Header;
  // The first axis' rows end with the first row numbered 13049 or 2215. Found at index 4, it gives
  // split 5, so rows 0 to 4 go to the first axis and the rest to the second. If neither is found,
  // split stays 0, the first read does nothing and the second axis gets all rows.
  int split = 0;
  for (qsizetype i = 0; i < rows.size(); ++i) {
    if (rows[i].ParamNo == 13049 || rows[i].ParamNo == 2215) {
      split = static_cast<int>(i) + 1;
      break;
    }
  }
  // The axis number is passed as axis and as spindle, so rows of address type 0 and type 1 both
  // find their number.
  if (const std::uint32_t code = GetNCParams(h.SystemNo1, h.AxisNo1, h.AxisNo1, rows, 0, split); code != 0)
    return code;
  // GetNCParams would refuse a start equal to the row count, so the case without rows for the
  // second axis ends here as a success.
  if (split >= rows.size()) return 0;
  return GetNCParams(h.SystemNo2, h.AxisNo2, h.AxisNo2, rows, split, static_cast<int>(rows.size()));
}

std::uint32_t CKYR2ViewCoreIF::GetArbitraryPrgParams(void* object, Rows& rows) {
  if (object == nullptr || rows.isEmpty()) return kCoreBadArgument;
  // Here the key names tell which axis a row belongs to. In the other layout below, the position
  // does: the last two rows are the second axis', all before them the first's.
  if (rows[0].Select == 1) return GetZK5ArbitraryPrgParams(object, rows);
  const _stMeaDouAxisComInfo& h = As<_stOptionOrgData>(object)->Header;
  const int n = static_cast<int>(rows.size());
  if (n < 2) return kCoreBadArgument;
  if (n > 2) {
    if (const std::uint32_t code = GetNCParams(h.SystemNo1, LowAxis(h.AxisNo1), -1, rows, 0, n - 2); code != 0)
      return code;
  }
  // On a diagonal path the two rows before the last two also need the value of the partner axis,
  // the high half of the word. With six rows, 0 to 3 are read for the low axis, 2 and 3 again for
  // the high one, and 4 and 5 for the second axis.
  if (IsDiagonal(h.AxisName1) && n >= 4) {
    // The partner is read into copies, because reading into the rows would overwrite the values
    // just fetched for the low axis.
    Rows partner{rows[n - 4], rows[n - 3]};
    if (const std::uint32_t code = GetNCParams(h.SystemNo1, HighAxis(h.AxisNo1), -1, partner, 0, 2); code != 0)
      return code;
    rows[n - 4].ParamValue += QStringLiteral("@@") + partner[0].ParamValue;
    rows[n - 3].ParamValue += QStringLiteral("@@") + partner[1].ParamValue;
  }
  return GetNCParams(h.SystemNo2, h.AxisNo2, -1, rows, n - 2, n);
}

// Reads row by row, since rows of different axes may alternate. That costs one call per row, and
// two for a first-axis row on a diagonal path. An error leaves the earlier rows filled.
std::uint32_t CKYR2ViewCoreIF::GetZK5ArbitraryPrgParams(void* object, Rows& rows) {
  if (object == nullptr || rows.isEmpty()) return kCoreBadArgument;
  const _stMeaDouAxisComInfo& h = As<_stOptionOrgData>(object)->Header;
  for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
    std::uint32_t code = 0;
    switch (GetParamsType(rows[i].ParamName)) {
      case 1:
        code = GetNCParams(h.SystemNo1, LowAxis(h.AxisNo1), -1, rows, i, i + 1);
        if (code == 0 && IsDiagonal(h.AxisName1)) {
          Rows partner{rows[i]};
          code = GetNCParams(h.SystemNo1, HighAxis(h.AxisNo1), -1, partner, 0, 1);
          if (code == 0) rows[i].ParamValue += QStringLiteral("@@") + partner[0].ParamValue;
        }
        break;
      case 2: code = GetNCParams(h.SystemNo2, h.AxisNo2, -1, rows, i, i + 1); break;
      // Rows named for neither axis are read from the low axis alone, without a partner value even
      // on a diagonal path.
      default: code = GetNCParams(h.SystemNo1, LowAxis(h.AxisNo1), -1, rows, i, i + 1); break;
    }
    if (code != 0) return code;
  }
  return 0;
}

// Finds the spindle number in an axis name: "S2" and "$1-S2" both give 2. The result is -1 for a
// text without a capital S, and 0 when no digit follows it.
int CKYR2ViewCoreIF::ParseSPAxisNo(const QString& axisText) {
  if (axisText.isEmpty()) return -1;
  QString text = axisText;
  if (text.contains(u'$')) {
    // Everything up to the last hyphen is the system part of a display name and is cut off.
    const qsizetype hyphen = text.lastIndexOf(u'-');
    if (hyphen >= 0) text = text.mid(hyphen + 1);
  }
  const qsizetype s = text.indexOf(u'S');
  if (s < 0) return -1;
  if (s + 1 >= text.size()) return 0;
  // Just one character is read after the S, so the result lies between 0 and 9.
  const QChar digit = text[s + 1];
  return digit >= u'0' && digit <= u'9' ? digit.unicode() - u'0' : 0;
}

// Returns 1 for the first-axis keys, 2 for the second-axis keys and 3 for the rest. The whole key
// must match, including its case.
int CKYR2ViewCoreIF::GetParamsType(const QString& key) {
  static const char16_t* const kFirst[] = {u"#2659FIR", u"#2631FIR", u"#2632FIR", u"#2633FIR"};
  static const char16_t* const kSecond[] = {u"#2659SEC", u"#2631SEC", u"#2632SEC", u"#2633SEC"};
  for (const char16_t* k : kFirst)
    if (key == QStringView(k)) return 1;
  for (const char16_t* k : kSecond)
    if (key == QStringView(k)) return 2;
  return 3;
}

// Removes rows between from and pos by address type: type 1 when mode is positive, type 0 when it
// is -1, and none for other modes. Each removal lowers pos, so it still marks the end of the
// range: with pos 5 and two rows removed, it ends at 3.
void CKYR2ViewCoreIF::DeleteSPSynParams(int mode, Rows& rows, int from, int& pos) {
  if (from < 0 || pos < 0 || pos < from || pos > rows.size()) return;
  // Going backwards means a removal shifts only rows already visited, so none is skipped.
  for (int i = pos - 1; i >= from; --i) {
    const int kind = rows[i].AddrType;
    if ((mode > 0 && kind == 1) || (mode == -1 && kind == 0)) {
      rows.removeAt(i);
      --pos;
    }
  }
}
