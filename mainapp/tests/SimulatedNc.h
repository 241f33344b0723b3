#pragma once
// A kyr-ncsim of the demo machine for the frame's tests on a simulated NC:
// the user's configuration of the demo (English, no start wizard, the
// default address on loopback), a private socket in the test's folder,
// discovery on 127.0.0.1 on ports of its own, and the environment that
// points the NC libraries at it. The simulator is stopped by its PID when
// the object goes or at Stop(); the environment is put back when it goes.

#include <sys/socket.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "MainAppFixtures.h"

namespace mainapptest {

class SimulatedNc {
 public:
  enum class Operator { kSimulated, kNone };

  // Writes the configuration into the folders' program folder and starts the
  // simulator (with its operator, who gives the cycle starts, unless kNone).
  // Empty when it serves; otherwise the lines it printed instead.
  std::string Start(const AppFolders& folders, Operator nc_operator) {
    kyrtest::WriteText(folders.config(),
                       "[LANGUAGE]\r\nLANGUAGE=437\r\n[VERSION]\r\nKYR2=0.1.0\r\nCORE=0.1.0\r\n"
                       "[COMMON]\r\nTHEME_COLOR=0\r\nSTARTWIZARD=0\r\n[CommSetting]\r\nDefaultAddress=127.0.0.1\r\n");
    const std::filesystem::path dir = folders.work() / "nc";
    std::filesystem::create_directories(dir);
    chmod(dir.c_str(), 0700);
    socket_ = (dir / "nc.sock").string();
    const std::string reply_port = std::to_string(kyrtest::FreeLoopbackPort(SOCK_STREAM));
    kvocfg_.emplace("KYR_KVOCFG", (dir / "kvocfg.ini").string());
    wire_.emplace("KYR_NCWIRE", socket_);
    address_.emplace("KYR_DISCOVERY_ADDRESS", "127.0.0.1");
    reply_.emplace("KYR_DISCOVERY_REPLY_PORT", reply_port);
    std::vector<std::string> args{KYR_NCSIM_PROGRAM, "--machine",
                                  (kyrtest::SourceDir() / "resources/machines/zk5-demo.ini").string(),
                                  "--socket", socket_, "--fs", (dir / "fs").string(), "--discovery-port", "0",
                                  "--discovery-reply-port", reply_port, "--speed", "max"};
    if (nc_operator == Operator::kSimulated) args.push_back("--operator");
    args.push_back("--print-endpoints");
    ncsim_ = std::make_unique<kyrtest::LineProcess>(args);
    const std::string wire = ncsim_->Line();
    const std::string discovery = ncsim_->Line();
    if (wire != "ncwire " + socket_ || discovery.rfind("discovery 127.0.0.1:", 0) != 0) return wire + " / " + discovery;
    query_.emplace("KYR_DISCOVERY_QUERY_PORT", discovery.substr(discovery.rfind(':') + 1));
    return {};
  }
  // SIGTERM to the simulator's PID, then reaped.
  void Stop() { ncsim_.reset(); }
  const std::string& socket() const { return socket_; }

 private:
  std::optional<kyrtest::ScopedEnv> kvocfg_, wire_, address_, reply_, query_;
  std::string socket_;
  std::unique_ptr<kyrtest::LineProcess> ncsim_;
};

}  // namespace mainapptest
