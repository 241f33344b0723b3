// MODALSINK's settings: section [ModalSink] of "modalsink.ini" (the file
// KYR_MODALSINK_INI names, else modalsink.ini in the fixed folder KYR_ROOT).
//
//   ListenAddress=127.0.0.1   IPv4 address the adapter listens on (default every address)
//   MaxMessageBytes=1048576   largest GIOP message taken from a peer
//   MaxConnections=64         connections served at once
//   ReceiveTimeoutMs=5000     longest time one message may take to arrive
//   MaxPeerAreaBytes=1048576  largest data part of a peer's modal data area
//   ShutdownPeers=            IPv4 texts, by commas, whose pcShutdown is passed on
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "modalorb/adapter.h"

namespace modalsink {

struct Settings {
  modalorb::AdapterLimits limits;
  std::uint32_t max_peer_area_bytes = 1u << 20;
  std::vector<std::string> shutdown_peers;
};

std::filesystem::path SettingsFile();

// The settings of the file; a value out of its range or a peer text that is
// no IPv4 address is reported through `log` and left at its default.
Settings LoadSettings(const std::filesystem::path& file, const std::function<void(const std::string&)>& log);

}  // namespace modalsink
