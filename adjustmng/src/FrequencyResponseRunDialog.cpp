/*
 * Runs the sampling dialog modally for a frequency response request: Run copies the request's
 * fields into the dialog before DoModal and returns true only if the dialog's m_bDataRead is 1
 * afterwards.
 */
#include "FrequencyResponseRunDialog.h"

#include "FrequencyResponseModel.h"
#include "KYR2ViewLogicMeasureSamplingDlg.h"

bool CMeasureSamplingDlgFrequencyRun::Run(const adjustmng::FrequencyResponseRunRequest& request) {
  CKYR2ViewLogicMeasureSamplingDlg dialog(adjustmng::kFrequencyResponseNodeType);
  dialog.m_strTitle = request.Title;
  dialog.m_strAdjustText = request.AdjustText;
  dialog.m_pFRSInfo = request.FRSInfo;
  dialog.m_pMeasureData = request.MeasureData;
  dialog.m_nDrivenAxisNo = request.DrivenAxisNo;
  dialog.m_bShakeLevelChanged = request.ShakeLevelChanged;
  dialog.DoModal();  // always IDOK: the flag tells
  return dialog.m_bDataRead == 1;
}
