/*
 * Runs an NC sampling on a worker thread while a modal waiting dialog occupies the calling thread.
 * StartNCSamping fills in missing ports, starts the worker and shows the dialog. The worker stores
 * its result in m_nResult and then posts the end message to the dialog. The join comes last, so
 * the result is settled when StartNCSamping returns.
 */
#include "KYR2ViewLogicNCSampling.h"

#include <thread>

#include "KYR2ViewLogicControlMng.h"
#include "MeasureRunPorts.h"
#include "NcSamplingImport.h"

struct CKYR2ViewLogicNCSampling::Impl {
  Ports ports;
  std::unique_ptr<CoreIFMeasureRunCore> ownCore;
  adjustmng::MainFrameNcSamplingShell mainShell;
};

CKYR2ViewLogicNCSampling::CKYR2ViewLogicNCSampling() : m_impl(std::make_unique<Impl>()) {}

CKYR2ViewLogicNCSampling::~CKYR2ViewLogicNCSampling() = default;

void CKYR2ViewLogicNCSampling::SetPorts(const Ports& ports) { m_impl->ports = ports; }

void CKYR2ViewLogicNCSampling::StartNCSamping() {
  // The controller is taken on the GUI thread, before the worker exists.
  Ports& ports = m_impl->ports;
  // A work function replaces the built-in sampling completely, so the controller is not needed
  // when one is set.
  if ((!ports.core || !ports.dataMng) && !ports.work) {
    CKYR2ViewLogicControlMng& controller = CKYR2ViewLogicControlMng::GetInstance();
    if (!ports.core) {
      // ports.core only borrows this object. Both live in Impl, and a later start finds the port
      // filled and reuses it.
      m_impl->ownCore = std::make_unique<CoreIFMeasureRunCore>(controller);
      ports.core = m_impl->ownCore.get();
    }
    if (!ports.dataMng) ports.dataMng = controller.GetDataMng();
  }
  m_nResult = 0;
  std::thread worker([this] { NCSamplingThread(this); });
  m_dlgWaiting.m_nTextID = 16918;
  // An end that comes before the dialog's window exists ends it at once.
  m_dlgWaiting.DoModal();
  worker.join();
}

int CKYR2ViewLogicNCSampling::NCSamplingThread(void* object) {
  auto* self = static_cast<CKYR2ViewLogicNCSampling*>(object);
  if (!self) return 0;
  self->m_nResult = self->m_impl->ports.work ? self->m_impl->ports.work() : self->NCSampling();
  platform::Post(self->m_dlgWaiting.GetWindowId(), WM_ADJUST_THREAD_END);
  // The 1 says only that the thread function ran; the sampling's own result is in m_nResult.
  return 1;
}

int CKYR2ViewLogicNCSampling::NCSampling() {
  const Ports& ports = m_impl->ports;
  adjustmng::INcSamplingShell* shell = ports.shell ? ports.shell : &m_impl->mainShell;
  return adjustmng::CNcSamplingImport(ports.core, ports.dataMng, shell).NCSampling(m_nProjectID);
}

void CKYR2ViewLogicNCSampling::UpDataSysAxisInfo(CKYR2ViewProjectData* project, _stMeasurementCommonData* record) {
  adjustmng::CNcSamplingImport::UpDataSysAxisInfo(project, record);
}
