#pragma once
// NCWIRE: carries one request to the NC and returns its result. The request
// record (a KVOWIN memory block) and the blocks it names are copied into a
// frame (kvo/ncwire_frame.h) and sent over the Unix socket of the machine's
// simulated NC (KVOCFG's endpoint), or handed to an in-process handler when
// a test installed one; the blocks the NC wrote into are copied back and the
// thread's last NC error (KVOWIN 65) is set. An NC that does not answer
// within KVOCFG's time-out gives ncwire::kNoAnswer.
//
// Every wait has a deadline: once an NC has answered nothing for KVOCFG's
// NcDeadline (30 s by default), its requests fail at once, but for one a
// second that looks with a short wait whether it answers again; its first
// answer ends that state. ncwireSilentDeadline tells callers why their run
// failed: the deadline in seconds an NC of the process passed without
// answering, 0 when every NC has answered since.

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

extern "C" {
std::int32_t ncwireExecute(std::uint32_t code, std::uint32_t record);                          // 1
std::int32_t ncwireExecuteAt(std::uint32_t code, std::uint32_t record, std::uint32_t address);  // 2
std::int32_t ncwireSilentDeadline();
}

namespace ncwire {

// A handler takes a request frame and returns the answer frame. While one is
// installed every request of the process goes to it; an empty function
// removes it. Connections to sockets are closed when it is installed.
using FrameHandler = std::function<std::vector<std::uint8_t>(std::span<const std::uint8_t>)>;
void SetInProcessHandler(FrameHandler handler);

// Sends one frame to the simulated NC of an address (for the simulator's
// control requests) and returns the answer frame, or nothing.
std::vector<std::uint8_t> Exchange(std::uint32_t address, std::span<const std::uint8_t> frame);

// The deadline in seconds an NC of the process passed without answering and
// has not answered since; 0 when none did.
std::int32_t SilentDeadline();

// Closes every socket connection of the process.
void CloseConnections();

}  // namespace ncwire
