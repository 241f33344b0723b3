#include "nc_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "DevMgr/devhub32.h"
#include "atsif/atsif.h"
#include "cli/escape.h"
#include "enginecli/file_record.h"
#include "platform/file_replacement.h"
#include "result.h"

namespace ncif {
namespace {

// Bytes handed to one read or write export; the engine moves them in NC
// blocks of its own.
constexpr std::int32_t kPiece = 64 * 1024;
// The buffers of a directory entry as the engine fills them.
constexpr std::size_t kNameSize = 256, kSizeText = 16, kDateText = 32, kCommentSize = 256;
// No NC folder holds more entries; a listing that does not end by then is
// an NC fault, not a folder.
constexpr int kMaxEntries = 100000;

struct Command {
  const char* word;
  std::size_t arguments;
  const char* usage;
};
constexpr Command kCommands[] = {
    {"ls", 1, "ls NCPRG/ or ls NCMDI/"}, {"put", 2, "put LOCAL NCNAME"}, {"get", 2, "get NCNAME LOCAL"},
    {"cp", 2, "cp NCNAME NEWNCNAME"},    {"rm", 1, "rm NCNAME"},         {"protect", 0, "protect"},
};

const Command* Find(const std::string& word) {
  for (const Command& c : kCommands)
    if (word == c.word) return &c;
  return nullptr;
}

int List(const cli::CommandLine& line, ATS_HANDLE file, const std::string& directory) {
  std::int32_t dir = 0;
  if (const std::int32_t rc = atsifOpenNcDir(file, directory.c_str(), &dir); rc != 0) return Result(rc);
  int status = cli::kExitFailure;
  for (int i = 0; i < kMaxEntries; ++i) {
    char name[kNameSize] = {}, size[kSizeText] = {}, date[kDateText] = {}, comment[kCommentSize] = {};
    const std::int32_t rc = atsifReadNcDir(file, dir, name, size, date, comment, sizeof name);
    if (rc == kAtsifFailed) {  // the end of the listing
      status = cli::kExitOk;
      break;
    }
    if (rc != 0) {
      status = Result(rc);
      break;
    }
    // Texts from the NC never reach the terminal raw, and a tab in one
    // cannot shift the columns.
    std::printf("%s\t%s\t%s\t%s\n", cli::EscapedText(name).c_str(), cli::EscapedText(size).c_str(),
                cli::EscapedText(date).c_str(), cli::EscapedText(comment).c_str());
    if (i + 1 == kMaxEntries) status = line.Failure(directory + ": the listing did not end");
  }
  const std::int32_t closed = atsifCloseNcDir(file, dir);
  if (status == cli::kExitOk && closed != 0) return Result(closed);
  return status;
}

// The NC file is created only once the local file is open; a put that
// fails after that removes the NC file again, so that no partial program
// stays on the NC.
int Put(const cli::CommandLine& line, ATS_HANDLE file, const std::string& local, const std::string& nc_name) {
  const int fd = open(local.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return line.Failure(local + ": " + cli::SystemErrorText(errno));
  struct stat st{};
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    const int error = S_ISDIR(st.st_mode) ? EISDIR : errno;
    close(fd);
    return line.Failure(local + ": " + cli::SystemErrorText(error));
  }
  std::int32_t nc = 0;
  if (const std::int32_t rc = atsifCreateFile(file, nc_name.c_str(), &nc); rc != 0) {
    close(fd);
    return Result(rc);
  }
  std::vector<char> piece(kPiece);
  std::int32_t rc = 0;
  int read_error = 0;
  bool short_write = false;
  for (;;) {
    const ssize_t n = read(fd, piece.data(), piece.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      read_error = n < 0 ? errno : 0;
      break;
    }
    std::int32_t written = 0;
    rc = atsifWriteFile(file, nc, piece.data(), static_cast<std::int32_t>(n), &written);
    short_write = rc == 0 && written != n;
    if (rc != 0 || short_write) break;
  }
  close(fd);
  // The close writes the last block: its failure is the put's.
  const std::int32_t closed = atsifCloseFile(file, nc);
  if (rc == 0 && read_error == 0 && !short_write && closed == 0) return cli::kExitOk;
  const bool removed = atsifDeleteFile(file, nc_name.c_str()) == 0;
  const std::string left = removed ? "" : "; an incomplete file remains at " + nc_name;
  if (read_error != 0) return line.Failure(local + ": " + cli::SystemErrorText(read_error) + left);
  if (short_write) return line.Failure(nc_name + ": the engine took fewer bytes than given" + left);
  if (!removed) std::fprintf(stderr, "%s: an incomplete file remains at %s\n", line.tool().name.c_str(),
                             nc_name.c_str());
  return Result(rc != 0 ? rc : closed);
}

// The local file is replaced only by a complete copy, once the NC file was
// read to its end and closed.
int Get(const cli::CommandLine& line, ATS_HANDLE file, const std::string& nc_name, const std::string& local) {
  std::int32_t nc = 0;
  if (const std::int32_t rc = atsifOpenFile(file, nc_name.c_str(), &nc); rc != 0) return Result(rc);
  platform::FileReplacement copy(local);
  if (copy.error() != 0) {
    atsifCloseFile(file, nc);
    return line.Failure(local + ": cannot make a file beside it, " + cli::SystemErrorText(copy.error()));
  }
  std::vector<char> piece(kPiece);
  std::int32_t rc = 0;
  int write_error = 0;
  for (;;) {
    std::int32_t count = 0;
    rc = atsifReadFile(file, nc, piece.data(), kPiece, &count);
    if (rc != 0 || count <= 0) break;
    if (count > kPiece) {
      rc = kAtsifFailed;
      break;
    }
    write_error = copy.Write(piece.data(), static_cast<std::size_t>(count));
    if (write_error != 0) break;
  }
  const std::int32_t closed = atsifCloseFile(file, nc);
  if (write_error != 0) return line.Failure(local + ": " + cli::SystemErrorText(write_error));
  if (rc != 0) return Result(rc);
  if (closed != 0) return Result(closed);
  if (const int error = copy.Commit(); error != 0) return line.Failure(local + ": " + cli::SystemErrorText(error));
  return cli::kExitOk;
}

int Protect(ATS_HANDLE file) {
  std::int16_t status = 0;
  if (const std::int32_t rc = atsifGetProtectStatusOfPrgFile(file, &status); rc != 0) return Result(rc);
  std::printf("protect %d\n", status);
  return cli::kExitOk;
}

int Run(const cli::CommandLine& line, ATS_HANDLE file, const std::vector<std::string>& args) {
  const std::string& command = args[0];
  if (command == "ls") return List(line, file, args[1]);
  if (command == "put") return Put(line, file, args[1], args[2]);
  if (command == "get") return Get(line, file, args[1], args[2]);
  if (command == "cp") {
    const std::int32_t rc = atsifCopyFile(file, args[1].c_str(), args[2].c_str());
    return rc != 0 ? Result(rc) : cli::kExitOk;
  }
  if (command == "rm") {
    const std::int32_t rc = atsifDeleteFile(file, args[1].c_str());
    return rc != 0 ? Result(rc) : cli::kExitOk;
  }
  return Protect(file);
}

// The NC name a command's file handle is named after: the directory of a
// listing, the NC side of a transfer, the source of a copy, and the
// program folder for its protection.
std::string HandleName(const std::vector<std::string>& args) {
  if (args[0] == "put") return args[2];
  if (args[0] == "protect") return "NCPRG/";
  return args[1];
}

}  // namespace

bool IsNcFileCommand(const std::string& command) { return Find(command) != nullptr; }

int RunNcFileCommand(const cli::CommandLine& line, ATS_HANDLE device, const std::vector<std::string>& args) {
  const Command* command = Find(args[0]);
  if (command == nullptr || args.size() != command->arguments + 1)
    return line.UsageError(command != nullptr ? command->usage : "unknown file command");
  if (args[0] == "ls" && args[1] != "NCPRG/" && args[1] != "NCMDI/")
    return line.UsageError("ls lists NCPRG/ or NCMDI/, not \"" + args[1] + "\"");
  const std::string name = HandleName(args);
  enginecli::FileRecord file(device, name);
  if (file.get() == 0)
    return line.Failure("cannot open a device manager file of " + name + " (device manager code " +
                        std::to_string(file.error()) + ")");
  return Run(line, file.get(), args);
}

}  // namespace ncif
