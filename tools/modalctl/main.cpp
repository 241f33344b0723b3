// modalctl: object references of ncModal, a test servant on our adapter and
// calls of our stub, from the command line.
#include <cctype>
#include <climits>
#include <csignal>
#include <mutex>
#include <cstdio>
#include <pthread.h>
#include <string>
#include <thread>
#include <vector>

#include "cli/command_line.h"
#include "modalorb/adapter.h"
#include "modalorb/client.h"
#include "modalorb/ncmodal.h"
#include "modalorb/reference.h"
#include "modalsink/area_text.h"
#include "modalsink/modal_area.h"
#include "platform/ipc.h"
#include "servant.h"

namespace {

using cli::kExitFailure;
using cli::kExitOk;
using cli::kExitUsage;

// Builds and decodes ncModal references, runs a recording servant, calls the stub and prints
// MODALSINK areas, one command per run. main parses the options and dispatches on the first
// positional argument; Call, Ior and the others turn text into typed values through ParseHex,
// Split and Members before they use the broker. Broker errors travel in an Environment that is
// checked after the call, while malformed text yields nullopt and ends as a usage error. ParseHex
// itself takes digits in pairs, so "01ff" gives 1 and 255, "" gives no octets and "1" is refused.
std::optional<OctetSeq> ParseHex(const std::string& text) {
  if (text.size() % 2) return std::nullopt;
  OctetSeq out;
  for (std::size_t i = 0; i < text.size(); i += 2) {
    auto hex = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
    if (!hex(text[i]) || !hex(text[i + 1])) return std::nullopt;
    out.push_back(static_cast<std::uint8_t>(std::stoi(text.substr(i, 2), nullptr, 16)));
  }
  return out;
}

// Empty text gives no parts at all, which lets an empty list argument stand for an empty sequence.
// Otherwise empty parts are kept: "1,,2" gives "1", "" and "2", and a trailing separator adds an
// empty last part.
std::vector<std::string> Split(const std::string& text, char sep) {
  std::vector<std::string> parts;
  if (text.empty()) return parts;
  std::size_t begin = 0;
  for (;;) {
    std::size_t at = text.find(sep, begin);
    // For the last part `at` is npos, and substr cuts the oversized count at the end of the text.
    parts.push_back(text.substr(begin, at - begin));
    if (at == std::string::npos) return parts;
    begin = at + 1;
  }
}

// Reads one colon-separated item of exactly `count` 32-bit integers. With a count of 6,
// "7:1:0:4:0:0" gives six values, while five fields or a field that is no number refuse the whole
// item.
std::optional<std::vector<std::int32_t>> Members(const std::string& item, std::size_t count) {
  auto parts = Split(item, ':');
  if (parts.size() != count) return std::nullopt;
  std::vector<std::int32_t> v;
  for (auto& p : parts) {
    auto n = cli::ParseInteger(p, INT32_MIN, INT32_MAX);
    if (!n) return std::nullopt;
    v.push_back(static_cast<std::int32_t>(*n));
  }
  return v;
}

// Call this only when env has failed, because the last branch uses the exception without a null
// check. The user exception is tried first since it alone carries errorNo; an exception of neither
// kind is printed by its id.
void PrintException(Environment& env) {
  CORBA::Exception* e = env.exception();
  if (auto* user = dynamic_cast<ncModalException*>(e)) {
    std::printf("user exception %s errorNo %d\n", user->_rep_id(), user->errorNo);
  } else if (auto* sys = env.system_exception()) {
    std::printf("system exception %s minor %d completion %u\n", sys->_rep_id(), sys->minor(),
                static_cast<unsigned>(sys->completed()));
  } else {
    std::printf("exception %s\n", e->_rep_id());
  }
}

int Ior(const cli::CommandLine& cl) {
  auto host = cl.Value("host");
  auto port = cl.Integer("port", -1, 1, 65535);
  // The default -1 lies outside the accepted range, so a negative value here means that --port was
  // not given.
  if (!host || !port || *port < 0) return cl.UsageError("ior needs --host H and --port P");
  modalorb::ReferenceData ref;
  ref.type_id = kNcModalId;
  modalorb::ProfileBody p;
  p.host = *host;
  p.port = static_cast<std::uint16_t>(*port);
  // These four octets are the key written 01000000 in hexadecimal; --key replaces them whole and
  // may have another length.
  p.key = {1, 0, 0, 0};
  if (auto key = cl.Value("key")) {
    auto bytes = ParseHex(*key);
    if (!bytes) return cl.UsageError("--key takes hexadecimal digits in pairs, not '" + *key + "'");
    p.key = *bytes;
  }
  ref.profile = p;
  Environment env;
  std::string text = modalorb::object_to_string(ref, env);
  if (env.failed()) return cl.Failure(std::string("cannot stringify: ") + env.exception()->_rep_id());
  std::printf("%s\n", text.c_str());
  return kExitOk;
}

int ParseIor(const cli::CommandLine& cl) {
  // Position 0 holds the command's own name, so one reference text makes two positionals.
  if (cl.Positionals().size() != 2) return cl.UsageError("parse-ior takes one reference text");
  Environment env;
  auto ref = modalorb::string_to_object(cl.Positionals()[1], env);
  if (!ref) return cl.Failure(std::string("not a reference: ") + env.exception()->_rep_id());
  std::printf("type %s\n", ref->type_id.c_str());
  // A reference without a profile has no host, port or key to show; it is printed as nil and
  // counts as success.
  if (!ref->profile) {
    std::printf("nil\n");
    return kExitOk;
  }
  const auto& p = *ref->profile;
  std::printf("iiop %u.%u\nhost %s\nport %u\nkey %s\n", p.major(), p.minor(), p.host.c_str(), p.port,
              HexText(p.key).c_str());
  return kExitOk;
}

int Serve(const cli::CommandLine& cl) {
  auto port = cl.Integer("port", -1, 1, 65535);
  auto threads = cl.Integer("threads", 3, 0, 1024);
  auto timeout = cl.Integer("receive-timeout-ms", 5000, 1, 3600000);
  if (!port || !threads || !timeout) return kExitUsage;
  // Without --port the adapter takes ZELMO_PORTNUM, else 683.
  std::vector<std::string> args = {"-t", std::to_string(*threads)};
  // The default -1 adds no -P, which leaves the choice of port to the adapter.
  if (*port > 0) args.insert(args.end(), {"-P", std::to_string(*port)});
  if (auto host = cl.Value("host")) args.insert(args.end(), {"-A", *host});
  std::vector<char*> argv;
  // The pointers refer to the strings in args, so args must not change or go away while argv is in
  // use.
  for (auto& a : args) argv.push_back(a.data());
  modalorb::AdapterLimits limits;
  limits.listen_address = cl.Value("listen").value_or("");
  limits.receive_timeout_ms = static_cast<int>(*timeout);

  // SIGINT and SIGTERM stop the adapter from a thread of their own.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  // Blocked before the broker starts, so that threads created from here on inherit the mask. In a
  // thread without it, a stop signal would take its default action and end the process instead of
  // waiting for sigwait.
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);

  Environment env;
  auto orb = CORBA::ORB_init(static_cast<int>(argv.size()), argv.data(), "", env);
  CORBA::BOA* boa = orb ? orb->BOA_init(static_cast<int>(argv.size()), argv.data(), "", env, limits) : nullptr;
  if (!boa) {
    // The failure may have left no system exception, hence the "?" and minor 0 as substitutes.
    auto* e = env.system_exception();
    return cl.Failure(std::string("cannot start the adapter: ") + (e ? e->_rep_id() : "?") + " minor " +
                      std::to_string(e ? e->minor() : 0));
  }
  RecordingServant servant(env, boa);
  std::mutex out_lock;
  // The lock keeps calls reported from several worker threads in whole lines. The flush matters
  // when stdout is a pipe, where a reader would otherwise see nothing until the buffer fills.
  servant.on_call = [&out_lock](const std::string& line) {
    std::lock_guard lock(out_lock);
    std::printf("call %s\n", line.c_str());
    std::fflush(stdout);
  };
  std::string ior = modalorb::object_to_string(*servant._reference(), env);
  // The port is asked of the adapter, since it may not have come from the command line. Flushing
  // here lets a waiting client pick up the reference before the first call.
  std::printf("ior %s\nport %u\n", ior.c_str(), boa->impl().port());
  std::fflush(stdout);
  std::thread stopper([boa, stop_signals] {
    int signal = 0;
    sigwait(&stop_signals, &signal);
    boa->deactivate_impl();
  });
  boa->impl_is_ready(env);
  // Taken before the stopper is woken below, so that its deactivate_impl has no part in the exit
  // code.
  bool failed = env.failed();
  if (stopper.joinable()) {
    // If impl_is_ready returned without a signal, the stopper still sits in sigwait and join would
    // never end; this SIGTERM wakes it. It stays blocked in that thread, so it does not kill the
    // process.
    pthread_kill(stopper.native_handle(), SIGTERM);
    stopper.join();
  }
  return failed ? kExitFailure : kExitOk;
}

int Call(const cli::CommandLine& cl) {
  const auto& pos = cl.Positionals();
  // Positions 0 to 2 are "call", the target and the operation, so operation arguments start at 3
  // and each size check below is 3 plus their count.
  if (pos.size() < 3) return cl.UsageError("call needs TARGET and an operation");
  Environment env;
  auto ref = modalorb::string_to_object(pos[1], env);
  if (!ref) return cl.UsageError("'" + pos[1] + "' is no IOR: or corbaloc: reference");
  env.reply_timeout_ms = static_cast<std::int32_t>(cl.Integer("timeout-ms", -1, -1, 3600000).value_or(-1));
  // Connecting has this fixed bound; --timeout-ms changes the wait for a reply alone.
  env.connect_timeout_ms = 1000;
  ncModal stub(ref);
  const std::string& op = pos[2];
  std::vector<std::int64_t> n;
  // Refills n with `count` integers from position `from`. It returns false at a missing or
  // malformed one, and n is then incomplete and must not be indexed.
  auto numbers = [&](std::size_t from, std::size_t count) {
    n.clear();
    for (std::size_t i = from; i < from + count; ++i) {
      if (i >= pos.size()) return false;
      auto v = cli::ParseInteger(pos[i], INT32_MIN, INT32_MAX);
      if (!v) return false;
      n.push_back(*v);
    }
    return true;
  };
  // Common end of the operations: an exception in env wins over the text in `ok`. Callers may
  // therefore build that text from results before knowing whether the call succeeded.
  auto finish = [&](const std::string& ok) {
    if (env.failed()) {
      PrintException(env);
      return kExitFailure;
    }
    std::printf("%s\n", ok.c_str());
    return kExitOk;
  };
  if (op == "get-config") {
    // The size is tested first, so surplus arguments are refused as well as missing ones.
    if (pos.size() != 6 || !numbers(3, 3)) return cl.UsageError("get-config takes COUNT RESERVED INTERVAL");
    std::int32_t count_set = 0, area = 0;
    auto r = stub.modalGetConfig(n[0], n[1], static_cast<std::int16_t>(n[2]), count_set, area, env);
    return finish("result " + std::to_string(r) + " countSet " + std::to_string(count_set) + " areaSize " +
                  std::to_string(area));
  }
  if (op == "first-regist1") {
    if (pos.size() != 9 || !numbers(3, 4)) return cl.UsageError("first-regist1 takes VALUE COUNT SIZE INTERVAL ITEMS DATA");
    ModalRegistItemSeq items;
    // ITEMS is a comma-separated list of colon-separated items; an empty argument registers none,
    // as Split then returns no parts.
    for (auto& t : Split(pos[7], ',')) {
      auto m = Members(t, 6);
      if (!m) return cl.UsageError("an item is id:kind:offset:length:attr1:attr2, not '" + t + "'");
      items.push_back({(*m)[0], static_cast<std::int16_t>((*m)[1]), (*m)[2], (*m)[3], (*m)[4], (*m)[5]});
    }
    auto data = ParseHex(pos[8]);
    if (!data) return cl.UsageError("DATA is hexadecimal, not '" + pos[8] + "'");
    auto r = stub.modalFirstRegist1(n[0], n[1], n[2], static_cast<std::int16_t>(n[3]), items, *data, env);
    return finish("result " + std::to_string(r));
  }
  if (op == "bulk-send2") {
    // One number is read here because TEXT, at position 4, is passed on as it stands.
    if (pos.size() != 7 || !numbers(3, 1)) return cl.UsageError("bulk-send2 takes VALUE TEXT ITEMS DATA");
    ModalBulkItem2Seq items;
    for (auto& t : Split(pos[5], ',')) {
      auto m = Members(t, 8);
      if (!m) return cl.UsageError("an item is id:seq:kind:offset:length:dataLength:attr1:attr2, not '" + t + "'");
      const auto& v = *m;
      items.push_back({v[0], static_cast<std::uint16_t>(v[1]), static_cast<std::int16_t>(v[2]), v[3], v[4], v[5], v[6], v[7]});
    }
    auto data = ParseHex(pos[6]);
    if (!data) return cl.UsageError("DATA is hexadecimal, not '" + pos[6] + "'");
    stub.modalBulkSend2(n[0], pos[4], items, *data, env);
    // The stub call yields no result to print, so "sent" says no more than that env holds no
    // exception.
    return finish("sent");
  }
  if (op == "area-free1") {
    if (pos.size() != 5 || !numbers(3, 1)) return cl.UsageError("area-free1 takes VALUE ENTRIES");
    LongSeq entries;
    for (auto& t : Split(pos[4], ',')) {
      auto v = cli::ParseInteger(t, INT32_MIN, INT32_MAX);
      if (!v) return cl.UsageError("an entry is a number, not '" + t + "'");
      entries.push_back(static_cast<std::int32_t>(*v));
    }
    stub.modalAreaFree1(n[0], entries, env);
    return finish("sent");
  }
  if (op == "shutdown") {
    if (pos.size() != 4 || !numbers(3, 1)) return cl.UsageError("shutdown takes MODE");
    auto r = stub.pcShutdown(n[0], env);
    return finish("result " + std::to_string(r));
  }
  return cl.UsageError("unknown operation '" + op + "'");
}

// A modal data area of MODALSINK, decoded: head, header, registered entries.
int Area(const cli::CommandLine& cl) {
  auto peer = cl.Value("peer");
  auto device = cl.Integer("device", -1, 0, 255);
  if (!device) return kExitUsage;
  // Both sides are equal when both options are given or neither is, so this accepts exactly one of
  // them.
  if (peer.has_value() == (*device >= 0)) return cl.UsageError("area takes --peer IP or --device N");
  if (peer && !modalsink::IsDottedIpv4(*peer)) return cl.UsageError("--peer takes a dotted IPv4 address, not '" + *peer + "'");
  const std::string name = peer ? *peer : modalsink::DeviceAreaName(static_cast<int>(*device));
  auto opened = platform::OpenSharedMemory(name);
  if (!opened.ok()) return cl.Failure("no modal data area " + name);
  auto view = opened.handle.Map();
  if (!view.valid()) return cl.Failure("the modal data area " + name + " cannot be mapped");
  std::printf("area %s\n", name.c_str());
  // The view's size goes along with the pointer as the length of the bytes to decode.
  for (const auto& line : modalsink::DescribeArea(static_cast<const std::uint8_t*>(view.data()), view.size()))
    std::printf("%s\n", line.c_str());
  return kExitOk;
}

}  // namespace

int main(int argc, char** argv) {
  return cli::RunMain("modalctl", [&] {
    // "-t N" is the broker's own spelling of the worker count.
    std::vector<std::string> args(argv, argv + argc);
    for (auto& a : args)
      if (a == "-t") a = "--threads";
    // The parser takes char pointers, so the rewritten strings in args must outlive the use of av.
    std::vector<char*> av;
    for (auto& a : args) av.push_back(a.data());
    cli::CommandLine cl(
        {"modalctl",
         "modalctl ior --host H --port P [--key HEX]\n"
         "modalctl parse-ior TEXT\n"
         "modalctl serve [--port P] [--host H] [--listen A] [-t N] [--receive-timeout-ms N]\n"
         "modalctl call TARGET get-config|first-regist1|bulk-send2|area-free1|shutdown ARGS [--timeout-ms N]\n"
         "modalctl area --peer IP | --device N",
         "References of ncModal, a servant without a store on the broker's adapter, calls of the stub, and MODALSINK's modal data areas decoded.",
         {{"ZELMO_PORTNUM", "the adapter's port when --port is not given"},
          {"ORB_CLIENT_SENDBUF_SIZE", "send-buffer size of client sockets"},
          {"KYR_IPC_NAMESPACE", "prefix of the named objects of MODALSINK's areas"}}},
        {{"host", "H", "host text of the reference"},
         {"port", "P", "port of the reference or the adapter"},
         {"key", "HEX", "object key (default 01000000)"},
         {"listen", "A", "IPv4 address the adapter listens on (default every address)"},
         {"threads", "N", "worker threads (-t N)"},
         {"receive-timeout-ms", "N", "longest time a message may take to arrive (default 5000)"},
         {"timeout-ms", "N", "longest wait for a reply (default no limit)"},
         {"peer", "IP", "area: the modal data area of a peer (peer mode)"},
         {"device", "N", "area: the modal data area of device N (device mode)"}});
    // A value from Parse is the final exit code, and no command runs after it.
    if (auto exit = cl.Parse(static_cast<int>(av.size()), av.data())) return *exit;
    if (cl.Positionals().empty()) return cl.UsageError("a command is needed");
    const std::string& command = cl.Positionals()[0];
    if (command == "ior") return Ior(cl);
    if (command == "parse-ior") return ParseIor(cl);
    if (command == "serve") return Serve(cl);
    if (command == "call") return Call(cl);
    if (command == "area") return Area(cl);
    return cl.UsageError("unknown command '" + command + "'");
  });
}
