#pragma once
// The fixture of the sampling plug-in's run tests: the simulated demo
// machine in the test process, whose waits move it on, an NCDataSampling
// file through the control library, a run of X's speed feedback and current
// command while X moves back and forth, and the stream read back.

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ncsim/motion.h"
#include "plugin_test_support.h"

namespace plugintest {

inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

inline std::vector<double> Values(const std::string& line) {
  std::vector<double> values;
  std::istringstream in(line);
  for (std::string v; std::getline(in, v, ',');) values.push_back(std::stod(v));
  return values;
}

class NcsRunFixture : public PluginRunFixture {
 protected:
  NcsRunFixture() : PluginRunFixture("NCDataSampling") {}
  void SetUp() override {
    // Block 0 exists only when its size is set before the first device
    // opens; every test of the process asks for the same size.
    atcmSetSmpDataBuffSize(1024);
    OpenDemo();
    if (HasFatalFailure()) return;
    file_ = Open();
    ASSERT_NE(file_, 0u);
  }
  // X's speed feedback and current command (or with `current` 12 its
  // current feedback), started and ended at once.
  void SetUpXChannels(int current = 11) {
    ASSERT_EQ(Word("SET_NCS_TRIGGER", "PI1=1&PI2=1"), 0) << error_;
    ASSERT_EQ(Word("SET_NCS_SMPBUFF", "PI2=1&PI5=2"), 0) << error_;
    ASSERT_EQ(Word("SET_NCS_SMPDATA", "PI1=1&PI2=10&PI3=$1-X"), 0) << error_;
    const std::string channel = "PI1=2&PI2=" + std::to_string(current) + "&PI3=$1-X";
    ASSERT_EQ(Word("SET_NCS_SMPDATA", channel.c_str()), 0) << error_;
  }
  // X back and forth, 2 mm at 5 Hz, for `ticks` of the machine.
  void MoveX(std::uint64_t ticks) {
    for (std::uint64_t t = 0; t < ticks; ++t) {
      model_->WithMotion([&](ncsim::Motion& m) {
        const double seconds = static_cast<double>(tick_++) * ncsim::kTickSeconds;
        m.axis(0).SetPositionCommand(2.0 * std::sin(2 * M_PI * 5 * seconds));
      });
      model_->Advance(1);
    }
  }
  // A whole run: set up, started, X moved, stopped and fetched.
  void SampleX(int current = 11) {
    SetUpXChannels(current);
    ASSERT_EQ(Word("START_NCS"), 0) << error_;
    MoveX(3000);
    ASSERT_EQ(Word("STOP_NCS"), 0) << kyrtest::ReadText(log_);
  }
  // The NC's own description of its channels as its screen shows them
  // (kind, signal, axis texts), which the load reads back; the run set the
  // channels up by their address words only.
  void DescribeChannels() {
    const char* signals[] = {"11", "01"};  // speed feedback, current command
    for (int k = 0; k < 2; ++k) {
      ncsim::ItemValue kind = ncsim::ItemValue::Text("IDX", true);
      kind.integer = 1;  // the kind's number beside its text
      kind.number_view = true;
      model_->SetItem(ncsim::ItemKey{74, 301 + k, 0, 0}, kind);
      model_->SetItem(ncsim::ItemKey{74, 341 + k, 0, 0}, ncsim::ItemValue::Text(signals[k], true));
      model_->SetItem(ncsim::ItemKey{74, 381 + k, 0, 0}, ncsim::ItemValue::Text("$1-X", true));
    }
  }
  // The whole stream from its present position in requests of `chunk`.
  std::string ReadAll(std::int32_t chunk) {
    std::string text;
    std::vector<char> buffer(static_cast<std::size_t>(chunk));
    for (;;) {
      std::int32_t count = -1;
      EXPECT_EQ(atpnReadFile(file_, buffer.data(), chunk, &count), 1);
      if (count <= 0) break;
      text.append(buffer.data(), static_cast<std::size_t>(count));
    }
    return text;
  }

  std::uint64_t tick_ = 0;
};

}  // namespace plugintest
