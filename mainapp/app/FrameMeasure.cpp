#include "FrameMeasure.h"

void CFrameMeasureDialogs::RunPreparation(const std::function<void(platform::WindowId)>& work) {
  // The waiting dialog without a text stands in for the preparation dialog.
  if (m_waiting) m_waiting->RunBehindWaitingDialog(0, work);
}

CFrameMeasure::CFrameMeasure(CMeasureCommands::Parts parts, CKYR2ViewCoreIF* core)
    : m_core(core), m_dialogs(parts.waiting) {
  parts.core = &m_core;
  parts.dialogs = &m_dialogs;
  m_commands = std::make_unique<CMeasureCommands>(parts);
}
