/*
 * Both functions report through line.Failure, so the message appears in either case, and then
 * settle the exit code.
 */
#include "transfer_end.h"

#include "machine_commands.h"

namespace nctool {

int FailedPut(const cli::CommandLine& line, const std::string& why, const std::string& nc_path,
              const std::optional<std::string>& removal_failure, bool stopped) {
  const int failed = !removal_failure ? line.Failure(why + "; the incomplete file was removed from the NC")
                                      : line.Failure(why + "; an incomplete file remains at " + nc_path +
                                                     " (removing it: " + *removal_failure + ")");
  // The stop decides the exit code only after Failure has been called, so a stopped put still
  // tells whether a file remains.
  return stopped ? StoppedExit() : failed;
}

int StoppedGet(const cli::CommandLine& line, const std::string& nc_path) {
  line.Failure(nc_path + ": interrupted; the partial copy was removed");
  return StoppedExit();
}

}  // namespace nctool
