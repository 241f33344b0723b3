/*
 * Serves the controller's TCP protocol on two neighbouring loopback ports, one for requests and
 * one for cyclic reads. Start opens both, and Serve runs each connection: it reads a frame, lets
 * Answer or AnswerCyclic build the reply, and sends it, on the request port with a planned fault
 * if one matches. Reads go straight to the model, while writes and program selection pass through
 * it as NCWIRE frames. Counters, faults and alarm texts are shared by the connections under
 * mutex_; file and cyclic state belongs to one connection and is dropped when it ends.
 */
#include "ncsim/tcp_front.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>

#include "kvo/ncwire_frame.h"
#include "ncsim/nc_codes.h"
#include "ncsim/tcp_reply.h"
#include "xnctcp/alarm_frames.h"
#include "xnctcp/cyclic_frames.h"
#include "xnctcp/file_frames.h"
#include "platform/paths.h"
#include "xnctcp/frames.h"

namespace ncsim {
namespace {

using namespace xnctcp;
using Bytes = std::vector<std::uint8_t>;

// Lines of the selected program a block request answers.
constexpr int kBlockLines = 10;
constexpr std::size_t kMaxReplyText = 840;

// Text beyond kMaxReplyText is cut, and the length word gives the length after cutting.
Bytes TextReply(std::uint16_t command, std::int32_t status, std::size_t at, const std::string& text) {
  const std::size_t n = std::min(text.size(), kMaxReplyText);
  Bytes r = ReplyOf(at + n, command, status);
  PutU16(r.data() + kReplyTextLength, static_cast<std::uint16_t>(n));
  std::memcpy(r.data() + at, text.data(), n);
  return r;
}

// Sends all bytes; false when the peer is gone.
bool SendAll(int fd, const std::uint8_t* p, std::size_t n) {
  while (n > 0) {
    // MSG_NOSIGNAL turns writing to a closed connection into an error here; without it SIGPIPE
    // could end the whole process.
    const ssize_t sent = send(fd, p, n, MSG_NOSIGNAL);
    if (sent <= 0) {
      if (sent < 0 && errno == EINTR) continue;
      return false;
    }
    p += sent;
    n -= static_cast<std::size_t>(sent);
  }
  return true;
}

// Reads exactly n bytes, waiting also on the wake pipe; false at the end.
bool ReadAll(int fd, int wake, std::uint8_t* p, std::size_t n) {
  while (n > 0) {
    // There is no timeout, so an idle connection waits until data arrives or the wake pipe stirs.
    pollfd fds[2] = {{fd, POLLIN, 0}, {wake, POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // Looked at before the data, so stopping wins over a client that keeps sending. The pipe is
    // not read here, which leaves it readable for other connections waiting on it.
    if (fds[1].revents) return false;
    const ssize_t got = recv(fd, p, n, 0);
    if (got <= 0) {
      if (got < 0 && errno == EINTR) continue;
      return false;
    }
    p += got;
    n -= static_cast<std::size_t>(got);
  }
  return true;
}

// Sends a model request through the NCWIRE frame form and gives its result.
std::int32_t ThroughModel(Model& model, ncwire::Request request) {
  // The request is encoded and handed over as a frame, so it takes the model's own frame handling.
  // An answer that cannot be decoded counts as kNoAnswer.
  const Bytes answer = model.HandleFrame(ncwire::EncodeRequest(request));
  const auto decoded = ncwire::DecodeAnswer(answer);
  return decoded ? decoded->result : ncwire::kNoAnswer;
}

Bytes Record(std::initializer_list<std::uint32_t> words) {
  Bytes r(words.size() * 4);
  std::size_t at = 0;
  for (std::uint32_t w : words) {
    ncwire::WriteU32(r.data() + at, w);
    at += 4;
  }
  return r;
}

}  // namespace

// Gives a value's bytes as both the data reply and the cyclic poll send them, and the type to
// announce. Whole numbers take 1, 2 or 4 bytes and a real takes 8.
std::vector<std::uint8_t> ValueImageOf(const ItemValue& item, std::int32_t* type) {
  Bytes image;
  switch (item.type) {
    case 1: case 2: case 3: {
      const auto v = static_cast<std::int32_t>(item.integer);
      const std::size_t size = item.type == 1 ? 1 : item.type == 2 ? 2 : 4;
      image.resize(4);
      PutI32(image.data(), v);
      image.resize(size);
      break;
    }
    case 5:
      image.resize(8);
      std::memcpy(image.data(), &item.real, 8);
      break;
    // Everything else goes out as a counted text: "ABC" gives 7 bytes, the count 3 and the
    // letters. A type such as 4 is then announced as 16, to match this form.
    default: {
      const std::size_t n = std::min(item.text.size(), kReplyDataImageBytes - 4);
      image.resize(4 + n);
      PutI32(image.data(), static_cast<std::int32_t>(n));
      std::memcpy(image.data() + 4, item.text.data(), n);
    }
  }
  *type = item.type == 16 || item.type == 5 || item.type <= 3 ? item.type : 16;
  return image;
}

// Connections work on the members of this object, so serving is stopped before they are destroyed.
TcpFront::~TcpFront() { Stop(); }

TcpFront::TcpFront(Model& model)
    : model_(model),
      files_(model.fs_root(), model.description().disk_size, model.description().protect_programs),
      tool_life_(model.description().tool_life) {}

// Opens one listening socket. With port 0 the system picks a free port, and getsockname tells
// which. On failure *listener is -1 and *error holds the reason, so the caller has nothing to
// close.
bool TcpFront::Listen(int* listener, std::uint16_t port, std::uint16_t* bound, std::string* error) {
  *listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (*listener < 0) {
    *error = "cannot make a socket: " + std::string(std::strerror(errno));
    return false;
  }
  const int one = 1;
  // Set before bind, so that a restart can take the port again while old connections are still in
  // TIME_WAIT.
  setsockopt(*listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(port);
  // Bound to the loopback address, so only programs on this machine can connect.
  sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof sa;
  if (bind(*listener, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 || listen(*listener, 16) != 0 ||
      getsockname(*listener, reinterpret_cast<sockaddr*>(&sa), &size) != 0) {
    *error = "127.0.0.1:" + std::to_string(port) + ": " + std::strerror(errno);
    // Closed after the message is made, since close may change errno.
    close(*listener);
    *listener = -1;
    return false;
  }
  *bound = ntohs(sa.sin_port);
  return true;
}

bool TcpFront::Start(std::uint16_t port, std::string* error) {
  // The cyclic service takes the next port: with port 0, free pairs are
  // tried until one is found.
  for (int attempt = 0; attempt < 64; ++attempt) {
    int listener = -1;
    int cyclic_listener = -1;
    std::uint16_t cyclic = 0;
    if (!Listen(&listener, port, &port_, error)) break;
    // Port 65535 has no next port, so it counts as a failed pair.
    if (port_ < 65535 && Listen(&cyclic_listener, static_cast<std::uint16_t>(port_ + 1), &cyclic, error)) {
      // Listener 0 takes requests, listener 1 the cyclic service.
      const auto admit = [this](int fd, std::size_t which) {
        const int one = 1;
        // Sends small replies at once instead of holding them back to be joined with later data.
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        if (which == 0) {  // connections of the request port
          std::lock_guard lock(mutex_);
          ++accepted_;
        }
      };
      return server_.Start({listener, cyclic_listener}, admit,
                           [this](int fd, std::size_t which) { Serve(fd, which == 1); }, error);
    }
    // Only the first socket is open here, as Listen has closed the second itself. A fixed port is
    // not tried again, because its neighbour would still be the same.
    close(listener);
    if (port != 0) break;
  }
  return false;
}

// Handles one connection until the peer leaves, the server stops, a frame has a bad length or a
// fault cuts it off. The file and cyclic state lives on this stack, so it cannot leak into another
// connection.
void TcpFront::Serve(int fd, bool cyclic) {
  std::uint8_t frame[kMaxRequestBytes];
  bool reset = false;
  TcpFiles::Peer files;
  CyclicPeer cyclic_peer;
  while (!server_.stopping()) {
    if (!ReadAll(fd, server_.wake_fd(), frame, 2)) break;
    // The length word does not count itself: a length of 30 means 32 bytes in all. The smallest
    // frame is 4 bytes, the length and the command.
    const std::size_t total = static_cast<std::size_t>(GetU16(frame)) + 2;
    if (total < 4 || total > sizeof frame) break;  // no request of ours: drop the connection
    if (!ReadAll(fd, server_.wake_fd(), frame + 2, total - 2)) break;
    const std::uint16_t command = GetU16(frame + 2);
    if (cyclic) {
      const Bytes reply = AnswerCyclic(std::span(frame, total), cyclic_peer);
      if (!SendAll(fd, reply.data(), reply.size())) break;
      continue;
    }
    std::optional<TcpFault> fault;
    {
      std::lock_guard lock(mutex_);
      // Control commands are neither counted nor disturbed, so a test can still clear its faults
      // while one matches every command.
      if (command < kTcpControlAddFault) ++counts_[command];
      for (auto it = faults_.begin(); it != faults_.end() && command < kTcpControlAddFault; ++it) {
        if (it->command != 0 && it->command != command) continue;
        // Only the first matching fault is considered, and its skip is used up before it strikes:
        // with skip 2, two requests pass and the third is hit. Faults behind it wait meanwhile.
        if (it->skip > 0) {
          --it->skip;
          break;
        }
        fault = *it;
        // The fault was copied above, because erasing destroys the entry; the loop must end here
        // as the iterator is no longer valid.
        if (it->once) faults_.erase(it);
        break;
      }
    }
    // Answered even when a fault will spoil the reply, so the request takes effect although the
    // client may not hear of it.
    Bytes reply = Answer(std::span(frame, total), files);
    if (!fault) {
      if (!SendAll(fd, reply.data(), reply.size())) break;
      continue;
    }
    if (fault->mode == TcpFaultMode::kSilence) continue;
    if (fault->mode == TcpFaultMode::kStatus) {
      PutI32(reply.data() + kStatusOffset, fault->status);
      if (!SendAll(fd, reply.data(), reply.size())) break;
      continue;
    }
    if (fault->mode == TcpFaultMode::kTwice) {
      // Both copies in one send, so that the second waits on the connection
      // before the client's next request.
      Bytes both = reply;
      both.insert(both.end(), reply.begin(), reply.end());
      if (!SendAll(fd, both.data(), both.size())) break;
      continue;
    }
    if (fault->mode == TcpFaultMode::kOversize) {
      // The reply is filled up with zeros to the length it announces, so the client gets a
      // complete frame that is merely too long.
      reply.resize(kOversizeLength + 2, 0);
      PutU16(reply.data(), static_cast<std::uint16_t>(kOversizeLength));
      if (!SendAll(fd, reply.data(), reply.size())) break;
      continue;
    }
    // The remaining modes break off halfway through the reply. The connection then ends, for
    // kResetMidReply with a reset.
    SendAll(fd, reply.data(), reply.size() / 2);
    reset = fault->mode == TcpFaultMode::kResetMidReply;
    break;
  }
  if (reset) {
    // It has to be set before the socket is closed; a linger time of zero then makes closing
    // discard unsent data.
    const linger hard{1, 0};  // close with a reset
    setsockopt(fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
  }
  // Every way out of the loop leads here, so open files, listings and registrations do not outlive
  // the connection.
  files_.Drop(files);
  DropCyclic(cyclic_peer);
}

void TcpFront::Stop() { server_.Stop(); }

void TcpFront::AddFault(const TcpFault& fault) {
  std::lock_guard lock(mutex_);
  faults_.push_back(fault);
}

void TcpFront::ClearFaults() {
  std::lock_guard lock(mutex_);
  faults_.clear();
}

std::uint64_t TcpFront::Count(std::uint16_t command) const {
  std::lock_guard lock(mutex_);
  const auto it = counts_.find(command);
  return it == counts_.end() ? 0 : it->second;
}

std::uint64_t TcpFront::connections() const {
  std::lock_guard lock(mutex_);
  return accepted_;
}

// cyclic_items_ is left alone: it tracks registrations that still exist, and DropCyclic will
// subtract them later.
void TcpFront::ResetCounters() {
  std::lock_guard lock(mutex_);
  counts_.clear();
  cyclic_counts_.clear();
  accepted_ = 0;
}

// Replaces the text for this system and kind. An empty text still leaves an entry, which
// AlarmDiagnosis counts as a recorded alarm if it is of system 1 and kind 1 to 7.
void TcpFront::SetAlarmText(std::int32_t system, std::int32_t kind, std::string text) {
  std::lock_guard lock(mutex_);
  alarms_[{system, kind}] = std::move(text);
}

// Answers a single frame without a connection. Its file state is dropped on return, so a listing
// or transfer opened here cannot be continued by another call.
std::vector<std::uint8_t> TcpFront::Answer(std::span<const std::uint8_t> frame) {
  TcpFiles::Peer files;
  Bytes reply = Answer(frame, files);
  files_.Drop(files);
  return reply;
}

// Sends a request to its handler by command number. The named commands are matched first; the
// diagnosis, tool-life and control ranges are tried after them, and what is left gets
// kUnknownRequest.
std::vector<std::uint8_t> TcpFront::Answer(std::span<const std::uint8_t> frame, TcpFiles::Peer& files) {
  // Short requests read as zeros beyond their end.
  std::uint8_t f[kMaxRequestBytes] = {};
  std::memcpy(f, frame.data(), std::min(frame.size(), sizeof f));
  const std::uint16_t command = GetU16(f + 2);
  switch (command) {
    case kCmdReadData: return ReadData(f);
    case kCmdWriteData: return ReplyOf(kHeaderBytes, command, WriteData(f));
    case kCmdSelectExecPrg: return ReplyOf(kHeaderBytes, command, SelectProgram(f));
    case kCmdActivatePLC: return ReplyOf(kHeaderBytes, command, 0);
    case kCmdGetCurrentAlarmMsg: {
      std::string text;
      {
        std::lock_guard lock(mutex_);
        // With no text recorded the reply is still a success, with an empty text.
        const auto it = alarms_.find({GetI32(f + kAlmSystem), GetI32(f + kAlmKind)});
        if (it != alarms_.end()) text = it->second;
      }
      return TextReply(command, 0, kReplyAlarmText, text);
    }
    case kCmdGetCurrentPrgBlock: return ProgramBlock(f);
    case kCmdOpenDir: case kCmdDeleteFile: case kCmdFileTransfer: case kCmdReadDir: case kCmdGetDiskFree:
      return files_.Answer(f, std::min(frame.size(), sizeof f), files);
    default:
      if (command <= kAlmSetRtTrgCfg) return AlarmDiagnosis(f);
      if (ToolLifeTable::Serves(command)) return tool_life_.Answer(f);
      if (command >= kTcpControlAddFault) return Control(f, frame.size());
      return ReplyOf(kHeaderBytes, command, kUnknownRequest);
  }
}

// Reads one item addressed by section, subsection, system and axis. One the model cannot give is
// answered with a bare header and kDataReadFailed.
std::vector<std::uint8_t> TcpFront::ReadData(const std::uint8_t* f) {
  const ItemKey key{GetI32(f + kDataSection), GetI32(f + kDataSubsection), GetI32(f + kDataSystem),
                    GetI32(f + kDataAxis)};
  const auto item = model_.ReadItem(key);
  if (!item) return ReplyOf(kHeaderBytes, kCmdReadData, kDataReadFailed);
  std::int32_t type = 0;
  const Bytes image = ValueImageOf(*item, &type);
  Bytes r = ReplyOf(kReplyDataImage + image.size(), kCmdReadData, 0);
  PutI32(r.data() + kReplyDataType, type);
  std::memcpy(r.data() + kReplyDataImage, image.data(), image.size());
  return r;
}

// Turns the client's value into an NCWIRE write and returns the model's result as the status. The
// type decides how many bytes of the fixed value field are passed on.
std::int32_t TcpFront::WriteData(const std::uint8_t* f) {
  const auto system = static_cast<std::uint32_t>(GetI32(f + kDataSystem)) & 0xff;
  const auto axis = GetI32(f + kDataAxis);
  const std::int32_t type = GetI32(f + xnctcp::kDataValueType);
  const std::uint8_t* image = f + xnctcp::kDataValueImage;
  std::size_t size;
  Bytes bytes;
  switch (type) {
    case 1: size = 1; break;
    case 2: size = 2; break;
    case 3: size = 4; break;
    case 4: case 5: size = 8; break;
    case 16: case 17: case 18: case 19: {
      const std::int32_t n = GetI32(image);
      // The count comes from the client, so it must fit the value field behind its own four bytes
      // before it is used as a size.
      if (n < 0 || static_cast<std::size_t>(n) > xnctcp::kDataValueBytes - 4) return kDataBadRequest;
      size = 4 + static_cast<std::size_t>(n);
      break;
    }
    // Here the text starts at byte 12 and ends at its NUL, and the length found is written at byte
    // 8 over what the client put there. "ABC" gives 15 bytes with 3 at byte 8.
    case 20: {
      const char* text = reinterpret_cast<const char*>(image + 12);
      const std::size_t n = strnlen(text, xnctcp::kDataValueBytes - 12);
      size = 12 + n;
      bytes.assign(image, image + size);
      ncwire::WriteU32(bytes.data() + 8, static_cast<std::uint32_t>(n));
      break;
    }
    default: return kDataWriteType;
  }
  // Type 20 has already made its altered copy, which must not be overwritten with the raw bytes.
  if (bytes.empty()) bytes.assign(image, image + size);
  ncwire::Request q;
  q.code = kCmdWriteData;
  // The axis number becomes a bit: axis 3 gives 4. Numbers outside 1 to 32 give 0, which also
  // avoids an undefined shift.
  const std::uint32_t mask = axis >= 1 && axis <= 32 ? 1u << (axis - 1) : 0;
  q.record = Record({system << 8, static_cast<std::uint32_t>(GetI32(f + kDataSection)),
                     static_cast<std::uint32_t>(GetI32(f + kDataSubsection)), mask,
                     static_cast<std::uint32_t>(type), 1});
  q.blocks.push_back({20, std::move(bytes), false});
  return ThroughModel(model_, std::move(q));
}

// Accepts a name of type 16 that is not empty, and passes it on as request 774. The result is the
// model's own.
std::int32_t TcpFront::SelectProgram(const std::uint8_t* f) {
  const auto system = static_cast<std::uint32_t>(GetI32(f + kPrgSystem)) & 0xff;
  const char* name = reinterpret_cast<const char*>(f + kPrgName);
  const std::size_t n = strnlen(name, kPrgNameBytes);
  if (GetI32(f + kPrgNameType) != 16 || n == 0) return kProgramBadName;
  // The count includes the closing NUL, which the zero-filled block already holds: "O1" gives
  // count 3 and 7 bytes in all.
  Bytes block(4 + n + 1, 0);
  ncwire::WriteU32(block.data(), static_cast<std::uint32_t>(n + 1));
  std::memcpy(block.data() + 4, name, n);
  ncwire::Request q;
  q.code = 774;
  q.record = Record({system << 8, 16, 1});
  q.blocks.push_back({8, std::move(block), false});
  return ThroughModel(model_, std::move(q));
}

// Sends up to kBlockLines lines from the start of the selected program. Status 1 means that none
// is selected or its path cannot be joined under M01; a file that does not open gives an empty
// text with status 0.
std::vector<std::uint8_t> TcpFront::ProgramBlock(const std::uint8_t* f) {
  const std::string path = model_.SelectedProgram(GetI32(f + kBlkSystem) & 0xff);
  if (path.empty()) return ReplyOf(kReplyBlockText, kCmdGetCurrentPrgBlock, 1);
  // The program's first lines, as the NC shows the blocks around the
  // current one. The path was checked when the program was selected.
  std::string relative = path.substr(path.find('\\') + 1);
  // The drive has been cut off up to the first backslash, so "M01:\PRG\A.prg" is now "PRG/A.prg".
  std::replace(relative.begin(), relative.end(), '\\', '/');
  const auto file = platform::JoinInside(model_.fs_root() / "M01", relative);
  if (!file) return ReplyOf(kReplyBlockText, kCmdGetCurrentPrgBlock, 1);
  std::ifstream in(*file, std::ios::binary);
  std::string text, line;
  for (int i = 0; i < kBlockLines && std::getline(in, line); ++i) {
    // getline removes only the line feed, so the carriage return of a CRLF file is taken off
    // before CRLF is added; otherwise it would be doubled.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    text += line + "\r\n";
  }
  Bytes r = TextReply(kCmdGetCurrentPrgBlock, 0, kReplyBlockText, text);
  // Block 1, as the text begins with the first line.
  PutI32(r.data() + kReplyBlockNumber, 1);
  return r;
}

// Lets a test steer the front over the same connection as its requests. The methods called lock
// mutex_ themselves, so it is not held here. Counts are returned in the status field, capped to a
// signed 32-bit number.
std::vector<std::uint8_t> TcpFront::Control(const std::uint8_t* f, std::size_t size) {
  const std::uint16_t command = GetU16(f + 2);
  std::int32_t status = 0;
  switch (command) {
    case kTcpControlAddFault: {
      const std::int32_t mode = GetI32(f + 36);
      // The skip field is optional: a request shorter than 52 bytes means no skip.
      const std::int32_t skip = size >= 52 ? GetI32(f + 48) : 0;
      if (mode < 1 || mode > 6 || skip < 0) {
        status = kDataBadRequest;
        break;
      }
      AddFault({GetU16(f + 32), static_cast<TcpFaultMode>(mode), GetI32(f + 40), GetI32(f + 44) != 0, skip});
      break;
    }
    case kTcpControlClearFaults: ClearFaults(); break;
    case kTcpControlCount:
      status = static_cast<std::int32_t>(std::min<std::uint64_t>(Count(GetU16(f + 32)), 0x7fffffff));
      break;
    case kTcpControlConnections:
      status = static_cast<std::int32_t>(std::min<std::uint64_t>(connections(), 0x7fffffff));
      break;
    case kTcpControlResetCounters: ResetCounters(); break;
    case kTcpControlAlarmText: {
      const std::int32_t n = GetI32(f + 40);
      // The text starts at byte 44 and must end within the bytes received; a text of 10 needs a
      // request of at least 54 bytes.
      if (n < 0 || static_cast<std::size_t>(n) + 44 > std::min(size, kMaxRequestBytes)) {
        status = kDataBadRequest;
        break;
      }
      SetAlarmText(GetI32(f + 32), GetI32(f + 36), std::string(reinterpret_cast<const char*>(f + 44), n));
      break;
    }
    default: status = kUnknownRequest;
  }
  return ReplyOf(kHeaderBytes, command, status);
}

}  // namespace ncsim
