/*
 * Hosts a graph container in a resizable window and keeps it as large as the client area. SetNode
 * supplies the data, and OnInitDialog builds the graph from it, so SetNode has to come first.
 * DestroyWindow releases the graph and hides the window.
 */
#include "KYR2ViewLogicCurveContainerDlg.h"

#include <QResizeEvent>

#include "KYR2ViewLogicGraphContainerDlg.h"
#include "lang/language_resource.h"

CKYR2ViewLogicCurveContainerDlg::CKYR2ViewLogicCurveContainerDlg(QWidget* parent) : CBaseDialog(16464, parent) {
  setWindowTitle(QString::fromStdString(lang::LoadString(16464)));
  // A resizable window of its own beside the wizard.
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setSizeGripEnabled(true);
  // The graph container paints the whole area: no background erase.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

CKYR2ViewLogicCurveContainerDlg::~CKYR2ViewLogicCurveContainerDlg() { DestroyWindow(); }

// Only stores the values: a graph that already exists keeps its old data until OnInitDialog builds
// a new one.
void CKYR2ViewLogicCurveContainerDlg::SetNode(const _stNodeMsg& identity, CKYR2ViewOneTimeAdjustData* node,
                                              int dravik) {
  m_node = identity;
  m_pNode = node;
  m_nDravik = dravik;
}

bool CKYR2ViewLogicCurveContainerDlg::OnInitDialog() {
  CBaseDialog::OnInitDialog();
  m_graph = std::make_unique<CKYR2ViewLogicGraphContainerDlg>(this);
  m_graph->setWindowFlags(Qt::Widget);
  if (m_pDataMng) m_graph->SetDataMng(m_pDataMng);
  m_graph->SetCreateFlag(1);
  m_graph->SetOneTimeAdjustData(m_node, m_pNode, m_nDravik);
  m_graph->IsSetFocusCurve(m_nFocusCurve);
  // Data, create flag and focus curve are handed over before Create, and the geometry is set after
  // it.
  m_graph->Create();
  m_graph->setGeometry(rect());
  m_hasWindow = true;
  return true;
}

// Can be called again, as the destructor does: with the graph gone, only the flag and the hiding
// are repeated.
void CKYR2ViewLogicCurveContainerDlg::DestroyWindow() {
  if (m_graph) {
    m_graph->hide();
    m_graph.reset();
  }
  m_hasWindow = false;
  hide();
}

void CKYR2ViewLogicCurveContainerDlg::resizeEvent(QResizeEvent* event) {
  CBaseDialog::resizeEvent(event);
  if (m_graph) m_graph->setGeometry(rect());
}

void CKYR2ViewLogicCurveContainerDlg::showEvent(QShowEvent* event) {
  CBaseDialog::showEvent(event);
  if (m_graph) m_graph->show();
}

void CKYR2ViewLogicCurveContainerDlg::paintEvent(QPaintEvent*) {}
