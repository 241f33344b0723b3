// MODALSINK against independent tools: omniORB's client registers and sends
// (with and without its LocateRequest), and Python's mmap reads the area
// as the HMI programs would.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>

#include "SinkFixture.h"

namespace {

#ifdef KYR_OMNI_CLIENT
const char* kClient = KYR_OMNI_CLIENT;
#else
const char* kClient = nullptr;
#endif

// Reads the peer area from /dev/shm by the platform's object name and
// prints the head, the header and each registered entry with its value.
const char* kReadArea = R"(
import mmap, os, struct, sys
def esc(t):
    return ''.join(c if c.isalnum() and c.isascii() or c == '-' else '_%02X' % ord(c) for c in t)
path = '/dev/shm/kyr-%d-f.%s.%s' % (os.geteuid(), esc(sys.argv[1]), esc(sys.argv[2]))
with open(path, 'rb') as f:
    m = mmap.mmap(f.fileno(), 0, access=mmap.ACCESS_READ)
owner, size = struct.unpack_from('<II', m, 0)
_, value, _, count = struct.unpack_from('<IiIi', m, 8)
print('size', size, 'value', value, 'count', count)
for n in range(564):
    z, seq, _, state, kind, off, length, a1, a2 = struct.unpack_from('<HHIHhiiii', m, 8 + 16 + 28 * n)
    if state == 3:
        print('entry', n, 'seq', seq, 'kind', kind, 'attr', a1, a2, 'value', m[8 + off:8 + off + length].hex())
)";

class OmniModalSink : public sinktest::SinkFixture {};

TEST_F(OmniModalSink, OmniOrbsClientRegistersAndSendsAndPythonReadsTheArea) {
  if (!kClient) {
    bool required = false;
    std::string why = kyrtest::MissingPackage("omniidl and omniORB", "libomniorb4-dev", &required);
    if (required) GTEST_FAIL() << why;
    GTEST_SKIP() << why;
  }
  KYR_REQUIRE_PYTHON("mmap", "struct");
  OnNcComputer(0);
  auto sink = Start();
  const std::string target = "corbaloc:iiop:1.0@127.0.0.1:" + std::to_string(port_) + "/%01%00%00%00";
  for (const char* verify : {"1", "0"}) {
    SCOPED_TRACE(verify);
    auto r = kyrtest::RunProcess({kClient, target, "-ORBverifyObjectExistsAndType", verify});
    EXPECT_EQ(r.exit_code, 0) << r.output;
    EXPECT_NE(r.output.find("modalFirstRegist1 0\n"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("pcShutdown ncModalException 10\n"), std::string::npos) << r.output;
    auto area = kyrtest::RunPython(kReadArea, {std::getenv("KYR_IPC_NAMESPACE"), "127.0.0.1"});
    EXPECT_EQ(area.exit_code, 0) << area.output;
    EXPECT_EQ(area.output,
              "size 40960 value 7 count 2\n"
              "entry 3 seq 0 kind 1 attr 7 11 value b0b1b2b3\n"
              "entry 9 seq 0 kind 2 attr 9 12 value c0c1\n")
        << Errors();
  }
  EndWithLastProcess(*sink);
}

}  // namespace
