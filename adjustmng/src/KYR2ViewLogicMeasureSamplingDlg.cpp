#include "KYR2ViewLogicMeasureSamplingDlg.h"

#include "MeasureSamplingRun.h"

struct CKYR2ViewLogicMeasureSamplingDlg::Impl {
  MeasureSamplingPorts ports;
};

namespace {
const MeasureSamplingPorts* g_defaultPorts = nullptr;
}

CKYR2ViewLogicMeasureSamplingDlg::CKYR2ViewLogicMeasureSamplingDlg(int measureKind, QWidget* parent)
    : CBaseDialog(16475, parent),
      m_nMeasureKind(measureKind),
      m_run(std::make_unique<adjustmng::CMeasureSamplingRun>(measureKind)),
      m_impl(std::make_unique<Impl>()) {
  if (g_defaultPorts) m_impl->ports = *g_defaultPorts;
}

CKYR2ViewLogicMeasureSamplingDlg::~CKYR2ViewLogicMeasureSamplingDlg() = default;

void CKYR2ViewLogicMeasureSamplingDlg::SetPorts(const MeasureSamplingPorts& ports) { m_impl->ports = ports; }
void CKYR2ViewLogicMeasureSamplingDlg::SetDefaultPorts(const MeasureSamplingPorts* ports) { g_defaultPorts = ports; }

int CKYR2ViewLogicMeasureSamplingDlg::DoModal() { return IDOK; }
bool CKYR2ViewLogicMeasureSamplingDlg::OnInitDialog() { return CBaseDialog::OnInitDialog(); }
void CKYR2ViewLogicMeasureSamplingDlg::OnCancel() {}
void CKYR2ViewLogicMeasureSamplingDlg::OnUpdateProgress() {}
void CKYR2ViewLogicMeasureSamplingDlg::OnBnClickedStart() {}
void CKYR2ViewLogicMeasureSamplingDlg::OnBnClickedStop() {}
void CKYR2ViewLogicMeasureSamplingDlg::OnMeasureError(std::uint32_t) {}
void CKYR2ViewLogicMeasureSamplingDlg::OnThreadEnd() {}
void CKYR2ViewLogicMeasureSamplingDlg::OnTimer(int) {}
bool CKYR2ViewLogicMeasureSamplingDlg::PreTranslateMessage(QObject* target, QEvent* event) {
  return CBaseDialog::PreTranslateMessage(target, event);
}
