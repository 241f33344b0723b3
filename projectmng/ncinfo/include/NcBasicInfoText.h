#pragma once
// The NC basic information window's text and layout without widgets: the
// text is a pure function of the project's NC record, the full display
// names of its axes and whether it was made from a tuning-engine result
// file; the layout a pure function of the parent's client rectangle.

#include "NcSysRecords.h"

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

namespace ncbasicinfo {

// The header of an NC reached through the PLC route: string 17847 with the
// machine text of a device name "KVOSEC:/R../N../P../M<machine>/I<address>";
// empty for another device name or a null record.
QString BuildYQ40UsbNcInfo(const _stNcSysInfo* info);

// The header (17831 for a result-file project, the PLC-route header for
// device type 1, else 17731), the axis heading 17732, then one line 17733
// per axis: of each part system the axes its list and its count both hold
// whose display name (fullAxisNames[system][axis]) is not empty, then the
// PLC axes and the spindles under their own names. Lines end in "\n".
QString BuildNcBasicInfoText(const _stNcSysInfo& info, const QList<QStringList>& fullAxisNames, bool atsImport);

// Where the window and its controls go in the parent's client rectangle:
// the text 20 pixels inside the left, top and right edges down to 40 above
// the bottom, the copy button 110 x 25 at the left 5 pixels below it.
struct Layout {
  QRect dialog;
  QRect edit;
  QRect copy;
};
Layout LayoutInClient(const QRect& client);

}  // namespace ncbasicinfo
