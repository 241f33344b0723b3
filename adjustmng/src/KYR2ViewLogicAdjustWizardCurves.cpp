// The wizard's curve container: a window beside the wizard with the curves
// of the node a run reported, rebuilt for every report.
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>

#include "AdjustUtilities.h"
#include "KYR2ViewLogicAdjustWizardDlg.h"
#include "KYR2ViewLogicCurveContainerDlg.h"
#include "KYR2ViewOneTimeAdjustData.h"
#include "VgnPagesModel.h"

using namespace adjustmng;

std::intptr_t CKYR2ViewLogicAdjustWizardDlg::OnAdjustAxisData(CKYR2ViewOneTimeAdjustData* node) {
  if (!node || !node->GetAdjMeasureCommonInfoPtr() || !m_model || !m_model->Project()) return 0;
  // A node that carries sampled data gets its curves beside the wizard: the
  // wizard moves to the screen's left edge first to leave them the room.
  if (node->GetAdjMeasureCommonInfoPtr()->SampledDataLength != 0) move(5, y());
  if (m_curves) m_curves->DestroyWindow();
  m_curves = std::make_unique<CKYR2ViewLogicCurveContainerDlg>(this);
  const _stNodeMsg identity{m_model->NewNodeId(), m_model->NewNodeKind(), m_model->ProjectId()};
  m_curves->SetNode(identity, node, m_model->Project()->IsDravikProject() ? 1 : 0);
  m_curves->SetFocusCurve(0);
  node->SetDefaultCurveSettings(1);
  m_curves->Create();
  if (!m_curves->isVisible()) m_curves->show();
  OnPlaceCurveContainer();
  return 1;
}

std::intptr_t CKYR2ViewLogicAdjustWizardDlg::OnPlaceCurveContainer() {
  if (!m_curves || !m_curves->HasWindow()) return 0;
  const QRect r = frameGeometry();
  const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  const int screenWidth = screen ? screen->availableGeometry().width() : r.width();
  const int cxFrame = style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, this);
  const int frame = CurveContainerFrame(cxFrame, GetOSVersionKind());
  // Its client height at the wizard's outer height decides the second move.
  const int containerClient = r.height() - (m_curves->frameGeometry().height() - m_curves->height());
  const PlacedRect placed = PlaceCurveContainer(r.left(), r.top(), r.right() + 1, r.bottom() + 1, screenWidth, frame,
                                                height(), containerClient);
  m_curves->move(placed.x, placed.y);
  m_curves->resize(std::max(placed.width, 100), std::max(placed.height - (m_curves->frameGeometry().height() - m_curves->height()), 100));
  return 1;
}

void CKYR2ViewLogicAdjustWizardDlg::CloseCurveContainer() {
  if (m_curves) m_curves->DestroyWindow();
}
