/*
 * Finds the receiver's ini file and reads its section into a Settings value. SettingsFile gives
 * the path; LoadSettings then takes the keys in turn, with Number checking the numeric ones and
 * IsDottedIpv4 the addresses. Unusable text does not fail the load: it is reported through the log
 * callback, and the default stays or the list item is dropped. The callback is called without a
 * check, so it must hold a function.
 */
#include "modalsink/settings.h"

#include <cerrno>
#include <cstdlib>

#include "modalsink/modal_area.h"
#include "platform/folders.h"
#include "platform/profile.h"

namespace modalsink {
namespace {

constexpr char kSection[] = "ModalSink";

// A whole decimal number within [min, max], or the fallback (reported).
long long Number(const std::filesystem::path& file, const char* key, long long fallback, long long min, long long max,
                 const std::function<void(const std::string&)>& log) {
  const std::string text = platform::ReadProfileString(file, kSection, key);
  if (text.empty()) return fallback;
  char* end = nullptr;
  errno = 0;
  const long long v = std::strtoll(text.c_str(), &end, 10);
  // strtoll reports overflow only through errno, hence the reset before the call. It stops at the
  // first character it cannot use, which the test of end catches: 12x is refused as a whole, not
  // read as 12.
  if (errno != 0 || *end != '\0' || v < min || v > max) {
    log(std::string(key) + "=" + text + " is not a number from " + std::to_string(min) + " to " + std::to_string(max) +
        "; " + std::to_string(fallback) + " is used");
    return fallback;
  }
  return v;
}

std::string Trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

}  // namespace

std::filesystem::path SettingsFile() {
  // A variable that is set but empty counts as unset.
  if (const char* file = std::getenv("KYR_MODALSINK_INI"); file && *file) return file;
  return platform::FixedRootFolder() / "modalsink.ini";
}

Settings LoadSettings(const std::filesystem::path& file, const std::function<void(const std::string&)>& log) {
  Settings s;
  const std::string listen = Trim(platform::ReadProfileString(file, kSection, "ListenAddress"));
  // Loopback unless the file names another address: the receiver serves
  // this PC's own programs.
  s.limits.listen_address = "127.0.0.1";
  if (!listen.empty() && !IsDottedIpv4(listen))
    log("ListenAddress=" + listen + " is not an IPv4 address; 127.0.0.1 is listened on");
  else if (!listen.empty())
    s.limits.listen_address = listen;
  s.limits.max_message = static_cast<std::size_t>(
      Number(file, "MaxMessageBytes", static_cast<long long>(s.limits.max_message), 64, 64ll << 20, log));
  s.limits.max_connections = static_cast<int>(Number(file, "MaxConnections", s.limits.max_connections, 1, 1000, log));
  s.limits.receive_timeout_ms =
      static_cast<int>(Number(file, "ReceiveTimeoutMs", s.limits.receive_timeout_ms, 1, 3600000, log));
  s.limits.idle_timeout_ms =
      static_cast<int>(Number(file, "IdleTimeoutMs", s.limits.idle_timeout_ms, 1, 3600000, log));
  // The upper bound, 268,435,456, still fits the 32-bit field, so the cast loses nothing.
  s.max_peer_area_bytes = static_cast<std::uint32_t>(
      Number(file, "MaxPeerAreaBytes", s.max_peer_area_bytes, kDeviceAreaDataSize, 256ll << 20, log));
  const std::string peers = platform::ReadProfileString(file, kSection, "ShutdownPeers");
  std::size_t begin = 0;
  // After the last item begin becomes size + 1, which ends the loop. An empty text makes one pass,
  // yields an empty item and adds nothing.
  while (begin <= peers.size()) {
    std::size_t end = peers.find(',', begin);
    if (end == std::string::npos) end = peers.size();
    const std::string peer = Trim(peers.substr(begin, end - begin));
    if (IsDottedIpv4(peer)) s.shutdown_peers.push_back(peer);
    else if (!peer.empty()) log("ShutdownPeers: '" + peer + "' is not an IPv4 address; left out");
    begin = end + 1;
  }
  return s;
}

}  // namespace modalsink
