/*
 * Keeps an INI-style text file as named sections of key=value pairs and also offers line-by-line
 * access to the same file. Open locks the file and Load parses it into m_sections; the Get, Set,
 * Rename and Remove calls then work on that memory, and Save or SaveAsNew writes it back out
 * through Serialize. The other route, GetTheKeyValue, GetFirstKeyValue, GetNextKeyValue and the
 * SetSection family, skips m_sections and reads or writes at m_pos in the open descriptor. The two
 * routes do not see each other's changes until the file is saved or loaded again. Close drops the
 * sections without saving them.
 */
#include "DataFile.h"

#include <platform/numbers.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The UTF-8 byte-order mark. Its length of three bytes is relied on by GetFileHeadType, which
// compares three, and by ParseUTF8File, which skips three.
constexpr char kBom[] = "\xEF\xBB\xBF";

// Section and key names match without regard to case, so "Axis" and "AXIS" name the same entry.
bool SameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Expects text that is already trimmed. "[]" passes too and gives a section with an empty name.
bool IsSectionHeader(const QString& trimmed) {
  return trimmed.size() >= 2 && trimmed.startsWith(u'[') && trimmed.endsWith(u']');
}

// ANSI: one byte per character; characters above 255 have no byte and
// become '?', the default character of the code pages.
std::string ToAnsi(const QString& text) {
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(text.size()));
  for (QChar c : text) bytes += c.unicode() <= 0xFF ? static_cast<char>(c.unicode()) : '?';
  return bytes;
}

// The newline translation of a text stream: LF written becomes CR LF.
std::string ToDisk(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    // A CR already standing before the LF is not looked at, so text that holds CR LF comes out as
    // CR CR LF.
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// CR LF read becomes LF; a lone CR stays.
std::string FromDisk(const std::string& bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // One CR goes for each LF: CR CR LF becomes CR LF. The bound check keeps a CR that is the last
    // byte.
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
    out += bytes[i];
  }
  return out;
}

// Sharing through advisory locks: exclusive for no sharing or a writer that
// lets others only read, shared for a reader that keeps writers out.
int LockFor(unsigned int flags) {
  // The sharing mode is a field of its own under the mask 0x70, not a set of independent bits, so
  // it is compared as a whole. A flag word without a sharing mode falls through to the exclusive
  // lock.
  unsigned int share = flags & 0x70;
  bool writes = (flags & (CDataFile::modeWrite | CDataFile::modeReadWrite)) != 0;
  if (share == CDataFile::shareDenyNone) return 0;
  if (share == CDataFile::shareDenyWrite && !writes) return LOCK_SH;
  return LOCK_EX;
}

// Opens with the lock LockFor chooses, or returns -1 with nothing left open. The caller owns the
// descriptor, and the lock lasts until it is closed.
int OpenFile(const QString& path, unsigned int flags) {
  int access = (flags & CDataFile::modeReadWrite) ? O_RDWR : (flags & CDataFile::modeWrite) ? O_WRONLY : O_RDONLY;
  int create = 0;
  if (flags & CDataFile::modeCreate) create = (flags & CDataFile::modeNoTruncate) ? O_CREAT : O_CREAT | O_TRUNC;
  std::string name = path.toStdString();
  // Truncation waits until the lock is held, so that a refused open changes nothing.
  int fd = ::open(name.c_str(), access | (create & O_CREAT) | O_CLOEXEC, 0644);
  if (fd < 0) return -1;
  int lock = LockFor(flags);
  // LOCK_NB makes a file held by someone else fail at once instead of blocking the caller.
  if (lock != 0 && ::flock(fd, lock | LOCK_NB) != 0) {
    ::close(fd);
    return -1;
  }
  if ((create & O_TRUNC) && ::ftruncate(fd, 0) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Gives the owner write permission when nobody has it; a file that anyone may write keeps its
// mode. It has to run before OpenFile, because opening a file without write permission for writing
// would fail.
void ClearReadOnly(const QString& path) {
  struct stat info {};
  std::string name = path.toStdString();
  if (::stat(name.c_str(), &info) != 0) return;
  if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) ::chmod(name.c_str(), (info.st_mode & 07777) | S_IWUSR);
}

// The path with its links resolved, so that a save replaces the file a link
// points to and keeps the link; the path itself when it does not resolve.
std::string ResolvedPath(const std::string& path) {
  char resolved[PATH_MAX];
  return ::realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : path;
}

// "/d/a.ini" gives "/d", "/a.ini" gives "/", and a bare "a.ini" gives ".", so the result can
// always be opened as a folder.
std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// A new empty file beside `target` with a name no one else has (".<name>.<n>.tmp",
// mode 0600, never following a link); its descriptor goes to `fd` (-1 on failure).
std::string CreateSibling(const std::string& target, int& fd) {
  const std::size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    // The process id keeps processes apart and the atomic counter keeps calls within one process
    // apart. A leftover file of the same name gives EEXIST, and the next attempt uses the next
    // number; any other error ends the loop, since a new name would not help.
    const std::string temp = folder + "." + name + "." + std::to_string(::getpid()) + "." +
                             std::to_string(counter.fetch_add(1)) + ".tmp";
    fd = ::open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) return temp;
    if (errno != EEXIST) break;
  }
  fd = -1;
  return {};
}

// The rename reaches the disk with its folder.
void SyncFolderOf(const std::string& path) {
  const int folder = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return;
  ::fsync(folder);
  ::close(folder);
}

// Gives the file `temp` the name `target` only when no file has it yet.
bool LinkNew(const std::string& temp, const std::string& target) {
  // link fails when the target name exists, which makes test and creation one step. On success the
  // file has both names, and the caller removes the temporary one.
  if (::link(temp.c_str(), target.c_str()) == 0) return true;
  if (errno == EEXIST) return false;
  // A file system without hard links: a rename that never replaces.
  return ::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0;
}

// A character that is no hex digit counts as 0, so Ascii2Str does not report bad digits.
int HexDigit(QChar c) {
  char16_t u = c.unicode();
  if (u >= '0' && u <= '9') return u - '0';
  if (u >= 'a' && u <= 'f') return u - 'a' + 10;
  if (u >= 'A' && u <= 'F') return u - 'A' + 10;
  return 0;
}

}  // namespace

CDataFile::CZWDFSection::CZWDFKey* CDataFile::CZWDFSection::GetKey(const QString& name) const {
  const QString wanted = name.trimmed();
  for (const auto& key : m_keys) {
    if (SameName(key->m_strName, wanted)) return key.get();
  }
  return nullptr;
}

// Returns the existing key when the name is known, so a key repeated in a file keeps its first
// place and takes the last value. Keys are held by unique_ptr, so pointers handed out stay valid
// while the list grows.
CDataFile::CZWDFSection::CZWDFKey* CDataFile::CZWDFSection::AddKey(const QString& name) {
  if (CZWDFKey* key = GetKey(name)) return key;
  m_keys.push_back(std::make_unique<CZWDFKey>(this, name));
  return m_keys.back().get();
}

QList<CDataFile::CZWDFSection::CZWDFKey*> CDataFile::CZWDFSection::GetKeys() const {
  QList<CZWDFKey*> keys;
  for (const auto& key : m_keys) keys.append(key.get());
  return keys;
}

CDataFile::CDataFile(bool readOnly) : m_bReadOnly(readOnly) {}

CDataFile::CDataFile(const QString& path, bool readOnly) : m_bReadOnly(readOnly) {
  // The literal 1 is an int and so picks the overload that derives the open flags from
  // m_bReadOnly; here it means load.
  Open(path, 1);
  m_nFileType = 1;
}

CDataFile::CDataFile(const QString& path, unsigned int openFlags) {
  Open(path, openFlags, 1);
  m_nFileType = 1;
}

CDataFile::~CDataFile() { Close(); }

// Opens the file, takes its lock and, when load is not 0, parses it. A file opened earlier is
// closed first, which discards its sections and releases its lock.
bool CDataFile::Open(const QString& path, unsigned int openFlags, int load) {
  if (m_bOpened) Close();
  if (!m_bReadOnly) ClearReadOnly(path);
  int fd = OpenFile(path, openFlags);
  if (fd < 0) return false;
  // The state is set before Load runs, because Load reads through m_fd and calls Close itself when
  // the file is too large or cannot be queried.
  m_fd = fd;
  m_pos = 0;
  m_strPath = path;
  m_bOpened = true;
  m_bWritable = (openFlags & (modeWrite | modeReadWrite)) != 0;
  // Kept so that ReplaceOpenFile can put the same lock on the file that takes this one's place.
  m_nLock = LockFor(openFlags);
  if (load != 0) return Load();
  return true;
}

bool CDataFile::Open(const QString& path, int load) {
  // Read-only use needs an existing file and shares it with other readers. Otherwise a missing
  // file is created, and modeNoTruncate keeps the content of an existing one for Load.
  unsigned int flags = m_bReadOnly ? modeRead | shareDenyWrite | osRandomAccess
                                   : modeReadWrite | shareDenyWrite | modeCreate | modeNoTruncate | osRandomAccess;
  return Open(path, flags, load);
}

// Destroys the sections, so section and key pointers obtained earlier become invalid. Calling it
// twice does no harm, since m_fd is -1 after the first call.
void CDataFile::Close() {
  RemoveAllSections();
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
  m_pos = 0;
  m_bOpened = false;
  m_bWritable = false;
  m_nLock = 0;
}

// Reads the whole file from offset 0 with pread, which leaves m_pos alone. Files above
// kMaxFileSize are refused before memory is taken.
bool CDataFile::ReadAll(std::string& bytes) {
  struct stat info {};
  if (m_fd < 0 || ::fstat(m_fd, &info) != 0 || info.st_size > kMaxFileSize) return false;
  bytes.assign(static_cast<std::size_t>(info.st_size), '\0');
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t got = ::pread(m_fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    // The file became shorter after fstat; the resize below cuts the buffer to what was read.
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  bytes.resize(done);
  return true;
}

// 2 means the file starts with the UTF-8 mark, 1 means one byte per character. A file of fewer
// than three bytes cannot hold the mark and counts as 1.
int CDataFile::GetFileHeadType() {
  char head[3] = {};
  if (m_fd < 0 || ::pread(m_fd, head, 3, 0) != 3) return 1;
  return std::string(head, 3) == kBom ? 2 : 1;
}

void CDataFile::ParseFile(QStringList& lines, int headType) {
  if (headType == 1) ParseANSIFile(lines);
  if (headType == 2) ParseUTF8File(lines);
}

void CDataFile::ParseANSIFile(QStringList& lines) {
  lines.clear();
  std::string bytes;
  if (!ReadAll(bytes)) return;
  QString text = QString::fromLatin1(FromDisk(bytes));
  lines = text.split(u'\n');
  // A final line feed ends the last line; it starts no empty one.
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
}

void CDataFile::ParseUTF8File(QStringList& lines) {
  lines.clear();
  std::string bytes;
  if (!ReadAll(bytes)) return;
  // The text ends at its first zero byte.
  bytes.resize(std::string(bytes.c_str()).size());
  std::string body = bytes.size() > 3 ? FromDisk(bytes.substr(3)) : std::string();
  // Unlike ParseANSIFile this leaves an empty last entry after a final line feed; Load skips empty
  // lines, so it has no effect there.
  lines = QString::fromUtf8(body).split(u'\n');
}

// Rebuilds m_sections from the file. A section header that comes up again continues the earlier
// section, because AddSection returns the existing one.
bool CDataFile::Load() {
  RemoveAllSections();
  struct stat info {};
  if (m_fd < 0 || ::fstat(m_fd, &info) != 0 || info.st_size > kMaxFileSize) {
    Close();
    return false;
  }
  QStringList lines;
  ParseFile(lines, GetFileHeadType());
  CZWDFSection* current = nullptr;
  for (const QString& raw : lines) {
    const QString line = raw.trimmed();
    if (line.isEmpty()) continue;
    if (IsSectionHeader(line)) {
      current = AddSection(line.mid(1, line.size() - 2));
      continue;
    }
    qsizetype equals = line.indexOf(u'=');
    // Lines without "=", beginning with "=", or before any section are not kept.
    if (equals < 1 || current == nullptr) continue;
    // The first "=" divides the line, so "a=b=c" gives the key "a" and the value "b=c".
    current->AddKey(line.left(equals))->SetValue(line.mid(equals + 1));
  }
  return true;
}

// Writes at a given offset without touching m_pos, and goes on after partial writes until every
// byte is out. A write that returns 0 counts as failure; otherwise the loop could spin.
bool CDataFile::WriteBytes(int fd, const std::string& bytes, off_t at) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t put = ::pwrite(fd, bytes.data() + done, bytes.size() - done, at + static_cast<off_t>(done));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    done += static_cast<std::size_t>(put);
  }
  return true;
}

// Builds the file from memory in the order the sections and keys were added: section S with a=1
// gives "[S]", CR LF, "a=1", CR LF. Lines that Load did not keep, such as those without "=", are
// therefore absent from a saved file.
std::string CDataFile::Serialize() const {
  std::string out;
  if (m_nFileType == 2) out = kBom;
  for (const auto& section : m_sections) {
    QString text = u'[' + section->m_strName + QStringLiteral("]\n");
    for (const auto& key : section->m_keys) text += key->m_strName + u'=' + key->m_strValue + u'\n';
    out += ToDisk(m_nFileType == 2 ? text.toStdString() : ToAnsi(text));
  }
  return out;
}

// The new text goes to a new file in the same folder, synced, and is then
// renamed over the old one: the old file stays whole until the new one is.
// The new file takes the old one's mode and this object's lock before it
// gets the name, so that no other opener comes between.
bool CDataFile::ReplaceOpenFile(const std::string& bytes) {
  struct stat info {};
  if (::fstat(m_fd, &info) != 0) return false;
  // A device or a pipe is written in place: it has no file to replace.
  if (!S_ISREG(info.st_mode)) return ::ftruncate(m_fd, 0) == 0 && WriteBytes(m_fd, bytes, 0);
  const std::string target = ResolvedPath(m_strPath.toStdString());
  int fd = -1;
  const std::string temp = CreateSibling(target, fd);
  if (fd < 0) return false;
  // The order matters: the content is synced before the rename, so that a crash does not leave the
  // name on a file whose bytes never reached the disk. The lock is taken while the file still has
  // its temporary name. If a step fails, the temporary file is removed and m_fd still refers to
  // the old file.
  bool done = ::fchmod(fd, info.st_mode & 07777) == 0 && WriteBytes(fd, bytes, 0) && ::fsync(fd) == 0 &&
              (m_nLock == 0 || ::flock(fd, m_nLock | LOCK_NB) == 0) && ::rename(temp.c_str(), target.c_str()) == 0;
  if (!done) {
    ::unlink(temp.c_str());
    ::close(fd);
    return false;
  }
  SyncFolderOf(target);
  ::close(m_fd);
  // The object goes on with the new file. The old descriptor refers to a file that no longer has
  // this name, so reading it would show the old content.
  m_fd = fd;
  return true;
}

// An empty path saves to the opened file by replacement and needs it open for writing. Any other
// path is written in place after locking it. Naming the object's own locked file there returns
// false, since flock treats a second open as a rival even within one process.
bool CDataFile::Save(const QString& path) {
  const std::string out = Serialize();
  if (path.isEmpty()) {
    if (m_fd < 0 || !m_bWritable || !ReplaceOpenFile(out)) return false;
    // The position moves to the end, so a following WriteText appends to the saved text.
    m_pos = static_cast<off_t>(out.size());
    return true;
  }
  int fd = OpenFile(path, modeCreate | modeWrite | shareDenyWrite | osRandomAccess);
  if (fd < 0) return false;
  bool saved = ::ftruncate(fd, 0) == 0 && WriteBytes(fd, out, 0);
  // The result of close counts as well, since some file systems report a failed write only then.
  return ::close(fd) == 0 && saved;
}

// Writes the sections to a file that must not exist yet; an existing target is left untouched and
// gives false. The opened file, m_fd and m_pos do not change.
bool CDataFile::SaveAsNew(const QString& path) {
  const std::string target = path.toStdString();
  int fd = -1;
  const std::string temp = CreateSibling(target, fd);
  if (fd < 0) return false;
  // CreateSibling makes the file with mode 0600, so the usual 0644 is set before the file gets its
  // final name.
  const bool done = ::fchmod(fd, 0644) == 0 && WriteBytes(fd, Serialize(), 0) && ::fsync(fd) == 0 &&
                    LinkNew(temp, target);
  ::unlink(temp.c_str());
  ::close(fd);
  if (done) SyncFolderOf(target);
  return done;
}

// A missing section and a missing key both give a null string, so the caller cannot tell them
// apart.
QString CDataFile::GetKeyValue(const QString& section, const QString& key) const {
  CZWDFSection* found = GetSection(section);
  if (!found) return QString();
  auto* entry = found->GetKey(key);
  return entry ? entry->GetValue() : QString();
}

// Creates the section and the key when they are missing. The change stays in memory until Save or
// SaveAsNew.
void CDataFile::SetKeyValue(const QString& section, const QString& key, const QString& value) {
  AddSection(section)->AddKey(key)->SetValue(value);
}

CDataFile::CZWDFSection* CDataFile::GetSection(const QString& name) const {
  const QString wanted = name.trimmed();
  for (const auto& section : m_sections) {
    if (SameName(section->m_strName, wanted)) return section.get();
  }
  return nullptr;
}

// Returns the existing section of that name, if there is one, so adding twice makes no duplicate.
CDataFile::CZWDFSection* CDataFile::AddSection(const QString& name) {
  if (CZWDFSection* section = GetSection(name)) return section;
  m_sections.push_back(std::make_unique<CZWDFSection>(this, name));
  return m_sections.back().get();
}

void CDataFile::RemoveSection(const QString& name) {
  CZWDFSection* section = GetSection(name);
  RemoveSection(&section);
}

// Finds the section by address and destroys it with its keys. The caller's pointer is not cleared
// and must not be used afterwards.
void CDataFile::RemoveSection(CZWDFSection** section) {
  if (!section || !*section) return;
  for (auto it = m_sections.begin(); it != m_sections.end(); ++it) {
    if (it->get() == *section) {
      m_sections.erase(it);
      return;
    }
  }
}

void CDataFile::RemoveAllSections() { m_sections.clear(); }

bool CDataFile::RenameSection(const QString& oldName, const QString& newName) {
  CZWDFSection* section = GetSection(oldName);
  // The new name must be free. Changing only the case also returns false, because the search
  // ignores case and finds the section itself.
  if (!section || GetSection(newName)) return false;
  section->m_strName = newName.trimmed();
  return true;
}

bool CDataFile::RenameKey(const QString& section, const QString& oldKey, const QString& newKey) {
  CZWDFSection* found = GetSection(section);
  if (!found) return false;
  auto* key = found->GetKey(oldKey);
  if (!key || found->GetKey(newKey)) return false;
  key->m_strName = newKey.trimmed();
  return true;
}

// Swaps the start of matching section names, ignoring case: with prefix "Ax" and replacement
// "Axis", "ax1" becomes "Axis1". A section whose new name is already taken keeps its old one, and
// names given earlier in the same run count as taken.
void CDataFile::ReplaceSectionText(const QString& prefix, const QString& replacement) {
  for (const auto& section : m_sections) {
    const QString& name = section->m_strName;
    if (name.size() < prefix.size() || !SameName(name.left(prefix.size()), prefix)) continue;
    QString renamed = replacement + name.mid(prefix.size());
    if (GetSection(renamed)) continue;
    section->m_strName = renamed.trimmed();
  }
}

void CDataFile::GetSections(QList<CZWDFSection*>& sections) const {
  sections.clear();
  for (const auto& section : m_sections) sections.append(section.get());
}

// Appends to the caller's list, whereas the overload above clears its list first.
void CDataFile::GetSections(QStringList* names) const {
  if (!names) return;
  for (const auto& section : m_sections) names->append(section->m_strName);
}

// Reads one line from m_pos in pieces of 512 bytes and moves m_pos just past its LF. Text is taken
// as one byte per character. Returns false at the end of the file, on a read error or when a line
// exceeds kMaxFileSize.
bool CDataFile::ReadLine(QString& line) {
  std::string bytes;
  char chunk[512];
  for (;;) {
    ssize_t got = ::pread(m_fd, chunk, sizeof chunk, m_pos);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    std::string_view view(chunk, static_cast<std::size_t>(got));
    std::size_t end = view.find('\n');
    if (end != std::string_view::npos) {
      bytes.append(view.substr(0, end));
      m_pos += static_cast<off_t>(end + 1);
      // The LF is put back so that FromDisk recognises and drops the CR before it; chopped(1) then
      // removes the LF again.
      line = QString::fromLatin1(FromDisk(bytes + '\n')).chopped(1);
      return true;
    }
    bytes.append(view);
    m_pos += got;
    if (static_cast<std::int64_t>(bytes.size()) > kMaxFileSize) return false;
  }
  // A last line without LF is still returned; the next call finds nothing and returns false.
  if (bytes.empty()) return false;
  line = QString::fromLatin1(bytes);
  return true;
}

// Searches the file itself, not m_sections, so values set but not saved are not found. It restarts
// at offset 0 and leaves m_pos after the last line read, which also moves the place where
// WriteText writes next. Unlike GetKey it compares the key with regard to case.
QString CDataFile::GetTheKeyValue(const QString& section, const QString& key) {
  if (m_fd < 0) return QString();
  const QString header = u'[' + section + u']';
  m_pos = 0;
  bool inside = false;
  QString line;
  while (ReadLine(line)) {
    // Lines written by SetSection and SetNextKeyValue end in CR CR LF. ReadLine takes away one CR,
    // and the other is cut here, or the header comparison would fail.
    qsizetype cr = line.indexOf(u'\r');
    if (cr >= 0) line.truncate(cr);
    if (!inside) {
      inside = SameName(line, header);
      continue;
    }
    const QString trimmed = line.trimmed();
    if (IsSectionHeader(trimmed)) return QString();
    qsizetype equals = trimmed.indexOf(u'=');
    if (equals < 0) continue;
    if (trimmed.left(equals) == key) return trimmed.mid(equals + 1);
  }
  return QString();
}

// Starts a walk through a section: it finds the header from the top of the file and leaves m_pos
// behind it for GetNextKeyValue. Returns 1 with a pair, 0 when the section is missing or has none.
int CDataFile::GetFirstKeyValue(const QString& section, QString& key, QString& value) {
  if (m_fd < 0) return 0;
  const QString header = u'[' + section + u']';
  m_pos = 0;
  QString line;
  while (ReadLine(line)) {
    qsizetype cr = line.indexOf(u'\r');
    if (cr >= 0) line.truncate(cr);
    if (SameName(line, header)) return GetNextKeyValue(key, value);
  }
  return 0;
}

int CDataFile::GetNextKeyValue(QString& key, QString& value) {
  if (m_fd < 0) return 0;
  QString line;
  while (ReadLine(line)) {
    const QString trimmed = line.trimmed();
    // The next header has been read by now, so a further call would return pairs of the following
    // section. Callers have to stop at the first 0.
    if (IsSectionHeader(trimmed)) return 0;
    qsizetype equals = trimmed.indexOf(u'=');
    if (equals < 0) continue;
    key = trimmed.left(equals);
    value = trimmed.mid(equals + 1);
    return 1;
  }
  return 0;
}

// Overwrites the file in place from m_pos, which is 0 after Open. The position advances only when
// every byte was written, so a retry after a failure starts at the same place.
void CDataFile::WriteText(const QString& text) {
  if (m_fd < 0) return;
  std::string bytes = ToDisk(ToAnsi(text));
  if (WriteBytes(m_fd, bytes, m_pos)) m_pos += static_cast<off_t>(bytes.size());
}

void CDataFile::SetSection(const QString& section) { WriteText(u'[' + section + QStringLiteral("]\r\n")); }

void CDataFile::SetFirstKeyValue(const QString& section, const QString& key, const QString& value) {
  SetSection(section);
  SetNextKeyValue(key, value);
}

void CDataFile::SetNextKeyValue(const QString& key, const QString& value) {
  WriteText(key + u'=' + value + QStringLiteral("\r\n"));
}

// Writes each UTF-16 unit as four hex digits, high byte first: "A" becomes "0041". Ascii2Str
// reverses it.
QString CDataFile::Str2Ascii(const QString& text) const {
  QString out;
  for (QChar c : text) {
    out += QString::fromStdString(platform::FormatC("%02x%02x", c.unicode() >> 8, c.unicode() & 0xFF));
  }
  return out;
}

QString CDataFile::Ascii2Str(const QString& text) const {
  if (text.isEmpty() || text.size() % 4 != 0) return QString();
  QString out;
  for (qsizetype i = 0; i < text.size(); i += 4) {
    // "0041" gives 4 * 16 + 1 = 65, the letter "A". The length check above ensures that four
    // digits are there.
    int unit = HexDigit(text[i]) * 4096 + HexDigit(text[i + 1]) * 256 + HexDigit(text[i + 2]) * 16 +
               HexDigit(text[i + 3]);
    out += QChar(static_cast<char16_t>(unit));
  }
  return out;
}

// Three decimal digits per byte, joined by colons: 1, 20, 255 becomes "001:020:255".
QString CDataFile::ByteArrayToString(const std::uint8_t* bytes, int length) {
  if (!bytes || length <= 0) return QString();
  QString out;
  for (int i = 0; i < length; ++i) {
    if (i > 0) out += u':';
    out += QString::fromStdString(platform::FormatC("%03d", bytes[i]));
  }
  return out;
}

void CDataFile::StringToByteArray(std::unique_ptr<std::uint8_t[]>& bytes, int& length, const QString& text) {
  const QStringList tokens = text.split(u':', Qt::SkipEmptyParts);
  bytes.reset();
  length = 0;
  if (tokens.isEmpty()) return;
  bytes = std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(tokens.size()));
  for (const QString& token : tokens) {
    // length serves as the write index and ends as the count. Only the low byte of a number is
    // kept, so 256 is stored as 0.
    bytes[length++] = static_cast<std::uint8_t>(platform::MsvcAtoi(token.toStdString().c_str()) & 0xFF);
  }
}
