// Seed inputs of the fuzz targets whose inputs are frames, records and files
// of the suite, made by the suite's own code so that each target starts
// from inputs its parser takes whole:
//
//   expparser_fuzz            formulas the evaluator takes, zero-separated
//   ncwire_fuzz               request frames NCLINK32 sends for reads, writes
//                             and arrays, and the simulated NC's answers
//   nclink_items_fuzz         those answers' item blocks, as the target reads them
//   machine_description_fuzz  the machine descriptions under resources/machines
//   node_fuzz                 a node of every stored type as the node saver
//                             writes it (projtool's sample contents)
//   xnctcp_reply_fuzz         the simulated NC's TCP replies to xnctcp's requests
//   devhub_reply_fuzz         the simulated NC's discovery replies
//   shared_memory_fuzz        a control card window, a modal data cache table
//                             with entries, batch-cancel texts
//   giop_message_fuzz         GIOP requests of every ncModal operation and the
//                             fixed-size messages
//   giop_reference_fuzz       object references in CDR and as texts
//   handover_fuzz             the main program's hand-over frames
//   modal_items_fuzz          the modal receiver's operations with items
//
// Usage: fuzz_seed_writer FOLDER; writes FOLDER/<target>/<seed> and exits 1
// with a message when a seed cannot be made.

#include "ExpParser.h"
#include "HandOverMessage.h"
#include "KYR2VIEWStgDataFile.h"
#include "KYR2ViewOneTimeAdjustData.h"
#include "KYR2ViewProjectData.h"
#include "../ncbus/KVOSMEM/src/window.h"
#include "../ncbus/NCLINK32/src/cache_table.h"
#include "../tools/projtool/node_samples.h"
#include "kvo/control_card.h"
#include "kvo/kvocfg.h"
#include "kvo/modal_cancel_text.h"
#include "kvo/ncwire.h"
#include "kvo/ncwire_frame.h"
#include "nclink/item_codec.h"
#include "nclink/nclink32.h"
#include "ncsim/description.h"
#include "ncsim/discovery.h"
#include "ncsim/model.h"
#include "ncsim/tcp_front.h"
#include "modalorb/giop.h"
#include "modalorb/ncmodal.h"
#include "modalorb/reference.h"
#include "ncvalue/nc_value.h"
#include "xnctcp/xnctcp.h"

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

fs::path g_out;
int g_written = 0;

[[noreturn]] void Fail(const std::string& why) {
  std::fprintf(stderr, "fuzz_seed_writer: %s\n", why.c_str());
  std::exit(1);
}

void Write(const std::string& target, const std::string& name, const std::string& bytes) {
  const fs::path folder = g_out / target;
  fs::create_directories(folder);
  std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) Fail("cannot write " + (folder / name).string());
  ++g_written;
}

std::string Bytes(std::span<const std::uint8_t> bytes) { return std::string(bytes.begin(), bytes.end()); }

// A private folder for the simulated NC's file system and the configuration.
fs::path WorkFolder() {
  static const fs::path folder = [] {
    char name[] = "/tmp/kyr-fuzz-seeds-XXXXXX";
    if (!mkdtemp(name)) Fail("cannot make a work folder");
    return fs::path(name);
  }();
  return folder;
}

const char kDescription[] =
    "[Machine]\nFamily=ZK5\nSoftwareVersion=C1ZK5-0150K000-D0\nDiskSize=1048576\n[System1]\nAxes=X,Y\n"
    "[Axis X]\nSV005=150\n[Axis Y]\n[Items]\n5.1@1.1=double:2.5\n";

std::unique_ptr<ncsim::Model> MakeModel(const std::string& text, const char* fs) {
  std::string error;
  auto d = ncsim::ParseDescription(text, &error);
  if (!d) Fail("the seed machine does not parse: " + error);
  return std::make_unique<ncsim::Model>(std::move(*d), WorkFolder() / fs);
}

void Formulas() {
  // Each seed is one input: formulas cut at zero bytes, the first also used
  // as an arbitrary calculation over three channels.
  const std::vector<std::vector<std::string>> seeds = {
      {"1+2*3", "(1+2)*(3+4)", "2^-2"},
      {"sqrt(16)+SIN(0)+cos(0)", "atan(1)*4", "1.5e2+1E-1"},
      {"-7%3", "24/4/3", "pi"},
      {"asin(1)", "acos ( 1 )", "tan(0)"},
  };
  CExpParser parser;
  int n = 0;
  for (const auto& formulas : seeds) {
    std::string input;
    for (const std::string& f : formulas) {
      if (std::strncmp(parser.Parse(f.c_str()), "Ans = ", 6) != 0) Fail("the evaluator refuses the seed " + f);
      if (!input.empty()) input.push_back('\0');
      input += f;
    }
    Write("expparser_fuzz", "formulas" + std::to_string(n++), input);
  }
  Write("expparser_fuzz", "channels", std::string("@A*2+@B\0@C-1", 13));
}

// NCLINK32's frames to the simulated NC and its answers, taken on their way.
void WireFrames() {
  const fs::path config = WorkFolder() / "kvocfg.ini";
  std::ofstream(config) << "[System]\nWireTimeout=1000\n[Machine01]\nName=M01:\nKind=3\nModel=ZK5\nIP=127.0.0.1\n";
  setenv("KYR_KVOCFG", config.c_str(), 1);
  unsetenv("KYR_NCWIRE");
  kvocfgReload();
  auto model = MakeModel(kDescription, "wire-fs");
  struct Exchange {
    std::vector<std::uint8_t> request, answer;
  };
  std::vector<Exchange> exchanges;
  ncwire::SetInProcessHandler([&](std::span<const std::uint8_t> frame) {
    auto answer = model->HandleFrame(frame);
    exchanges.push_back({{frame.begin(), frame.end()}, answer});
    return answer;
  });
  struct Call {
    const char* name;
    std::int32_t type;
    std::size_t items;
  };
  std::vector<Call> calls;
  std::int32_t count = 0;
  if (kvoGetData(0, 0x01000100, 1, 2, 0, &count, 3) != 0) Fail("NCLINK32 reads no axis count");
  calls.push_back({"read-int", 3, 1});
  char version[32] = {};
  nclink::BytesItem text{sizeof version, version};
  if (kvoGetData(0, 0x01000000, 67, 2, 0, &text, 16) != 0) Fail("NCLINK32 reads no version text");
  calls.push_back({"read-text", 16, 1});
  char names[2][8] = {};
  nclink::BytesItem both[2] = {{8, names[0]}, {8, names[1]}};
  if (kvoGetData(0, 0x01000100, 127, 1, 0b11, both, 16) != 0) Fail("NCLINK32 reads no axis names");
  calls.push_back({"read-texts", 16, 2});
  double value = 0;
  if (kvoGetData(0, 0x01000100, 5, 1, 0b1, &value, 5) != 0) Fail("NCLINK32 reads no double item");
  calls.push_back({"read-double", 5, 1});
  std::int16_t sv = 0;
  if (kvoGetData(0, 0x01000000, 40, 4, 0b1, &sv, 2) != 0) Fail("NCLINK32 reads no servo parameter");
  calls.push_back({"read-short", 2, 1});
  sv = 160;
  if (kvoSetData(0, 0x01000000, 40, 4, 0b1, &sv, 2) != 0) Fail("NCLINK32 writes no servo parameter");
  calls.push_back({"write-short", 2, 1});
  ncwire::SetInProcessHandler({});
  unsetenv("KYR_KVOCFG");
  kvocfgReload();
  if (exchanges.size() < calls.size()) Fail("NCLINK32 sent fewer frames than requests");

  // The item target: a selector of the type and the item count, then the block.
  static const std::int32_t kItemTypes[] = {1, 2, 3, 4, 5, 6, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25,
                                            257, 258, 259, 261, 266, 267};
  // The last frames are the requests themselves (earlier ones may set up the connection).
  const std::size_t first = exchanges.size() - calls.size();
  for (std::size_t i = 0; i < calls.size(); ++i) {
    const Exchange& e = exchanges[first + i];
    Write("ncwire_fuzz", std::string(calls[i].name) + "-request", Bytes(e.request));
    Write("ncwire_fuzz", std::string(calls[i].name) + "-answer", Bytes(e.answer));
    const auto answer = ncwire::DecodeAnswer(e.answer);
    if (!answer) Fail(std::string("the simulated NC's answer does not decode: ") + calls[i].name);
    if (answer->blocks.empty()) continue;
    std::uint8_t selector = 0;
    while (kItemTypes[selector] != calls[i].type) ++selector;
    std::string seed{static_cast<char>(selector), static_cast<char>(calls[i].items - 1)};
    seed += Bytes(answer->blocks.front().bytes);
    Write("nclink_items_fuzz", calls[i].name, seed);
  }
}

void MachineDescriptions() {
  const fs::path folder = fs::path(KYR_SOURCE_DIR) / "resources" / "machines";
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().extension() != ".ini") continue;
    // The folder also holds the demo's engine settings, which describe no machine.
    if (entry.path().filename().string().find("ROZ") != std::string::npos) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    std::string error;
    if (!ncsim::ParseDescription(text, &error)) Fail(entry.path().string() + " does not parse: " + error);
    Write("machine_description_fuzz", entry.path().filename().string(), text);
  }
  Write("machine_description_fuzz", "small.ini", kDescription);
}

// One record of the node target: name, zero byte, the stream's bytes.
std::string NodeRecord(const QString& name, const std::string& bytes) {
  return name.toStdString() + '\0' + bytes;
}

std::string StreamBytes(CKYR2VIEWStgDataFile& stg, _Node* stream) {
  std::vector<std::uint8_t> bytes(1 << 20);
  std::uint32_t length = 0;
  if (stg.Read(stream, bytes.data(), static_cast<std::uint32_t>(bytes.size()), &length) != 0) return {};
  return std::string(reinterpret_cast<const char*>(bytes.data()), length);
}

void Nodes() {
  // The target's flag byte counts the types in this order (bits 1-4).
  static constexpr int kTypes[] = {104, 103, 101, 102, 106, 107, 108, 109, 110, 111, 112, 113, 117, 118};
  static std::vector<char> buffer(kSharedBufferSize);
  for (std::size_t index = 0; index < std::size(kTypes); ++index) {
    const int type = kTypes[index];
    const QString path = QString::fromStdString((WorkFolder() / ("node" + std::to_string(type) + ".kyr")).string());
    CKYR2VIEWStgDataFile stg;
    if (stg.Create(path) != 0) Fail("cannot create a project file for the node seeds");
    _stNcSysInfo nc;
    CKYR2ViewOneTimeAdjustData node(&nc);
    node.SetProjectFileOperateObject(&stg);
    node.SetBuffer(buffer.data());
    node.SetOpenDataMap(NodeKindCodeTable);
    const QString time = QStringLiteral("240102030405");
    node.SetOnetimeBasicInfo(1, type, QStringLiteral("X_001(") + time + u')', nullptr);
    const projtool::SampleOptions sample{type, type == 117 ? QStringLiteral("Z") : QStringLiteral("X"), 1, 4};
    projtool::FillSampleObject(node, sample);
    const QByteArray data = projtool::SampleData(sample);
    node.SetSampledData(data.constData(), static_cast<int>(data.size()));
    QString ncType = QStringLiteral("ZK50V");
    if (!node.SaveAdjustData(&ncType, 1, 0)) Fail("the node saver refuses a node of type " + std::to_string(type));

    _Node* kind = stg.GetChild(CKYR2ViewOneTimeAdjustData::GetKindStorageName(type), nullptr);
    _Node* storage = kind ? stg.GetChild(time, kind) : nullptr;
    QStringList names;
    if (!storage || stg.GetChildList(storage, names) != 0) Fail("the saved node of type " + std::to_string(type) + " is not there");
    std::string seed(1, static_cast<char>(index << 1));
    auto add = [&seed](const std::string& record) {
      if (seed.size() > 1) seed += "\xFF\xFE";
      seed += record;
    };
    for (const QString& name : names) {
      _Node* child = stg.GetChild(name, storage);
      if (!child) continue;
      if (child->iType == 2) {
        add(NodeRecord(name, StreamBytes(stg, child)));
      } else if (name == QLatin1String("MeasureCommonData")) {
        QStringList inner;
        stg.GetChildList(child, inner);
        for (const QString& innerName : inner) {
          _Node* stream = stg.GetChild(innerName, child);
          if (stream && stream->iType == 2) add(NodeRecord(QStringLiteral("M/") + innerName, StreamBytes(stg, stream)));
        }
      }
    }
    stg.Close();
    Write("node_fuzz", "type" + std::to_string(type), seed);
  }
}

// The simulated NC's TCP front answering xnctcp's requests through a relay.
ncsim::TcpFront* g_front = nullptr;
std::vector<std::string> g_replies;

std::int32_t FrontTransfer(NcRelay*, std::int32_t send_length, const std::uint8_t* send, std::int32_t capacity,
                           std::int32_t* received, std::uint8_t* receive, std::int32_t*) {
  const auto reply = g_front->Answer(std::span<const std::uint8_t>(send + 6, static_cast<std::size_t>(send_length - 6)));
  g_replies.push_back(Bytes(reply));
  const std::size_t n = std::min<std::size_t>(reply.size() + 6, static_cast<std::size_t>(capacity));
  std::memset(receive, 0, 6);
  if (n > 6) std::memcpy(receive + 6, reply.data(), n - 6);
  *received = static_cast<std::int32_t>(n);
  return 0;
}
std::int32_t FrontPrepare(NcRelay*, std::int32_t, std::int32_t, std::int32_t*) { return 0; }
const NcRelayOps kFrontOps{{}, FrontTransfer, FrontPrepare};

void TcpReplies() {
  std::ifstream in(fs::path(KYR_SOURCE_DIR) / "resources" / "machines" / "yq30-demo.ini", std::ios::binary);
  auto model = MakeModel(std::string{std::istreambuf_iterator<char>(in), {}}, "tcp-fs");
  ncsim::TcpFront front(*model);
  g_front = &front;
  NcRelay relay{&kFrontOps};
  const std::uint32_t machine = 1u << 24, system1 = machine | 1u << 8;
  std::int32_t count = 0;
  xncReadData(&relay, system1, 1, 2, &count, ncvalue::kInt32);
  char text[64] = {};
  ncvalue::TextValue t{sizeof text, text};
  xncReadData(&relay, machine, 67, 3, &t, ncvalue::kText);
  xncActivatePLC(&relay, machine, 1);
  XncTextRecord alarm{sizeof text, text};
  xncGetCurrentAlarmMsg(&relay, system1, 2, 0, &alarm, 16);
  XncBlockRecord block{0, sizeof text, text};
  xncGetCurrentPrgBlock(&relay, system1, 1, &block, 258);
  std::int32_t list[xnctcp::kMaxToolLifeList] = {};
  xncGetTLFToolList(&relay, machine, 1, 0, &count, list);
  std::uint8_t value[256] = {};
  xncGetTLFValue(&relay, machine, 1, 1, value);
  g_front = nullptr;
  if (g_replies.size() < 5) Fail("the TCP front answered fewer requests than sent");
  std::string all;
  for (std::size_t i = 0; i < g_replies.size(); ++i) {
    Write("xnctcp_reply_fuzz", "reply" + std::to_string(i), g_replies[i]);
    all += g_replies[i];
  }
  Write("xnctcp_reply_fuzz", "replies", all);  // one after another, as on a socket
}

void DiscoveryReplies() {
  const ncsim::DiscoveryIdentity identities[] = {
      {"C1ZK5-0150K000-D0", "KS0001"}, {"YQ30-0210A-00", "7734-2"}, {"", ""}};
  int n = 0;
  for (const auto& identity : identities) Write("devhub_reply_fuzz", "reply" + std::to_string(n++), ncsim::DiscoveryReply(identity));
}

struct NoCancels : nclink::Canceller {
  void CancelOne(std::int32_t) override {}
  std::int32_t CancelBatch(const std::vector<std::int32_t>&) override { return 0; }
};

void SharedMemory() {
  // The card lays its window out in named shared memory of this process's own namespace.
  setenv("KYR_IPC_NAMESPACE", ("fuzz-seeds-" + std::to_string(getpid())).c_str(), 1);
  auto card = kvo::ControlCard::Create(1);
  const std::uint32_t physical = kvo::CardPhysicalAddress(1);
  const std::uint32_t size = kvo::CardWindowSize(physical);
  auto* base = static_cast<std::uint8_t*>(card ? kvo::MapCardWindow(physical, size) : nullptr);
  if (!base) Fail("the control card made no window");
  auto window = kvosmem::Window::Check(base, size);
  if (!window) Fail("the control card's window does not pass KVOSMEM's check");
  Write("shared_memory_fuzz", "window", std::string(1, '\0') + std::string(reinterpret_cast<char*>(base), size));
  // A message waiting on each side's receive ring: a length word, a command word and the bytes.
  for (int side = 1; side <= 2; ++side) {
    const std::uint8_t message[8] = {4, 0, 1, 0, 'P', 'I', 'N', 'G'};
    window->Put(window->SendRing(3 - side), message, sizeof message);
  }
  Write("shared_memory_fuzz", "window-messages", std::string(1, '\0') + std::string(reinterpret_cast<char*>(base), size));
  kvo::UnmapCardWindow(base);
  card.reset();

  // A cache table of 8 entries and a cancel unit of 2, with three entries stored.
  constexpr std::uint32_t kEntries = 8, kUnit = 2;
  nclink::CacheControl control{};
  std::vector<nclink::CacheEntry> entries(kEntries);
  std::vector<std::int32_t> cancel(kEntries + kUnit);
  nclink::CacheTable table(&control, entries.data(), cancel.data(), kEntries, kUnit, 0);
  table.Initialise(0x01000000, false, 1);
  NoCancels none;
  for (std::uint32_t i = 0; i < 3; ++i) table.Store(nclink::kNoEntry, 0x01000100u | i, 1 + i, 2, 2, 7 + i, none);
  if (!table.Check()) Fail("the cache table the seed writer filled does not pass its check");
  std::string seed{'\1', static_cast<char>(kEntries - 1), static_cast<char>(kUnit - 1)};
  seed.append(reinterpret_cast<const char*>(&control), sizeof control);
  seed.append(reinterpret_cast<const char*>(entries.data()), entries.size() * sizeof(nclink::CacheEntry));
  Write("shared_memory_fuzz", "cache-table", seed);

  Write("shared_memory_fuzz", "cancel-text", '\2' + kvo::EncodeCancelText({0x1F, 0x1F, 0x300, 0}));
}

// GIOP 1.0 requests of every ncModal operation as the suite's stub writes
// them (object key: slot 1, little endian), the fixed-size messages, and a
// request in big-endian order.
std::string GiopRequest(const std::string& operation, const std::function<void(modalorb::CdrStream&, Environment&)>& in,
                        bool big_endian = false) {
  modalorb::CdrStream s(4096);
  Environment env;
  modalorb::WriteHeader(s, modalorb::kRequest, env);
  s.WriteULong(0, env);  // no service contexts
  s.WriteULong(7, env);  // request id
  s.WriteBoolean(operation != "pcShutdown", env);
  const std::uint8_t key[] = {1, 0, 0, 0};
  s.WriteOctetSeq(key, env);
  s.WriteString(operation, env);
  s.WriteOctetSeq({}, env);  // no principal
  in(s, env);
  std::string bytes(reinterpret_cast<const char*>(s.Data()), s.Offset());
  const auto body = static_cast<std::uint32_t>(bytes.size() - modalorb::kHeaderSize);
  for (int i = 0; i < 4; ++i) bytes[8 + i] = static_cast<char>(body >> (8 * i));
  if (big_endian) {
    // The header's order flag and its size; the body's words are swapped
    // where they stand on their own (enough for a reader's first steps).
    bytes[6] = 0;
    for (int i = 0; i < 4; ++i) bytes[8 + i] = static_cast<char>(body >> (8 * (3 - i)));
  }
  return bytes;
}

void GiopMessages() {
  const std::vector<std::uint8_t> block = {1, 2, 3, 4, 5, 6, 7, 8};
  const ModalRegistItemSeq items = {{0x10001, 1, 0, 4, 0, 0}, {0x10002, 2, 4, 4, 1, 1}};
  const ModalBulkItemSeq bulk = {{0x10001, 0}, {0x10002, 1}};
  const ModalBulkItem2Seq bulk2 = {{0x10001, 1, 1, 0, 4, 4}};
  const LongSeq entries = {1, 2};
  using S = modalorb::CdrStream;
  using E = Environment;
  const struct {
    const char* name;
    std::function<void(S&, E&)> in;
  } kOperations[] = {
      {"modalFirstRegist", [&](S& s, E& e) {
         s.WriteString("NC1", e), s.WriteLong(2, e), s.WriteLong(8, e), s.WriteShort(100, e);
         modalorb::Write(s, items, e), s.WriteOctetSeq(block, e);
       }},
      {"modalFirstRegist1", [&](S& s, E& e) {
         s.WriteLong(1, e), s.WriteLong(2, e), s.WriteLong(8, e), s.WriteShort(100, e);
         modalorb::Write(s, items, e), s.WriteOctetSeq(block, e);
       }},
      {"modalGetConfig", [&](S& s, E& e) { s.WriteLong(2, e), s.WriteLong(0, e), s.WriteShort(100, e); }},
      {"modalNormalRegist", [&](S& s, E& e) { s.WriteString("NC1", e), modalorb::Write(s, items, e), s.WriteOctetSeq(block, e); }},
      {"modalNormalRegist1", [&](S& s, E& e) { s.WriteLong(1, e), modalorb::Write(s, items, e), s.WriteOctetSeq(block, e); }},
      {"modalBulkSend", [&](S& s, E& e) {
         s.WriteString("NC1", e), s.WriteString("", e), modalorb::Write(s, bulk, e), s.WriteOctetSeq(block, e);
       }},
      {"modalBulkSend1", [&](S& s, E& e) {
         s.WriteLong(1, e), s.WriteString("", e), modalorb::Write(s, bulk, e), s.WriteOctetSeq(block, e);
       }},
      {"modalBulkSend2", [&](S& s, E& e) {
         s.WriteLong(1, e), s.WriteString("", e), modalorb::Write(s, bulk2, e), s.WriteOctetSeq(block, e);
       }},
      {"modalAreaFree", [&](S& s, E& e) { s.WriteString("NC1", e), modalorb::Write(s, entries, e); }},
      {"modalAreaFree1", [&](S& s, E& e) { s.WriteLong(1, e), modalorb::Write(s, entries, e); }},
      {"pcShutdown", [&](S& s, E& e) { s.WriteLong(0, e); }},
  };
  for (const auto& op : kOperations) Write("giop_message_fuzz", op.name, GiopRequest(op.name, op.in));
  Write("giop_message_fuzz", "unknown-operation", GiopRequest("noSuchOperation", [](S&, E&) {}));
  Write("giop_message_fuzz", "big-endian", GiopRequest("modalGetConfig", kOperations[2].in, true));
  // A locate request for slot 1, a cancel and a close.
  std::string locate = std::string("GIOP\x01\x00\x01\x03", 8) + std::string("\x0c\0\0\0", 4) +
                       std::string("\x07\0\0\0\x04\0\0\0\x01\0\0\0", 12);
  Write("giop_message_fuzz", "locate", locate);
  Write("giop_message_fuzz", "cancel", std::string("GIOP\x01\x00\x01\x02\x04\0\0\0\x07\0\0\0", 16));
  Write("giop_message_fuzz", "close", std::string("GIOP\x01\x00\x01\x05\0\0\0\0", 12));
}

// References as the broker writes them: CDR and their "IOR:" text, a nil
// one, and the corbaloc form.
void GiopReferences() {
  modalorb::ReferenceData ref;
  ref.type_id = kNcModalId;
  ref.profile = modalorb::ProfileBody{0x0001, "127.0.0.1", 2809, {1, 0, 0, 0}};
  for (const bool nil : {false, true}) {
    modalorb::ReferenceData& r = ref;
    if (nil) r.profile.reset();
    modalorb::CdrStream s(512);
    Environment env;
    modalorb::WriteReference(s, r, env);
    Write("giop_reference_fuzz", nil ? "nil.cdr" : "ncmodal.cdr", std::string(reinterpret_cast<const char*>(s.Data()), s.Offset()));
    if (!nil) Write("giop_reference_fuzz", "ncmodal.ior", modalorb::object_to_string(r, env));
  }
  Write("giop_reference_fuzz", "corbaloc", "corbaloc:iiop:1.0@127.0.0.1:2809/%01%00%00%00");
  Write("giop_reference_fuzz", "corbaloc-name", "corbaloc:iiop:1.0@localhost:43817/NameService");
}

// The hand-over stream of a second start: frames of paths (the first byte
// is the fuzzer's piece size), an empty path, one of the largest size, and
// a cut frame.
void HandOverFrames() {
  auto frames = [](std::uint8_t piece, const std::vector<std::u16string>& paths) {
    std::string bytes(1, static_cast<char>(piece));
    for (const auto& path : paths) {
      const auto frame = handover::EncodeFrame(path);
      bytes.append(frame.begin(), frame.end());
    }
    return bytes;
  };
  Write("handover_fuzz", "one-path", frames(63, {u"/home/user/Kyrolith/a.kyr"}));
  Write("handover_fuzz", "two-paths-in-pieces", frames(2, {u"/data/Zelle \u00e4.kyr", u"/data/b.kyr"}));
  Write("handover_fuzz", "empty", frames(0, {u""}));
  Write("handover_fuzz", "longest", frames(63, {std::u16string(handover::kMaxUnits, u'a')}));
  std::string cut = frames(5, {u"/data/c.kyr"});
  Write("handover_fuzz", "cut", cut.substr(0, cut.size() - 3));
}

// The modal receiver's operations: op, item count and area size bytes,
// then the items and the data block, as the fuzz target reads them.
void ModalItems() {
  auto bytes_of = [](const auto& value) { return std::string(reinterpret_cast<const char*>(&value), sizeof value); };
  const std::string block = "\x01\x02\x03\x04\x05\x06\x07\x08";
  std::string regist = std::string("\x00\x02\x04", 3);
  regist += bytes_of(ModalRegistItem{0x10001, 1, 0, 4, 0, 0}) + bytes_of(ModalRegistItem{0x10002, 2, 4, 4, 1, 1}) + block;
  Write("modal_items_fuzz", "first-regist", regist);
  regist[0] = 1;
  Write("modal_items_fuzz", "normal-regist", regist);
  Write("modal_items_fuzz", "bulk", std::string("\x02\x02\x04", 3) + bytes_of(ModalBulkItem{0x10001, 0}) +
                                        bytes_of(ModalBulkItem{0x10002, 1}) + block);
  Write("modal_items_fuzz", "bulk2", std::string("\x03\x01\x04", 3) + bytes_of(ModalBulkItem2{0x10001, 1, 1, 0, 4, 4}) + block);
  std::int32_t one = 1, config = 3;
  Write("modal_items_fuzz", "free-and-configure", std::string("\x04\x01\x00", 3) + bytes_of(one) + bytes_of(config));
  // An item that points past the data part.
  Write("modal_items_fuzz", "past-the-part",
        std::string("\x00\x01\x00", 3) + bytes_of(ModalRegistItem{0x10001, 1, 0x7FFFFFF0, 64, 0, 0}) + block);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_seed_writer FOLDER\n");
    return 2;
  }
  g_out = argv[1];
  Formulas();
  WireFrames();
  MachineDescriptions();
  Nodes();
  TcpReplies();
  DiscoveryReplies();
  SharedMemory();
  GiopMessages();
  GiopReferences();
  HandOverFrames();
  ModalItems();
  std::error_code ec;
  fs::remove_all(WorkFolder(), ec);
  std::printf("fuzz_seed_writer: %d seeds in %s\n", g_written, g_out.c_str());
  return 0;
}
