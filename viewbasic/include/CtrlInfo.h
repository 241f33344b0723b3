#pragma once
// The control list of a parameter page (CKYR2ViewBasicDlg): what each
// control shows, its kind, state and rectangle, and the items its combo
// boxes select. Plain data, so that models without widgets can build one.

#include <QList>
#include <QRect>
#include <QStringList>

struct _stCtrlInfo {
  QStringList strTexts;      // caption, or the items of a combo box separated by ','
  QList<int> nKinds;         // 1 check box, 2 static text, 4 combo box
  QList<int> nStates;        // check state; combo box: 1 disabled
  QList<QRect> rcRects;      // dialog client coordinates
  int nCtrlCount = 0;        // must equal the length of every list
  QStringList strSelections; // per combo box, the item text to select
};
