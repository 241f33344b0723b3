/*
 * Turns an axis list from the command line into an NC record with made-up but fixed device data.
 * ParseAxisCounts checks the text and gives nothing on the first bad item; MakeNcLayout takes the
 * checked counts and fills the part systems, spindles and PLC axes, keeping each number equal to
 * the length of its list.
 */
#include "nc_layout.h"

#include <QStringList>

namespace projtool {

namespace {

constexpr int kMaxSystems = 16;
constexpr int kMaxAxes = 64;

_stAxisBasicInfo Axis(const QString& name, int axisType, int mainType) {
  _stAxisBasicInfo axis;
  axis.szAxisName = name;
  axis.ExpressAxis = name;
  axis.szDriver = QStringLiteral("KVD-20A");
  axis.szDriverSWVer = QStringLiteral("A1");
  axis.szMotor = QStringLiteral("KVM-104");
  axis.szCoder = QStringLiteral("KVE-18");
  axis.iAxisType = axisType;
  axis.iAxisMainType = mainType;
  return axis;
}

}  // namespace

std::optional<std::vector<int>> ParseAxisCounts(const QString& text) {
  const QStringList items = text.split(u',');
  // Splitting an empty text still gives one empty item, which toInt refuses below.
  if (items.isEmpty() || items.size() > kMaxSystems) return std::nullopt;
  std::vector<int> counts;
  for (const QString& item : items) {
    bool ok = false;
    const int count = item.toInt(&ok);
    if (!ok || count < 0 || count > kMaxAxes) return std::nullopt;
    counts.push_back(count);
  }
  return counts;
}

std::unique_ptr<_stNcSysInfo> MakeNcLayout(const std::vector<int>& counts, int spindles, int plcAxes) {
  static const QString kNames = QStringLiteral("XYZABCUVW");
  auto info = std::make_unique<_stNcSysInfo>();
  info->NCIP = QStringLiteral("127.0.0.1");
  info->NCType = QStringLiteral("ZK50V");
  info->NCVer = QStringLiteral("ZK5-0150K000-D0");
  info->DeviceName = QStringLiteral("M01");
  info->DeviceType = 0;  // reached directly over Ethernet, as a connected project
  info->NCSysNum = static_cast<int>(counts.size());
  for (int count : counts) {
    info->NCAxisNum.append(static_cast<std::uint32_t>(count));
    AxisBasicInfoList axes;
    // The names repeat after nine: axis index 9 gives 9 % 9 = 0, so X again.
    for (int a = 0; a < count; ++a) axes.append(Axis(kNames.at(a % kNames.size()), 0, 12));
    info->SysAxisLists.append(axes);
  }
  info->MainAxisNum = spindles;
  // Counted from 1, so two spindles are S1 and S2.
  for (int i = 1; i <= spindles; ++i) info->MainAxisList.append(Axis(QStringLiteral("S%1").arg(i), 1, 10));
  info->PLCAxisNum = plcAxes;
  for (int i = 1; i <= plcAxes; ++i) info->PLCAxisList.append(Axis(QStringLiteral("PLC%1").arg(i), 0, 13));
  return info;
}

}  // namespace projtool
