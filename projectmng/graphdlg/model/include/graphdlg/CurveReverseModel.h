#pragma once
// The channel reversal dialog without widgets: one check box per checked
// channel of a node (its label "  CH%d %s", or two spaces and the display
// text for imported data, every "&" doubled so that it shows), eight rows a
// page in the page area, and the write-back of the check states into the
// opener's reverse flags on OK. A channel beyond the flags array shows
// unchecked and is never written.

#include <QList>
#include <QRect>
#include <QString>

class CKYR2ViewOneTimeAdjustData;

struct CurveReverseRow {
  int nChannel = 0;  // the channel index in the node
  QString strLabel;
  int nState = 0;
  QRect rcRect;  // in page coordinates
};

// What a key reported by the page does (WM_EDIT_CHANGED wParam).
enum class ReverseKeyAction { Tab, FocusCancel, Ok, Cancel, None };

class CCurveReverseModel {
 public:
  static constexpr int kRowsPerPage = 8;
  static constexpr int kRowWidth = 300;

  // The rows of the node's checked channels in a page area `pageHeight` high.
  static QList<CurveReverseRow> BuildRows(CKYR2ViewOneTimeAdjustData& node, const QList<int>& flags, int pageHeight);
  // The label of channel i with display text t; imported data name no channel.
  static QString ChannelLabel(int channel, const QString& text, bool imported);
  // The check states, in row order, into the flags of the checked channels
  // inside the array; false when the states are missing.
  static bool WriteFlags(CKYR2ViewOneTimeAdjustData& node, const QList<int>& states, QList<int>& flags);
  // 0 Tab, 1 Shift+Tab, 2 Enter (OK while OK is the default button, else
  // Cancel), 3 Escape.
  static ReverseKeyAction KeyAction(int key, bool okIsDefault);
};
