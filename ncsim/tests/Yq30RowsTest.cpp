// What a YQ30 machine answers at the rows its engine reads, through xnctcp
// against the TCP front of a small YQ30 machine in this process: the rows
// in the NC's own types, the NC parameters of areas 1 and 2, and the NC
// files (copies both ways, delete, free space).

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "ncsim/description.h"
#include "ncsim/model.h"
#include "ncsim/tcp_front.h"
#include "ncvalue/nc_value.h"
#include "platform/clock.h"
#include "testsupport/test_support.h"
#include "xnctcp/cyclic_frames.h"
#include "xnctcp/frames.h"
#include "xnctcp/xnctcp.h"

namespace {

namespace fs = std::filesystem;

constexpr std::int32_t Code(std::uint32_t v) { return static_cast<std::int32_t>(v); }
constexpr std::int32_t kNoSuchItem = Code(0x8004019Du);

// X, Y and C (the C axis of S1, sharing its drive connection number 5) in
// system 1, Z2 in system 2, the PLC axis P1: serial axes 1-5.
constexpr const char* kMachine =
    "[Machine]\nFamily=YQ30\nModelText=YQ30-0210A000-B1\nDiskSize=1048576\n"
    "[System1]\nAxes=X,Y,C\nSpindles=S1\n"
    "[Axis X]\nDrive=QVD-15A\nSV018=10\n[Axis Y]\nDrive=QVD-15A\n[Axis C]\nDrive=QVD-35A\nSpindleFlag=1\nConnection=5\n"
    "[Spindle S1]\nDrive=QVS-37A\nConnection=5\nSP001=8000\n"
    "[System2]\nAxes=Z2\n[Axis Z2]\nDrive=QVD-25A\n"
    "[PlcAxes]\nAxes=P1\n[PlcAxis P1]\nDrive=QVD-05A\n"
    "[NcParameters 1]\n1026=X\n1037=3\n1285=5\n1206=12000\n2001=30000\n2001@2=24000\n1020@2=7\n"
    "[NcParameters 2]\n2001=15000\n1019=4\n"
    "[Files]\nM01:\\PRG\\USER\\O100.PRG=G91G01X1.F100\\nM30\\n%\n";

std::uint32_t Address(std::int32_t system, std::int32_t axis) {
  return 1u << 24 | static_cast<std::uint32_t>(system) << 8 | static_cast<std::uint32_t>(axis);
}

// Carries each frame straight to a front and keeps the type the NC gave
// the value it answered.
struct TypeRelay {
  NcRelay base;
  ncsim::TcpFront* front;
  ncsim::TcpFiles::Peer peer;
  std::int32_t nc_type = -1;

  static std::int32_t Transfer(NcRelay* relay, std::int32_t length, const std::uint8_t* send, std::int32_t capacity,
                               std::int32_t* received, std::uint8_t* receive, std::int32_t*) {
    auto* r = reinterpret_cast<TypeRelay*>(relay);
    std::vector<std::uint8_t> frame(send + 6, send + length);
    frame.resize(frame.size() + 2, 0);  // the two bytes the relay does not carry
    const auto reply = r->front->Answer(frame, r->peer);
    r->nc_type = reply.size() >= xnctcp::kReplyDataImage ? xnctcp::GetI32(reply.data() + xnctcp::kReplyDataType) : -1;
    std::memset(receive, 0, static_cast<std::size_t>(capacity));
    std::memcpy(receive + 6, reply.data(), std::min<std::size_t>(reply.size(), capacity - 6));
    *received = capacity;
    return 0;
  }
  static std::int32_t Prepare(NcRelay*, std::int32_t, std::int32_t, std::int32_t*) { return 0; }
  static inline const NcRelayOps kOps{{}, Transfer, Prepare};

  explicit TypeRelay(ncsim::TcpFront* f) : base{&kOps}, front(f) {}
  ~TypeRelay() { front->Forget(peer); }
  NcRelay* get() { return &base; }
};

class Yq30Rows : public testing::Test {
 protected:
  void SetUp() override {
    setenv("KYR_IPC_NAMESPACE", kyrtest::UniqueName("ncsim-yq30").c_str(), 1);
    std::string error;
    auto description = ncsim::ParseDescription(kMachine, &error);
    ASSERT_TRUE(description) << error;
    model_ = std::make_unique<ncsim::Model>(std::move(*description), dir_ / "fs");
    front_ = std::make_unique<ncsim::TcpFront>(*model_);
    ASSERT_TRUE(front_->Start(0, &error)) << error;
    XncProtocol p{};
    p.kind = 4;
    std::strcpy(p.tcp.address, "127.0.0.1");
    p.tcp.port = front_->port() - 2;
    ASSERT_EQ(SetProtocol(1u << 24, &p), 0);
    relay_ = std::make_unique<TypeRelay>(front_.get());
  }
  void TearDown() override {
    std::int32_t unused = 0;
    xncIoctl(nullptr, 0, 13, &unused);
    xncIoctl(nullptr, 0, 14, &unused);  // ends every session
    relay_.reset();
    front_.reset();
  }

  // Reads in `type`; *nc_type the type the NC answered the value in.
  std::int32_t ReadInt(std::int32_t system, std::int32_t axis, std::int32_t section, std::int32_t subsection,
                       std::int32_t type, std::int64_t* value, std::int32_t* nc_type = nullptr) {
    std::int64_t raw = 0;
    const std::int32_t rc = xncReadData(relay_->get(), Address(system, axis), section, subsection, &raw, type);
    *value = type == 1 ? static_cast<std::int8_t>(raw) : type == 2 ? static_cast<std::int16_t>(raw)
                                                                  : static_cast<std::int32_t>(raw);
    if (nc_type) *nc_type = relay_->nc_type;
    return rc;
  }
  std::int32_t ReadText(std::int32_t system, std::int32_t axis, std::int32_t section, std::int32_t subsection,
                        std::string* text) {
    char buffer[128] = {};
    ncvalue::TextValue t{sizeof buffer, buffer};
    const std::int32_t rc = xncReadData(relay_->get(), Address(system, axis), section, subsection, &t, ncvalue::kText);
    *text = buffer;
    return rc;
  }

  kyrtest::TempDir dir_;
  kyrtest::ScopedEnv space_{"KYR_IPC_NAMESPACE"}, config_{"KYR_KVOCFG"};
  std::unique_ptr<ncsim::Model> model_;
  std::unique_ptr<ncsim::TcpFront> front_;
  std::unique_ptr<TypeRelay> relay_;
};

struct NumberCase {
  const char* what;
  std::int32_t system, axis, section, subsection;
  std::int32_t type;  // the engine's type, which the NC answers in
  std::int64_t value;
};
const NumberCase kNumbers[] = {
    {"item 0, system 1", 1, 0, 1, 20000, 3, 3},
    {"item 0, system 2", 2, 0, 1, 20000, 3, 1},
    {"item 1", 0, 0, 1, 20001, 3, 2},
    {"item 3", 0, 0, 1, 20004, 3, 1},
    {"item 91", 0, 0, 1, 20005, 3, 1},
    {"item 97", 0, 0, 1, 22000, 3, 1},
    {"item 2: the part systems' axes", 0, 0, 1, 20002, 3, 4},
    {"item 102", 0, 0, 1, 22002, 1, 1},
    {"item 121", 0, 0, 1, 22001, 1, 0},
    {"item 99, serial axis 1", 0, 1, 27, 20204, 3, 0},
    {"item 126, spindle 1", 0, 1, 26, 20205, 1, 0},
    {"item 292, not protected: bit 2 set", 0, 0, 1, 40098, 3, 4},
    {"item 4, system 1: ready", 1, 0, 23, 24, 2, 3},
    {"item 5, system 2: memory operation", 2, 0, 23, 30, 2, 1},
    {"item 113", 0, 0, 1, 31212, 3, 1},
    {"item 35 of the NC", 0, 0, 1, 31173, 3, 0},
    {"item 35 of system 2", 2, 0, 1, 31173, 3, 0},
    {"item 114 + 7", 0, 0, 1, 31228, 3, 0},
    {"item 133 + 7", 0, 0, 1, 31338, 3, 0},
    {"item 12", 0, 0, 1, 31100, 3, 0},
    {"item 17 + 7", 0, 0, 1, 31127, 3, 0},
    {"item 23", 0, 0, 1, 31160, 3, 0},
    {"item 36", 0, 0, 1, 31174, 3, 0},
    {"item 36, read instead", 0, 0, 1, 31213, 3, 0},
    {"item 110", 0, 0, 1, 31210, 3, 0},
    {"item 100, system 1", 0, 0, 10218, 2432, 3, 0},
    {"item 100, system 2", 0, 0, 10218, 2532, 3, 0},
    {"item 242", 0, 0, 10025, 808, 2, 0},
    {"item 243", 0, 0, 10025, 809, 2, 0},
    {"item 244, system 2", 0, 0, 10024, 1459 + 256, 1, 0},
    {"item 87 (1037), described", 1, 0, 1, 41037, 1, 3},
    {"item 87 (1037), power-on", 2, 0, 1, 41037, 1, 0},
    {"item 87 (1037) of the NC: the first system's", 0, 0, 1, 41037, 1, 3},
    {"item 88 (1076)", 1, 0, 1, 41076, 1, 0},
    {"item 249 (1285), described", 1, 0, 1, 41285, 1, 5},
    {"item 266 (1040)", 1, 0, 1, 41040, 1, 0},
    {"item 53 (1017), system 1 axis 2", 1, 2, 2, 41017, 3, 0},
    {"item 104 (1019), system 1 axis 1", 1, 1, 2, 41019, 2, 0},
    {"item 104 (1019), system 2 axis 1: described for the system", 2, 1, 2, 41019, 2, 4},
    {"item 54 (1020), X", 1, 1, 2, 41020, 2, 0},
    {"item 54 (1020), C: a spindle's C axis", 1, 3, 2, 41020, 2, 1},
    {"item 54 (1020), Y: described for the axis", 1, 2, 2, 41020, 2, 7},
    {"item 124 (1021), X", 1, 1, 2, 41021, 3, 1},
    {"item 124 (1021), C", 1, 3, 2, 41021, 3, 5},
    {"item 124 (1021), Z2", 2, 1, 2, 41021, 3, 3},
    {"item 124 (3031), spindle 1: its C axis's", 0, 1, 2, 43031, 2, 5},
    {"item 10, serial axis 5 (P1) before the drive computed it", 0, 5, 27, 20208, 2, 0},
    {"item 40: SV018 of serial axis 1", 0, 1, 40, 17, 2, 10},
    {"item 129: SP001 of spindle 1", 0, 1, 129, 0, 2, 8000},
};

struct TextCase {
  const char* what;
  std::int32_t system, axis, section, subsection;
  const char* text;
};
const TextCase kTexts[] = {
    {"item 11", 0, 0, 1, 40001, "YQ30-0210A000-B1"},
    {"item 7, serial axis 1", 0, 1, 27, 20200, "QVD-15A"},
    {"item 7, serial axis 3 (C)", 0, 3, 27, 20200, "QVD-35A"},
    {"item 7, serial axis 4 (Z2)", 0, 4, 27, 20200, "QVD-25A"},
    {"item 7, serial axis 5 (P1)", 0, 5, 27, 20200, "QVD-05A"},
    {"item 89 (1003), system 2", 2, 0, 1, 41003, "B"},
    {"item 51, serial axis 4 (Z2)", 0, 4, 27, 20201, "Z2"},
    {"item 51, PLC axis 1 of the PLC-axis system", 3, 1, 38, 20201, "P1"},
    {"item 51, spindle 1", 0, 1, 26, 20201, "S1"},
    {"item 115", 0, 0, 1, 40004, ""},
    {"item 134 + 7", 0, 0, 1, 31448, ""},
    {"item 43 (1026)", 1, 0, 1, 41026, "X"},
};

TEST_F(Yq30Rows, TheEngineRowsAnswerInTheirTypes) {
  for (const auto& c : kNumbers) {
    std::int64_t v = -1;
    std::int32_t nc_type = 0;
    EXPECT_EQ(ReadInt(c.system, c.axis, c.section, c.subsection, c.type, &v, &nc_type), 0) << c.what;
    EXPECT_EQ(v, c.value) << c.what;
    EXPECT_EQ(nc_type, c.type) << c.what;
  }
  for (const auto& c : kTexts) {
    std::string text = "?";
    EXPECT_EQ(ReadText(c.system, c.axis, c.section, c.subsection, &text), 0) << c.what;
    EXPECT_EQ(text, c.text) << c.what;
    EXPECT_EQ(relay_->nc_type, ncvalue::kText) << c.what;
  }
  // Beyond the rows: channel 8, a spindle or a system the machine does not
  // have, a ZK row.
  const struct {
    const char* what;
    std::int32_t system, axis, section, subsection;
  } absent[] = {
      {"item 17 + 8", 0, 0, 1, 31128},
      {"item 114 + 8", 0, 0, 1, 31229},
      {"item 3031, spindle 2", 0, 2, 2, 43031},
      {"item 100, system 3", 0, 0, 10218, 2632},
      {"item 0, system 3", 3, 0, 1, 20000},
      {"ZK item 113", 0, 0, 74, 81},
  };
  for (const auto& c : absent) {
    std::int64_t v = 0;
    EXPECT_EQ(ReadInt(c.system, c.axis, c.section, c.subsection, 3, &v), kNoSuchItem) << c.what;
  }
}

TEST_F(Yq30Rows, RowsThatShowTheModelsValuesFollowIt) {
  // The conversion number once the drive has computed it (100 ms):
  // 65,536 x 0.01, the engine's factor from 0.01 % to %.
  std::int64_t v = -1;
  ASSERT_EQ(ReadInt(0, 1, 27, 20208, 2, &v), 0);
  EXPECT_EQ(v, 0);
  model_->Advance(900);
  ASSERT_EQ(ReadInt(0, 1, 27, 20208, 2, &v), 0);
  EXPECT_EQ(v, 655);

  // A sampling start written to item 12 at the engine's row starts the
  // sampling engine: item 110 leaves idle at once.
  const std::int32_t start = 1;
  ASSERT_EQ(xncWriteData(relay_->get(), Address(0, 0), 1, 31100, &start, ncvalue::kInt32), 0);
  ASSERT_EQ(ReadInt(0, 0, 1, 31210, 3, &v), 0);
  EXPECT_NE(v, 0);
  ASSERT_EQ(ReadInt(0, 0, 1, 31100, 3, &v), 0);
  EXPECT_EQ(v, 1);

  // The counts are the NC's and stay read-only at the engine's row too.
  const std::int32_t two = 2;
  EXPECT_EQ(xncWriteData(relay_->get(), Address(0, 0), 1, 20001, &two, ncvalue::kInt32), Code(0x8004029Eu));
  EXPECT_EQ(xncWriteData(relay_->get(), Address(0, 0), 1, 40098, &two, ncvalue::kInt32), Code(0x8004029Eu));
  ASSERT_EQ(ReadInt(0, 0, 1, 20001, 3, &v), 0);
  EXPECT_EQ(v, 2);

  // A protected machine holds 0 in its protection word.
  std::string error;
  auto description = ncsim::ParseDescription("[Machine]\nFamily=YQ30\nProtect=1\n[System1]\nAxes=X\n", &error);
  ASSERT_TRUE(description) << error;
  ncsim::Model guarded(std::move(*description), dir_ / "guarded");
  ncsim::TcpFront front(guarded);
  TypeRelay relay(&front);
  std::int32_t word = -1;
  ASSERT_EQ(xncReadData(relay.get(), Address(0, 0), 1, 40098, &word, ncvalue::kInt32), 0);
  EXPECT_EQ(word, 0);
}

TEST_F(Yq30Rows, NcParametersLiveInTheirAreaAndASystemValueAnswersForEveryAxis) {
  struct Case {
    const char* what;
    std::int32_t system, axis, section, subsection, type;
    std::int64_t value;
  };
  const Case cases[] = {
      {"1206 of system 1", 1, 0, 1, 41206, 3, 12000},
      {"1206 read for axis 2: the system's", 1, 2, 1, 41206, 3, 12000},
      {"2001 of system 1, axis 1: the system's", 1, 1, 2, 42001, 3, 30000},
      {"2001 of system 1, axis 2: its own", 1, 2, 2, 42001, 3, 24000},
      {"2001 of system 1, axis 3: the system's", 1, 3, 2, 42001, 3, 30000},
      {"2001 of system 1 without an axis", 1, 0, 2, 42001, 3, 30000},
      {"2001 of system 2, axis 1", 2, 1, 2, 42001, 3, 15000},
  };
  for (const auto& c : cases) {
    std::int64_t v = -1;
    std::int32_t nc_type = 0;
    EXPECT_EQ(ReadInt(c.system, c.axis, c.section, c.subsection, c.type, &v, &nc_type), 0) << c.what;
    EXPECT_EQ(v, c.value) << c.what;
    EXPECT_EQ(nc_type, c.type) << c.what;
  }
  // The other area, the ZK section and a system without the parameter.
  const Case absent[] = {
      {"1206 in area 2", 1, 1, 2, 41206, 3, 0},
      {"2001 in area 1", 1, 0, 1, 42001, 3, 0},
      {"1206 in section 1000", 1, 0, 1000, 1206, 3, 0},
      {"1206 of system 2", 2, 0, 1, 41206, 3, 0},
  };
  for (const auto& c : absent) {
    std::int64_t v = 0;
    EXPECT_EQ(ReadInt(c.system, c.axis, c.section, c.subsection, c.type, &v), kNoSuchItem) << c.what;
  }

  // A write for one axis changes that axis alone, in the parameter's type.
  const std::int32_t feed = 25000;
  ASSERT_EQ(xncWriteData(relay_->get(), Address(1, 1), 2, 42001, &feed, ncvalue::kInt32), 0);
  std::int64_t v = 0;
  EXPECT_EQ(ReadInt(1, 1, 2, 42001, 3, &v), 0);
  EXPECT_EQ(v, 25000);
  EXPECT_EQ(ReadInt(1, 3, 2, 42001, 3, &v), 0);
  EXPECT_EQ(v, 30000);
  // A value that does not convert is refused and changes nothing.
  char word[] = "fast";
  ncvalue::TextValue text{sizeof word, word};
  EXPECT_EQ(xncWriteData(relay_->get(), Address(1, 1), 2, 42001, &text, ncvalue::kText), Code(0x80040297u));
  EXPECT_EQ(ReadInt(1, 1, 2, 42001, 3, &v), 0);
  EXPECT_EQ(v, 25000);
  // A parameter the description does not give is made by its first write,
  // in its area and type; the other area refuses it.
  const std::int16_t clamp = 700;
  EXPECT_EQ(xncWriteData(relay_->get(), Address(2, 1), 2, 41207, &clamp, ncvalue::kInt16), Code(0x80040291u));
  ASSERT_EQ(xncWriteData(relay_->get(), Address(2, 1), 1, 41207, &clamp, ncvalue::kInt16), 0);
  std::int32_t nc_type = 0;
  EXPECT_EQ(ReadInt(2, 0, 1, 41207, 2, &v, &nc_type), 0);
  EXPECT_EQ(v, 700);
  EXPECT_EQ(nc_type, ncvalue::kInt16);

}

// Waits (real time, at most 10 s) until `done` holds.
template <class F>
bool WaitUntil(F done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

TEST_F(Yq30Rows, TheCyclicServiceAnswersAsTheRequestsDo) {
  // Read twice over the socket, an item is served by the cyclic service
  // (its ages on a manual clock), as the NC keeps it: the system's value of
  // an axis parameter, and an engine row that shows another.
  platform::ManualClock clock;
  platform::ScopedClockOverride use(clock);
  auto read = [](std::int32_t axis, std::int32_t section, std::int32_t subsection) {
    std::int32_t v = -1;
    EXPECT_EQ(xncReadData(nullptr, Address(1, axis), section, subsection, &v, ncvalue::kInt32), 0);
    return v;
  };
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(read(3, 2, 42001), 30000);
    EXPECT_EQ(read(0, 1, 20000), 3);
    clock.Advance(std::chrono::milliseconds(100));
  }
  // The simulated time goes on while the test waits: the library's cyclic
  // thread may take its start time late on a loaded machine.
  // (At most a second more, far from the four seconds after which unread
  // items are released.)
  clock.Advance(std::chrono::milliseconds(501));
  int more_ms = 0;
  ASSERT_TRUE(WaitUntil([&] {
    if (more_ms < 1000) {
      clock.Advance(std::chrono::milliseconds(2));
      more_ms += 2;
    }
    return front_->cyclic_items() == 2;
  }));
  const std::uint64_t polls = front_->CyclicCount(xnctcp::kCmdCyclicPoll);
  ASSERT_TRUE(WaitUntil([&] { return front_->CyclicCount(xnctcp::kCmdCyclicPoll) >= polls + 2; }));
  EXPECT_EQ(read(3, 2, 42001), 30000);
  EXPECT_EQ(read(0, 1, 20000), 3);
  EXPECT_EQ(front_->Count(xnctcp::kCmdReadData), 4u);  // the last reads came from memory
}

TEST(Yq30Parameters, TheDescriptionGivesEachInItsType) {
  const struct {
    const char* line;
    const char* error;  // a part of the reason; nullptr: taken
  } cases[] = {
      {"1206=12000", nullptr},
      {"1206=abc", "1206 is an int32 on YQ30"},
      {"1206=1.5", "1206 is an int32 on YQ30"},
      {"1001=255", nullptr},
      {"1001=-128", nullptr},
      {"1001=256", "1001 is an int8 on YQ30"},
      {"2017=70000", "2017 is an int16 on YQ30"},
      {"1026=X1", nullptr},
      {"2001@1=-5", nullptr},
      {"1206@1=5", "1206 is a system's parameter on YQ30 and takes no axis"},
      {"9999=7", nullptr},
  };
  for (const auto& c : cases) {
    std::string error;
    const auto d = ncsim::ParseDescription(
        std::string("[Machine]\nFamily=YQ30\n[System1]\nAxes=X\n[NcParameters 1]\n") + c.line + "\n", &error);
    if (!c.error) {
      EXPECT_TRUE(d) << c.line << ": " << error;
      continue;
    }
    EXPECT_FALSE(d) << c.line;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.line << ": " << error;
  }
  // The ZK families keep parameters as texts: the same lines are taken.
  std::string error;
  EXPECT_TRUE(ncsim::ParseDescription("[Machine]\nFamily=ZK5\n[System1]\nAxes=X\n[NcParameters 1]\n1206=abc\n", &error))
      << error;
}

// Bytes under a folder, as the NC's disk counts them.
std::uint64_t BytesUnder(const fs::path& folder) {
  std::uint64_t n = 0;
  for (const auto& e : fs::recursive_directory_iterator(folder))
    if (e.is_regular_file()) n += e.file_size();
  return n;
}

TEST_F(Yq30Rows, FilesGoToTheNcAndBackAndTheDiskCountsThem) {
  // Every byte value, and a length that is no multiple of a block.
  std::string data;
  for (int i = 0; i < 2001; ++i) data += static_cast<char>(i * 37 + (i >> 8));
  kyrtest::WriteText(dir_ / "up.prg", data);
  const std::int32_t free_before = xncGetDiskFree(nullptr, "M01:\\PRG\\USER\\");
  EXPECT_EQ(free_before, static_cast<std::int32_t>(1048576 - BytesUnder(dir_ / "fs")));
  EXPECT_EQ(xncGetDiskFree(nullptr, "M01:\\"), free_before);

  ASSERT_EQ(xncCopyFile(nullptr, (dir_ / "up.prg").c_str(), "M01:\\PRG\\USER\\X.PRG"), 0);
  EXPECT_EQ(kyrtest::ReadText(dir_ / "fs/M01/PRG/USER/X.PRG"), data);
  EXPECT_EQ(xncGetDiskFree(nullptr, "M01:\\PRG\\USER\\"), free_before - static_cast<std::int32_t>(data.size()));
  ASSERT_EQ(xncCopyFile(nullptr, "M01:\\PRG\\USER\\X.PRG", (dir_ / "back.prg").c_str()), 0);
  EXPECT_EQ(kyrtest::ReadText(dir_ / "back.prg"), data);

  // A delete of a missing NC file is refused with the NC's code and leaves
  // the programs there.
  EXPECT_EQ(xncDeleteFile(nullptr, "M01:\\PRG\\USER\\NONE.PRG"), Code(0x80030801u));
  EXPECT_TRUE(fs::exists(dir_ / "fs/M01/PRG/USER/X.PRG"));
  EXPECT_TRUE(fs::exists(dir_ / "fs/M01/PRG/USER/O100.PRG"));
  EXPECT_EQ(xncDeleteFile(nullptr, "M01:\\PRG\\USER\\X.PRG"), 0);
  EXPECT_EQ(xncGetDiskFree(nullptr, "M01:\\PRG\\USER\\"), free_before);

  // An empty path is no path of the NC: a code, never a size of 0.
  EXPECT_EQ(xncGetDiskFree(nullptr, ""), Code(0x8003069Bu));
  EXPECT_EQ(xncGetDiskFree(nullptr, "M01:\\PRG\\..\\"), Code(0x80030690u));
}

}  // namespace
