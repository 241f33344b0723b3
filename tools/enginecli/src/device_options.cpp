/*
 * Turns the shared device options of a command line into environment settings, an engine log and
 * an open device. OpenDevice first runs ApplyDeviceOptions, which settles the device's name and
 * controller type, and opens nothing when that leaves an exit code. The type goes through
 * TypeName, so what reaches the device manager is a name found in the NC model table.
 */
#include "enginecli/device_options.h"

#include <cstdint>
#include <cstdlib>

#include "DevMgr/devhub32.h"
#include "atsCommon/atsc_log.h"
#include "kvo/kvocfg.h"
#include "nc_models.h"

namespace enginecli {

std::vector<cli::Option> DeviceOptions() {
  return {{"ncwire", "PATH", "the NCWIRE socket of a kyr-ncsim (as it prints it)"},
          {"xnctcp", "ADDRESS:PORT",
           "the TCP front of a YQ30 NC as kyr-ncsim prints it (\"xnctcp 127.0.0.1:PORT\"): the device is the\n"
           "address, the engine's port PORT less 2 (KYR_NC_PORT), the type YQ30 unless --type says otherwise"},
          {"device", "NAME", "the device: an IPv4 address (default 127.0.0.1)"},
          {"type", "NAME", "the controller type: a name of the NC model table, or ZK3, ZK5, ZK5Y, YQ30 (default ZK5)"},
          {"log", "FILE", "write the engine log to FILE"}};
}

std::vector<std::pair<std::string, std::string>> DeviceEnvironment() {
  return {{"KYR_NCWIRE", "the simulated NC's socket (as --ncwire sets it)"},
          {"KYR_KVOCFG", "the NC configuration kvocfg.ini of NCLINK32"},
          {"KYR_ROOT", "the fixed folders: ROZ.ini and atsifcom.ini in KYR2/, the engine log in KYR2/Log/"},
          {"KYR_IPC_NAMESPACE", "prefix of the named shared objects of the NC libraries"},
          {"KYR_NC_PORT", "the port of a YQ30 NC (as --xnctcp sets it; default 64758)"}};
}

std::optional<std::string> TypeName(const std::string& given) {
  const struct {
    const char* family;
    std::int32_t code;
  } kFamilies[] = {{"ZK3", 0}, {"YQ30", 1}, {"ZK5", 2}, {"ZK5Y", 3}};
  // Families are tried first and give the first row with their code, so the order of the model
  // table decides which model ZK5 (code 2) becomes. A family without a row falls through to the
  // search by model name.
  for (const auto& f : kFamilies) {
    if (given != f.family) continue;
    for (const tunecmn::NcModel& model : tunecmn::NcModels())
      if (model.family == f.code) return std::string(model.name);
  }
  for (const tunecmn::NcModel& model : tunecmn::NcModels())
    if (given == model.name) return given;
  return std::nullopt;
}

AppliedOptions ApplyDeviceOptions(const cli::CommandLine& line) {
  // The variable is set before the reload, so that the configuration is read again with the new
  // socket in place.
  if (const auto wire = line.Value("ncwire")) {
    setenv("KYR_NCWIRE", wire->c_str(), 1);
    kvocfgReload();
  }
  std::optional<std::string> xnctcp_address;
  if (const auto xnctcp = line.Value("xnctcp")) {
    // xnctcp sends its requests two ports above the engine's port.
    const auto colon = xnctcp->rfind(':');
    const auto port = colon == std::string::npos ? std::nullopt : cli::ParseInteger(xnctcp->substr(colon + 1), 3, 65535);
    if (!port) return {{}, {}, line.UsageError("--xnctcp takes ADDRESS:PORT, as kyr-ncsim prints it")};
    if (line.Has("device")) return {{}, {}, line.UsageError("--xnctcp names the device: --device goes without it")};
    xnctcp_address = xnctcp->substr(0, colon);
    setenv("KYR_NC_PORT", std::to_string(*port - 2).c_str(), 1);
  }
  // An explicit --type wins over both defaults.
  const auto type = TypeName(line.Value("type").value_or(xnctcp_address ? "YQ30" : "ZK5"));
  if (!type) return {{}, {}, line.UsageError("--type names no controller type of the NC model table")};
  if (const auto log = line.Value("log")) {
    if (atscSetLogInfo(1, log->c_str()) != 0) return {{}, {}, line.Failure("cannot write the engine log " + *log)};
  }
  return {xnctcp_address.value_or(line.Value("device").value_or("127.0.0.1")), *type, std::nullopt};
}

OpenedDevice OpenDevice(const cli::CommandLine& line) {
  const AppliedOptions applied = ApplyDeviceOptions(line);
  if (applied.exit) return {0, applied.exit};
  std::int32_t error = 0;
  const ATS_HANDLE device = dvOpenDevice(applied.name.c_str(), &error);
  if (device == 0)
    return {0, line.Failure("cannot open the device " + applied.name + " (device manager code " +
                            std::to_string(error) + ")")};
  // The type is set on the handle, so this can only follow a successful open.
  dvSetTypeName(device, applied.type_name.c_str());
  return {device, std::nullopt};
}

}  // namespace enginecli
