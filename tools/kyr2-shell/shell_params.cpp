/*
 * Gives a data node's parameter pane and attribute dialog as text or as a PNG. Both forms of the
 * pane use the same fill, once into a bare grid model and once into a real dock pane. The dialog
 * functions take the node as it is, so OpenForAttributes is to be called first to read its stored
 * data and set its ATS flag.
 */
#include "shell_params.h"

#include "GridCtrl.h"
#include "GridModel.h"
#include "KYR2ViewLogicNodeAttributeInfoDlg.h"
#include "KYR2ViewLogicParaSetDockablePane.h"
#include "KYR2ViewOneTimeAdjustData.h"
#include "MainFrameMessages.h"
#include "parampane/ParamPaneFill.h"

#include <lang/language_resource.h>

#include <QImage>
#include <QMainWindow>
#include <QPixmap>

namespace kyrshell {
namespace {

_stNodeMsg Msg(const NodeOfPane& node) {
  _stNodeMsg msg;
  msg.DataID = node.dataId;
  msg.FunctionKind = node.functionKind;
  msg.ProjectID = node.projectId;
  return msg;
}

}  // namespace

std::optional<QString> ParamsText(CKYR2ViewDataMng& mng, const NodeOfPane& node, QString* why) {
  CGridModel grid;
  CParaSetPaneModel pane(grid);
  CParamPaneNodeList list;
  const int done = parampane::ShowNodeParams(
      pane, list, &mng, Msg(node), 0, [&pane] { pane.Rebuild(); }, [&pane] { pane.ClosePareSetPane(); });
  if (done == 0) {
    if (why) *why = QStringLiteral("the project gives no parameter nodes for node %1").arg(node.dataId);
    return std::nullopt;
  }
  // The fill can succeed and still leave the grid empty, which gets a reason of its own.
  if (grid.GetRowCount() == 0) {
    if (why) *why = QStringLiteral("node %1 has no parameters to show").arg(node.dataId);
    return std::nullopt;
  }
  QString text;
  for (int r = 0; r < grid.GetRowCount(); ++r) {
    QStringList cells;
    for (int c = 0; c < grid.GetColumnCount(); ++c) cells << grid.GetItemText(r, c);
    text += cells.join(u'\t') + u'\n';
  }
  text += QStringLiteral("changed\n");
  for (int r = 0; r < grid.GetRowCount(); ++r) {
    for (int c = 0; c < grid.GetColumnCount(); ++c) {
      // A changed cell is known only by its text colour. Rows and columns count from 0, so the
      // first cell is "0:0"; the "changed" line stands even when no cell follows.
      if (grid.GetCell(r, c)->crFgClr == parampane::kChangedColour) text += QStringLiteral("%1:%2\n").arg(r).arg(c);
    }
  }
  return text;
}

bool OpenForAttributes(CKYR2ViewOneTimeAdjustData& node) {
  if (!node.OpenAdjustData(1)) return false;
  node.SetATSNode(mainframe::IsAtsProject());
  return true;
}

QString AttrsText(CKYR2ViewOneTimeAdjustData& node) {
  CKYR2ViewLogicNodeAttributeInfoDlg dialog;
  dialog.SetOneTimeAdjustData(&node);
  // The dialog is never shown here, so its initialisation is called by hand before the text is
  // taken.
  dialog.OnInitDialog();
  return dialog.GetCopyText();
}

bool SaveParamPaneShot(CKYR2ViewDataMng& mng, const NodeOfPane& node, const QString& file) {
  QMainWindow window;
  window.resize(640, 560);
  window.setCentralWidget(new QWidget(&window));
  // The window owns the pane and deletes it on return, so the pane must not be deleted here.
  auto* pane = new CKYR2ViewLogicParaSetDockablePane(&window);
  pane->setWindowTitle(QString::fromStdString(lang::LoadString(14119)));
  window.addDockWidget(Qt::RightDockWidgetArea, pane);
  window.resizeDocks({pane}, {470}, Qt::Horizontal);
  window.show();
  CParamPaneNodeList list;
  parampane::ShowNodeParams(
      pane->Model(), list, &mng, Msg(node), 0, [pane] { pane->OnShowData(); }, [pane] { pane->ClosePareSetPane(); });
  // Only the pane is grabbed, not the window around it, and only after the fill.
  return pane->grab().toImage().save(file, "PNG");
}

bool SaveNodeAttributeShot(CKYR2ViewOneTimeAdjustData& node, const QString& file) {
  CKYR2ViewLogicNodeAttributeInfoDlg dialog;
  dialog.SetOneTimeAdjustData(&node);
  dialog.Create();
  dialog.show();
  return dialog.grab().toImage().save(file, "PNG");
}

}  // namespace kyrshell
