/*
 * Builds the names under which processes share areas, events and mutexes, and tells whether a
 * peer's text is a plain IPv4 address.
 */
#include "modalsink/modal_area.h"

#include <arpa/inet.h>

#include <cstdio>

namespace modalsink {
namespace {

// Results longer than 63 characters are cut, not overrun.
std::string Format(const char* format, auto... values) {
  char text[64];
  std::snprintf(text, sizeof text, format, values...);
  return text;
}

}  // namespace

std::string DeviceAreaName(int device) { return Format("MapModalData%02X", device); }
std::string DeviceCreationMutexName(int device) { return Format("MutexMapModalData%02X", device); }
std::string AreaEventName(std::uint32_t owner) { return Format("%d.evt", static_cast<int>(owner)); }
std::string EntryMutexName(std::uint32_t owner, int entry) { return Format("%d.%d", static_cast<int>(owner), entry); }
std::string PeerCreationMutexName(const std::string& peer) { return peer + "Lock"; }

// Parsing and printing must give back the same text, so each address has one spelling and a null
// byte inside the text fails.
bool IsDottedIpv4(const std::string& text) {
  in_addr address{};
  if (text.size() > 15 || inet_pton(AF_INET, text.c_str(), &address) != 1) return false;
  char plain[INET_ADDRSTRLEN];
  return inet_ntop(AF_INET, &address, plain, sizeof plain) && text == plain;
}

}  // namespace modalsink
