/*
 * Lists the checked channels as rows with a label, a reverse state and a rectangle, writes edited
 * states back to the channels' flags, and maps key codes to dialog actions. BuildRows and
 * WriteFlags must skip the same channels, because states are matched by position among the checked
 * channels and not by channel index. With only channels 0 and 2 checked, states[1] belongs to
 * flags[2].
 */
#include "graphdlg/CurveReverseModel.h"

#include "KYR2ViewOneTimeAdjustData.h"

QString CCurveReverseModel::ChannelLabel(int channel, const QString& text, bool imported) {
  QString label = imported ? QStringLiteral("  ") + text : QStringLiteral("  CH%1 %2").arg(channel + 1).arg(text);
  // Shown as it is, never taken as an accelerator.
  label.replace(u'&', QStringLiteral("&&"));
  return label;
}

QList<CurveReverseRow> CCurveReverseModel::BuildRows(CKYR2ViewOneTimeAdjustData& node, const QList<int>& flags,
                                                      int pageHeight) {
  QList<CurveReverseRow> rows;
  const int h = pageHeight;
  for (int i = 0; i < node.GetChannelSettingCount(); ++i) {
    const _stChannelSetting* channel = node.GetChannelSetting(i);
    if (!channel || channel->Check != 1) continue;
    const int k = static_cast<int>(rows.size());
    CurveReverseRow row;
    row.nChannel = i;
    const bool imported = node.GetSamplingType(i, &channel->SrcNodeMsg) == 2;
    row.strLabel = ChannelLabel(i, node.GetChannelDispStr(i, 1), imported);
    row.nState = i < flags.size() ? flags[i] : 0;
    // Multiplying before dividing keeps rounding loss from adding up down the page. The rectangle
    // is built from inclusive corners, hence the -1 on both.
    const int top = h * k / kRowsPerPage;
    row.rcRect = QRect(QPoint(0, top), QPoint(kRowWidth - 1, h / kRowsPerPage + top - 1));
    rows.append(row);
  }
  return rows;
}

bool CCurveReverseModel::WriteFlags(CKYR2ViewOneTimeAdjustData& node, const QList<int>& states, QList<int>& flags) {
  if (states.isEmpty()) return false;
  int next = 0;
  for (int i = 0; i < node.GetChannelSettingCount() && next < states.size(); ++i) {
    const _stChannelSetting* channel = node.GetChannelSetting(i);
    if (!channel || channel->Check != 1) continue;
    // next moves on even when flags is too short for this channel, so later states keep their
    // channels. A state other than 1 is stored as 0.
    const int state = states[next++];
    if (i < flags.size()) flags[i] = state == 1 ? 1 : 0;
  }
  return true;
}

ReverseKeyAction CCurveReverseModel::KeyAction(int key, bool okIsDefault) {
  switch (key) {
    case 0: return ReverseKeyAction::Tab;
    case 1: return ReverseKeyAction::FocusCancel;
    case 2: return okIsDefault ? ReverseKeyAction::Ok : ReverseKeyAction::Cancel;
    case 3: return ReverseKeyAction::Cancel;
    default: return ReverseKeyAction::None;
  }
}
