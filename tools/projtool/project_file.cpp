/*
 * Tells why a path or an opened storage cannot be a project, with an empty text when no reason is
 * found. WhyNotAProjectFile first rules out a directory, then opens the storage for reading and
 * looks for the version stream.
 */
#include "project_file.h"

#include "KYR2VIEWStgDataFile.h"
#include "cli/command_line.h"

#include <platform/storage/storage.h>

#include <sys/stat.h>

#include <cerrno>

namespace projtool {

namespace {

const std::u16string kVersionBlock = u"SWVer";
const char kNoVersionBlock[] = "not a project: the file holds no version block (SWVer)";

}  // namespace

std::string WhyNotAFile(const QString& file) {
  struct stat info {};
  // A failed stat, as for a missing file, also gives the empty text.
  if (::stat(file.toLocal8Bit().constData(), &info) == 0 && S_ISDIR(info.st_mode)) return cli::SystemErrorText(EISDIR);
  return "";
}

std::string WhyNotAProjectFile(const QString& file) {
  if (std::string why = WhyNotAFile(file); !why.empty()) return why;
  // Only the top level is looked at: the project's open reads the rest.
  using namespace platform::storage;
  std::shared_ptr<Storage> root;
  std::unique_ptr<EnumStatStg> elements;
  if (Failed(StgOpenStorage(file.toStdString(), STGM_READ | STGM_SHARE_DENY_WRITE, &root)) ||
      Failed(root->EnumElements(&elements))) {
    // Empty here means only that the storage could not be looked into.
    return "";
  }
  StatStg element;
  while (elements->Next(&element) == S_OK) {
    if (element.type == STGTY_STREAM && element.name == kVersionBlock) return "";
  }
  return kNoVersionBlock;
}

std::string WhyNoVersionBlock(CKYR2VIEWStgDataFile& stg) {
  _Node* version = stg.GetChild(QString::fromStdU16String(kVersionBlock), nullptr);
  // An element of that name that is not a stream does not count.
  return version && version->IsStream() ? "" : kNoVersionBlock;
}

}  // namespace projtool
