#include "modalsink/program.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "modalorb/adapter.h"
#include "modalsink/device_use.h"
#include "modalsink/hmi_process_manager.h"
#include "modalsink/modal_servant.h"
#include "modalsink/peer_watch.h"
#include "modalsink/settings.h"
#include "platform/stop_signals.h"

namespace modalsink {
namespace {

void Report(const std::string& line) { std::fprintf(stderr, "MODALSINK: %s\n", line.c_str()); }

// Lets the process manager's waiter know that the service is up.
void SignalProcessSync() {
  auto sync = platform::OpenNamedEvent(kProcessSyncEventName);
  if (sync.ok()) sync.handle.Set();
}

// The link of a watch that has ended is closed, its thread joined and the
// link deleted; one whose watch still runs stays with its thread until the
// process ends.
void EndLink(std::unique_ptr<HMIProcessManager>& link, bool ended) {
  if (!ended) {
    (void)link.release();
    return;
  }
  link->CloseControlArea();
  link->join();
  link.reset();
}

}  // namespace

// A start that fails once the watch runs ends the watch and closes the
// link's named objects.
int Abandon(std::unique_ptr<HMIProcessManager>& link, int code) {
  link->Stop();
  EndLink(link, link->WaitEnded(2000));
  return code;
}

int RunModalSink(int argc, char** argv) {
  for (int i = 0; i < argc; ++i)
    if (std::strcmp(argv[i], "--help") == 0) {
      std::printf(
          "usage: MODALSINK [-A HOST] [-P PORT] [-t THREADS]\n"
          "Serves ncModal over GIOP on PORT (683, or ZELMO_PORTNUM) with THREADS workers (3); HOST is the host\n"
          "its references name. Settings: modalsink.ini [ModalSink] (KYR_MODALSINK_INI, else in KYR_ROOT).\n");
      return 0;
    }
  const Settings settings = LoadSettings(SettingsFile(), Report);
  auto ready = platform::CreateNamedEvent(kReadyEventName, false, false);
  std::unique_ptr<DeviceUse> device_use = DeviceUse::Open();
  auto watch = std::make_unique<PeerWatch>();
  Environment env;

  std::unique_ptr<HMIProcessManager> link(new (std::nothrow) HMIProcessManager(device_use.get(), *watch, ready.handle, Report));
  if (!link) return kExitNoMemory;
  if (!ready.ok() || link->CreateControlArea() != 0 || link->start() != 0) {
    link.reset();
    return kExitNoLink;
  }
  ready.handle.Wait(platform::ipc::kInfinite);

  auto orb = CORBA::ORB_init(argc, argv, "", env);
  if (!orb || env.failed()) return Abandon(link, kExitOrbInit);
  CORBA::BOA* boa = orb->BOA_init(argc, argv, "", env, settings.limits);
  if (!boa || env.failed()) {
    if (auto* e = env.system_exception()) Report(std::string("cannot start the adapter: ") + e->_rep_id() + " minor " + std::to_string(e->minor()));
    return Abandon(link, kExitBoaInit);
  }
  link->SetAdapter(boa);

  ServantServices services = DefaultServices();
  services.device_use_lock = device_use ? &device_use->lock() : nullptr;
  services.watch = watch.get();
  services.store.max_peer_area_bytes = settings.max_peer_area_bytes;
  services.shutdown_peers = settings.shutdown_peers;
  std::unique_ptr<ncModal_i> servant(new (std::nothrow) ncModal_i(env, boa, std::move(services)));
  if (!servant) return Abandon(link, kExitNoMemory);
  link->SetServant(servant.get());
  std::string ior;
  if (servant->_reference() && !env.failed()) ior = modalorb::object_to_string(*servant->_reference(), env);
  if (ior.empty() || env.failed()) {
    link->SetServant(nullptr);
    return Abandon(link, kExitReference);
  }
  // SIGTERM and SIGINT end the service as the last HMI process's end does,
  // so that its named objects go with it.
  HMIProcessManager* watch_link = link.get();
  platform::OnStopRequest([watch_link] { watch_link->EndOnRequest(); });
  if (platform::StopRequested()) watch_link->EndOnRequest();
  Report(std::string("serving ncModal on port ") + std::to_string(boa->impl().port()) + " in " +
          (servant->store().device_mode() ? "device" : "peer") + " mode");
  SignalProcessSync();

  boa->impl_is_ready(env);
  const int code = env.failed() ? kExitLoop : 0;
  platform::OnStopRequest(nullptr);

  // On a normal end the watch thread has stopped the adapter as its last
  // act. A watch still running keeps what it uses: the process ends anyway.
  link->SetServant(nullptr);
  const bool ended = link->WaitEnded(code == 0 ? 2000 : 0);
  if (!ended) {
    (void)servant.release();
    (void)device_use.release();
    (void)watch.release();
  }
  EndLink(link, ended);
  device_use.reset();
  ior.clear();
  servant.reset();
  orb.reset();
  return code;
}

}  // namespace modalsink
