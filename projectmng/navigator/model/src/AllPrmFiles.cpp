/*
 * Puts the text of an ALL.PRM node into a new temporary file and hands that file to an external
 * viewer. The node's text becomes a file name without time punctuation or unsafe characters, and a
 * number is added while the name is taken. The viewer is the configured program or the desktop's
 * opener, started detached, so nothing here waits for it or removes the file afterwards.
 */
#include "navigator/AllPrmFiles.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace navigator {

namespace {

// Room for the number and ".PRM" within a 255-byte name.
constexpr qsizetype kMaxBaseBytes = 240;
// The number reaches 9999 at most, so 240 bytes of base, four digits and ".PRM" make 248 bytes.
constexpr int kMaxAttempts = 10000;

bool IsUnsafeNameChar(char16_t c) {
  return c < 0x20 || c == 0x7F || c == u'/' || c == u'\\' || c == u'<' || c == u'>' || c == u'"' ||
         c == u'|' || c == u'?' || c == u'*';
}

// Goes on after short writes and interrupted calls until size bytes are out; on false, errno holds
// the reason.
bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

}  // namespace

// Drops ".", "-" and ":" and turns characters unfit for a file name into "_": "A/B 10:20" gives
// "A_B 1020". Cutting goes by UTF-8 size, since the name limit counts bytes, not characters.
QString AllPrmTempBaseName(const QString& nodeText) {
  QString base;
  for (QChar c : nodeText) {
    if (c == u'.' || c == u'-' || c == u':') continue;
    base += IsUnsafeNameChar(c.unicode()) ? QChar(u'_') : c;
  }
  while (base.toUtf8().size() > kMaxBaseBytes) base.chop(1);
  return base;
}

// Tries "X.PRM", "X1.PRM", "X2.PRM" and so on until one can be created. Returns nothing on
// failure, with the reason in *why when the caller passes one.
std::optional<std::filesystem::path> CreateAllPrmTempFile(const std::filesystem::path& folder, const QString& nodeText,
                                                          const QByteArray& data, int length, std::string* why) {
  std::string reason;
  const QString base = AllPrmTempBaseName(nodeText);
  if (nodeText.isEmpty() || length < 0) {
    if (why) *why = length < 0 ? "no parameter text" : "";
    return std::nullopt;
  }
  // A length above the bytes really held is cut to them, so the write stays inside data.
  const auto size = static_cast<std::size_t>(std::min<qsizetype>(length, data.size()));
  for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
    const QString name = attempt == 0 ? base + QStringLiteral(".PRM") : QStringLiteral("%1%2.PRM").arg(base).arg(attempt);
    const std::filesystem::path path = folder / name.toStdString();
    // O_EXCL makes creation fail on a name that exists, links included, so an existing file is not
    // overwritten; only then is the next number tried. Mode 0600 keeps the file to its owner.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      reason = std::strerror(errno);
      break;
    }
    const bool written = WriteAll(fd, data.constData(), size);
    // Saved before close, which may set errno itself. A failing close counts as a failed write,
    // and the partial file is removed.
    const int writeErrno = errno;
    if (::close(fd) != 0 || !written) {
      reason = std::strerror(written ? errno : writeErrno);
      ::unlink(path.c_str());
      break;
    }
    return path;
  }
  if (why) *why = reason.empty() ? "every name is taken" : reason;
  return std::nullopt;
}

// A configured program is returned trimmed but not looked up; otherwise xdg-open is searched in
// the PATH, with an empty result when it is not there.
QString FindAllPrmViewer(const QString& configured) {
  const QString given = configured.trimmed();
  if (!given.isEmpty()) return given;
  return QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
}

bool StartAllPrmViewer(const QString& program, const std::filesystem::path& file) {
  if (program.isEmpty()) return false;
  // The path goes as one argument without a shell, so spaces in it need no quoting.
  return QProcess::startDetached(program, {QString::fromStdString(file.string())});
}

}  // namespace navigator
