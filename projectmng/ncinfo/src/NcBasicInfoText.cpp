// The NC basic information window's text and layout.

#include "NcBasicInfoText.h"

#include "TextValueUtils.h"
#include "lang/language_resource.h"

#include <algorithm>

namespace ncbasicinfo {
namespace {

constexpr unsigned int kStringHeader = 17731;
constexpr unsigned int kStringAtsHeader = 17831;
constexpr unsigned int kStringRouteHeader = 17847;
constexpr unsigned int kStringAxisHeading = 17732;
constexpr unsigned int kStringAxisLine = 17733;

constexpr int kMargin = 20;
// Holds the gap of 5 and the button of 25, which leaves 10 pixels free under the button.
constexpr int kBottomRoom = 40;
constexpr int kButtonGap = 5;
constexpr int kButtonWidth = 110;
constexpr int kButtonHeight = 25;

QString Text(unsigned int id) { return QString::fromStdString(lang::LoadString(id)); }

QString AxisLine(const QString& name, const _stAxisBasicInfo& axis) {
  return FillFields(Text(kStringAxisLine), {name, axis.szDriver, axis.szDriverSWVer, axis.szMotor, axis.szCoder}) +
         u'\n';
}

// The first `count` entries of a list, never more than it holds.
qsizetype Bounded(qsizetype count, const AxisBasicInfoList& list) { return std::clamp<qsizetype>(count, 0, list.size()); }

}  // namespace

// Splits the device name at its slashes: "KVOSEC:/R1/N2/P3/M4/I5" gives the machine text "4". A
// name that has no M part still gets a header, with that field empty.
QString BuildYQ40UsbNcInfo(const _stNcSysInfo* info) {
  if (!info) return QString();
  const QStringList parts = info->DeviceName.split(u'/');
  if (parts.isEmpty() || !parts.front().startsWith(QLatin1String("KVOSEC"))) return QString();
  QString machine;
  for (qsizetype i = 1; i < parts.size(); ++i) {
    // A doubled or trailing slash gives an empty part, and front() may not be called on an empty
    // string.
    if (parts[i].isEmpty()) continue;
    if (parts[i].front() == u'M') machine = parts[i].mid(1);
  }
  return FillFields(Text(kStringRouteHeader), {info->NCType, info->NCVer, info->NCSN, info->NCIP, machine});
}

QString BuildNcBasicInfoText(const _stNcSysInfo& info, const QList<QStringList>& fullAxisNames, bool atsImport) {
  QString text;
  // Asked before the device type, so a result-file project gets its own header even with device
  // type 1. That header is filled without the NC version.
  if (atsImport) {
    text = FillFields(Text(kStringAtsHeader), {info.NCType, info.NCSN, info.NCIP});
  } else if (info.DeviceType == 1) {
    // Empty when the device name does not start with "KVOSEC"; the text then begins with the line
    // break before the axis heading.
    text = BuildYQ40UsbNcInfo(&info);
  } else {
    text = FillFields(Text(kStringHeader), {info.NCType, info.NCVer, info.NCSN, info.NCIP});
  }
  text += u'\n' + Text(kStringAxisHeading);
  const qsizetype systems = std::min<qsizetype>(info.NCSysNum, info.SysAxisLists.size());
  for (qsizetype s = 0; s < systems; ++s) {
    const AxisBasicInfoList& list = info.SysAxisLists[s];
    // A part system without an entry in NCAxisNum counts as having no axes, and one without names
    // has all its axes skipped below.
    const qsizetype count = s < info.NCAxisNum.size() ? static_cast<qsizetype>(info.NCAxisNum[s]) : 0;
    const QStringList names = s < fullAxisNames.size() ? fullAxisNames[s] : QStringList();
    for (qsizetype a = 0; a < Bounded(count, list); ++a) {
      const QString name = a < names.size() ? names[a] : QString();
      if (!name.isEmpty()) text += AxisLine(name, list[a]);
    }
  }
  // PLC axes and spindles carry their own names and are listed even when the name is empty, unlike
  // the axes of the part systems.
  for (qsizetype i = 0; i < Bounded(info.PLCAxisNum, info.PLCAxisList); ++i) {
    text += AxisLine(info.PLCAxisList[i].szAxisName, info.PLCAxisList[i]);
  }
  for (qsizetype i = 0; i < Bounded(info.MainAxisNum, info.MainAxisList); ++i) {
    text += AxisLine(info.MainAxisList[i].szAxisName, info.MainAxisList[i]);
  }
  return text;
}

// A client of 600 x 400 at (0, 0) gives an edit at (20, 20) of 560 x 340 and a button at (20,
// 365), which ends at 390.
Layout LayoutInClient(const QRect& client) {
  Layout layout;
  layout.dialog = client;
  const int left = client.left() + kMargin;
  const int top = client.top() + kMargin;
  // Taken from left plus width because QRect::right() is one pixel less than that; the same holds
  // for the bottom.
  const int right = client.left() + client.width() - kMargin;    // exclusive
  const int bottom = client.top() + client.height() - kBottomRoom;  // exclusive
  // A client smaller than the margins gives an edit of size 0, not a negative one.
  layout.edit = QRect(left, top, std::max(0, right - left), std::max(0, bottom - top));
  layout.copy = QRect(left, bottom + kButtonGap, kButtonWidth, kButtonHeight);
  return layout;
}

}  // namespace ncbasicinfo
