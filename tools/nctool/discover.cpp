/*
 * Asks for controllers and prints a table line for each record that arrives whole. Discover checks
 * the address first, then the first call yields both a record and the list that later calls walk
 * through. Finding nobody is a normal result, while a taken reply port is a failure, since no
 * answer could be received.
 */
#include "discover.h"

#include <cstdio>
#include <string>
#include <vector>

#include "DevMgr/devhub32.h"
#include "DevMgr/devhub_rules.h"

namespace nctool {

namespace {

void PrintRecord(const char* record) {
  std::string text(record);
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (std::size_t tab; (tab = text.find('\t', start)) != std::string::npos; start = tab + 1)
    fields.push_back(text.substr(start, tab - start));
  fields.push_back(text.substr(start));
  // A record with fewer than five fields is filled up with empty ones, so the indexes below are
  // valid; extra fields are dropped.
  fields.resize(5);
  std::printf("%-15s %-13s %-32s %-16s %s\n", fields[0].c_str(), fields[1].c_str(), fields[2].c_str(),
              fields[3].c_str(), fields[4].empty() ? "-" : fields[4].c_str());
}

}  // namespace

int Discover(const cli::CommandLine& line, const std::optional<std::string>& address, bool broadcast) {
  std::string target = address.value_or("127.0.0.1");
  // With broadcast the address is not used, so it is not checked either.
  if (!broadcast && !devhub::IsIPv4(target))
    return line.UsageError("\"" + target + "\" is not an IPv4 address (four numbers 0-254)");
  char record[256] = {};
  std::int32_t error = 0;
  void* list = dvGetControllerInfo(record, sizeof(record), broadcast ? nullptr : target.c_str(), &error);
  if (list == nullptr && error == kDvErrReplyPortTaken) {
    return line.Failure("the discovery reply port " + std::to_string(devhub::ReadDiscoveryPorts().reply) +
                        " is taken by another program (another discovery may be running): no controller can answer");
  }
  if (list == nullptr) {
    std::printf("no controller answered%s\n", broadcast ? "" : (" at " + target).c_str());
    return cli::kExitOk;
  }
  do {
    // A record too long for the buffer is skipped, and the loop goes on to the next one.
    if (error == kDvOk) PrintRecord(record);
  } while (dvGetNextControllerInfo(list, record, sizeof(record), &error) == 1 || error == kDvErrBufferSize);
  return cli::kExitOk;
}

}  // namespace nctool
