/*
 * Mirrors a structured storage file as a tree of nodes and reads, writes, renames and deletes its
 * elements through that tree. Opening a file lists everything at once and keeps the storages open,
 * while stream contents are fetched on demand. Changes become the file's state through a commit of
 * the root, which callers can hold back and bundle. A failed write or commit sets a flag that
 * blocks further commits until a whole save is released, and closing in that state reverts the
 * root. Depending on the zip flag, longer streams are packed on writing and unpacked on reading.
 * The lock is recursive because the locked methods call each other.
 */
#include "KYR2VIEWStgDataFile.h"

#include "Lzari.h"
#include "ZWDebugger.h"

#include <platform/numbers.h>

#include <QVarLengthArray>

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

using namespace platform::storage;

namespace {

constexpr std::uint32_t kFileMode = STGM_SHARE_EXCLUSIVE | STGM_READWRITE;
// Children are created without STGM_CREATE: a name the storage already holds
// (it compares without letter case) is reported, never replaced.
constexpr std::uint32_t kChildMode = STGM_SHARE_EXCLUSIVE | STGM_READWRITE;
// The mode of every handle of a file open for reading only.
constexpr std::uint32_t kReadMode = STGM_SHARE_EXCLUSIVE | STGM_READ;
// A node of at most this many children is searched by walking them; a node
// of more gets its index at the first lookup.
constexpr int kWalkedChildren = 16;
// Streams of at most this many bytes are never compressed.
constexpr std::uint32_t kZipMinimum = 5;
// What a failure line shows of the caller's data.
constexpr std::size_t kLoggedDataBytes = 32;

CZWDebugger* Log() { return CZWDebugger::InitInstance(0, QString()); }

std::string Utf8(const QString& text) { return text.toStdString(); }

std::filesystem::path PathOf(const QString& path) { return std::filesystem::path(path.toStdString()); }

// A name made of the single character U+0001 is listed in the tree like others, but Read and Write
// refuse it.
bool IsReservedName(const QString& name) { return name.size() == 1 && name.at(0) == QChar(1); }

// Each code point of a name as QString::toUcs4 reads it (a surrogate pair
// joined, a lone surrogate U+FFFD), case-folded as
// QString::compare(Qt::CaseInsensitive) folds it.
template <class Visit>
void ForEachFoldedCodePoint(QStringView name, Visit visit) {
  for (qsizetype i = 0; i < name.size(); ++i) {
    const char16_t unit = name[i].unicode();
    char32_t code = unit;
    if (QChar::isHighSurrogate(unit) && i + 1 < name.size() && QChar::isLowSurrogate(name[i + 1].unicode())) {
      // The increment consumes the low half too, so that a pair is visited once as one code point.
      code = QChar::surrogateToUcs4(unit, name[++i].unicode());
    } else if (QChar::isSurrogate(unit)) {
      code = QChar::ReplacementCharacter;
    }
    visit(QChar::toCaseFolded(code));
  }
}

// The key under which names that compare equal without letter case meet.
QString FoldedName(const QString& name) {
  QString folded;
  folded.reserve(name.size());
  ForEachFoldedCodePoint(name, [&folded](char32_t f) {
    // Folded codes above U+FFFF have to be split into two units again to fit into a QString.
    if (QChar::requiresSurrogates(f)) {
      folded.append(QChar(QChar::highSurrogate(f)));
      folded.append(QChar(QChar::lowSurrogate(f)));
    } else {
      folded.append(QChar(static_cast<char16_t>(f)));
    }
  });
  return folded;
}

// Whether two names have the same FoldedName, without making either.
bool SameFoldedName(QStringView a, QStringView b) {
  // Names of up to 32 code points are compared without a heap allocation, which counts when
  // IsExist walks all siblings.
  QVarLengthArray<char32_t, 32> left;
  QVarLengthArray<char32_t, 32> right;
  ForEachFoldedCodePoint(a, [&left](char32_t f) { left.append(f); });
  ForEachFoldedCodePoint(b, [&right](char32_t f) { right.append(f); });
  return left == right;
}

// The RAII form of the nesting counter of Delete.
class DepthGuard {
 public:
  // Children are deleted through the same public Delete, so a depth of 1 marks the outermost call.
  // The destructor counts down on every way out, failures included.
  explicit DepthGuard(int& depth) : depth_(depth) { ++depth_; }
  ~DepthGuard() { --depth_; }
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;

 private:
  int& depth_;
};

}  // namespace

// The children of a node by exact name (the first of each name, the one a
// walk along the siblings finds) and their count by case-folded name.
struct _NodeIndex {
  // The nodes are not owned here; the sibling list owns them. The folded names are counted and not
  // merely noted, because a file may hold several names that fold alike, and removing one must not
  // hide the rest.
  QHash<QString, _Node*> byName;
  QHash<QString, int> foldedCount;
};

_Node::_Node() = default;

// Each step empties a node's pNext before that node is destroyed, so its own destructor finds no
// siblings. Children still go by recursion, which makes the stack use follow the depth of the tree
// and not its width.
_Node::~_Node() {
  // Siblings are freed one after another, not by recursion along the list.
  std::unique_ptr<_Node> next = std::move(pNext);
  while (next) next = std::move(next->pNext);
}

CKYR2VIEWStgDataFile::CKYR2VIEWStgDataFile() = default;

CKYR2VIEWStgDataFile::~CKYR2VIEWStgDataFile() {
  std::lock_guard<std::recursive_mutex> lock(m_csLock);
  ReleaseTree();
}

// Must be called with the lock held. It ends the state tied to one file, so that neither a commit
// hold nor a failure carries over to the next; the zip flag and the deferral of delete commits are
// kept.
void CKYR2VIEWStgDataFile::ReleaseTree() {
  // Closing the root would commit; after a failure that would make a half
  // written save the file's state.
  if (m_pRoot && m_pRoot->pStg && m_bUncommittedFailure) m_pRoot->pStg->Revert();
  m_pRoot.reset();
  m_bUncommittedFailure = false;
  m_nCommitHold = 0;
  m_bConsolidateHeld = false;
}

bool CKYR2VIEWStgDataFile::IsOpened() const {
  std::lock_guard<std::recursive_mutex> lock(m_csLock);
  return m_pRoot != nullptr;
}

// An empty path is turned down before the current file is closed; from then on the old tree is
// gone even if creating fails. STGM_CREATE replaces a file that already exists at the path.
std::uint32_t CKYR2VIEWStgDataFile::Create(const QString& path) {
  if (path.isEmpty()) return kStgFail;
  std::lock_guard<std::recursive_mutex> lock(m_csLock);
  ReleaseTree();
  auto root = std::make_unique<_Node>();
  root->strName = QStringLiteral("RootNode");
  if (Failed(StgCreateDocfile(PathOf(path), STGM_CREATE | kFileMode, &root->pStg))) {
    Log()->Write("FAILED: CKYR2VIEWStgDataFile::Create()->StgCreateDocfile()");
    return kStgFail;
  }
  m_bReadOnly = false;
  m_pRoot = std::move(root);
  return 0;
}

std::uint32_t CKYR2VIEWStgDataFile::Open(const QString& path) { return OpenFile(path, false); }

std::uint32_t CKYR2VIEWStgDataFile::OpenReadOnly(const QString& path) { return OpenFile(path, true); }

// Unlike Create, this closes the current file even for an empty path. A failed open returns the
// storage's own error code, other failures kStgFail.
std::uint32_t CKYR2VIEWStgDataFile::OpenFile(const QString& path, bool readOnly) {
  std::lock_guard<std::recursive_mutex> lock(m_csLock);
  ReleaseTree();
  if (path.isEmpty()) return kStgFail;
  auto root = std::make_unique<_Node>();
  root->strName = QStringLiteral("RootNode");
  // For writing the file is opened exclusively, a read-only one made
  // writable first; for looking only, others may read it too.
  if (!readOnly && IsReadOnly(path)) SetWritable(path);
  const std::uint32_t mode = readOnly ? (STGM_READ | STGM_SHARE_DENY_WRITE) : kFileMode;
  HRESULT hr = StgOpenStorage(PathOf(path), mode, &root->pStg);
  if (Failed(hr)) {
    Log()->Write(readOnly ? "FAILED: CKYR2VIEWStgDataFile::OpenReadOnly()->StgOpenStorage()"
                          : "FAILED: CKYR2VIEWStgDataFile::Open()->StgOpenStorage()");
    return static_cast<std::uint32_t>(hr);
  }
  // Must be set before OpenChild, which picks the mode of the nested storages by it.
  m_bReadOnly = readOnly;
  m_pRoot = std::move(root);
  return OpenChild(m_pRoot.get());
}

void CKYR2VIEWStgDataFile::Close() {
  std::lock_guard<std::recursive_mutex> lock(m_csLock);
  ReleaseTree();
}

// Ownership runs forward: the parent owns its first child and each child its next sibling, while
// pPrev, pParent and pLastChild are plain pointers. An index that exists is kept up to date, but
// none is built here.
void CKYR2VIEWStgDataFile::Append(_Node* parent, std::unique_ptr<_Node> child) {
  _Node* raw = child.get();
  _Node* last = parent->pLastChild;
  raw->pParent = parent;
  raw->pPrev = last;
  if (last) {
    last->pNext = std::move(child);
  } else {
    parent->pChild = std::move(child);
  }
  parent->pLastChild = raw;
  ++parent->nChildren;
  if (_NodeIndex* index = parent->pIndex.get()) {
    // A name twice (only a crafted file holds that) keeps its first node.
    if (!index->byName.contains(raw->strName)) index->byName.insert(raw->strName, raw);
    ++index->foldedCount[FoldedName(raw->strName)];
  }
}

// Takes the child out and hands its ownership to the caller, with its own subtree intact. The
// child must belong to this parent, since nothing checks it.
std::unique_ptr<_Node> CKYR2VIEWStgDataFile::Unlink(_Node* parent, _Node* child) {
  // The pointer that owns the child: the previous sibling's pNext or, for the first child, the
  // parent's pChild.
  std::unique_ptr<_Node>& owner = child->pPrev ? child->pPrev->pNext : parent->pChild;
  std::unique_ptr<_Node> taken = std::move(owner);
  owner = std::move(taken->pNext);
  if (owner) owner->pPrev = child->pPrev;
  if (parent->pLastChild == child) parent->pLastChild = child->pPrev;
  taken->pPrev = nullptr;
  taken->pParent = nullptr;
  --parent->nChildren;
  _NodeIndex* index = parent->pIndex.get();
  if (!index) return taken;
  const QString folded = FoldedName(child->strName);
  // With "Data" and "DATA" side by side the count is 2; removing one leaves 1, and IsExist still
  // reports the name.
  const int left = --index->foldedCount[folded];
  if (left <= 0) index->foldedCount.remove(folded);
  // A second node of the same name is not in byName, and removing it must not drop the entry of
  // the first.
  if (index->byName.value(child->strName) == child) {
    index->byName.remove(child->strName);
    // Another sibling of the same name can exist only beside one of the
    // same folded name.
    if (left > 0)
      for (_Node* other = parent->pChild.get(); other; other = other->pNext.get())
        if (other->strName == child->strName) {
          index->byName.insert(other->strName, other);
          break;
        }
  }
  return taken;
}

// Built at the first lookup that needs it, then maintained by Append and Unlink and dropped by
// ReleaseChildren. A node's name must not change while it is indexed, or its entries could no
// longer be found.
_NodeIndex& CKYR2VIEWStgDataFile::IndexOf(_Node* parent) {
  if (!parent->pIndex) {
    auto index = std::make_unique<_NodeIndex>();
    index->byName.reserve(parent->nChildren);
    index->foldedCount.reserve(parent->nChildren);
    for (_Node* child = parent->pChild.get(); child; child = child->pNext.get()) {
      if (!index->byName.contains(child->strName)) index->byName.insert(child->strName, child);
      ++index->foldedCount[FoldedName(child->strName)];
    }
    parent->pIndex = std::move(index);
  }
  return *parent->pIndex;
}

// Compares exactly, whereas IsExist ignores case: with a child "Data", the name "DATA" exists but
// is not found here. Up to 16 children are walked, from 17 on the index answers.
_Node* CKYR2VIEWStgDataFile::FindChild(_Node* parent, const QString& name) {
  if (parent->nChildren > kWalkedChildren) return IndexOf(parent).byName.value(name, nullptr);
  for (_Node* child = parent->pChild.get(); child; child = child->pNext.get())
    if (child->strName == name) return child;
  return nullptr;
}

// The index holds plain pointers to the children and therefore goes first. Any pointer a caller
// still has to a node below becomes invalid.
void CKYR2VIEWStgDataFile::ReleaseChildren(_Node* node) {
  node->pIndex.reset();
  node->pChild.reset();
  node->pLastChild = nullptr;
  node->nChildren = 0;
}

_Node* CKYR2VIEWStgDataFile::GetLastChild(_Node* parent) {
  std::lock_guard<std::recursive_mutex> lock(m_csLock);
  if (!m_pRoot) {
    Log()->Write("FAILED: CKYR2VIEWStgDataFile::GetLastChild()->Input Invalid");
    return nullptr;
  }
  return ParentOrRoot(parent)->pLastChild;
}

// Only 1 means compression; SetZipFlag stores other values unchanged, and they count as off.
int CKYR2VIEWStgDataFile::IsZip() const { return m_nZipFlag == 1 ? 1 : 0; }

void CKYR2VIEWStgDataFile::SetZipFlag(int flag) {
  std::lock_guard<std::recursive_mutex> lock(m_csLock);
  m_nZipFlag = flag;
}

int CKYR2VIEWStgDataFile::GetZipFlag() const {
  std::lock_guard<std::recursive_mutex> lock(m_csLock);
  return m_nZipFlag;
}

// Without a node the answer is 1, so a caller about to create or rename something stops.
int CKYR2VIEWStgDataFile::IsExist(const QString& name, _Node* parent) {
  _Node* node = ParentOrRoot(parent);
  if (!node) return 1;
  // The storage compares names without letter case, so the tree does too.
  if (node->nChildren > kWalkedChildren) return IndexOf(node).foldedCount.contains(FoldedName(name)) ? 1 : 0;
  for (_Node* child = node->pChild.get(); child; child = child->pNext.get())
    if (SameFoldedName(child->strName, name)) return 1;
  return 0;
}

std::uint32_t CKYR2VIEWStgDataFile::OpenChild(_Node* node) {
  // One table serves the whole recursion, so stream names that recur in many storages share a
  // single string.
  NameTable names;
  return OpenChildren(node, names);
}

// Fills the tree depth first in the order the storage lists its elements. Elements that are
// neither storage nor stream are skipped.
std::uint32_t CKYR2VIEWStgDataFile::OpenChildren(_Node* node, NameTable& names) {
  _Node* parent = ParentOrRoot(node);
  if (!parent || !parent->pStg) {
    Log()->Write("FAILED: CKYR2VIEWStgDataFile::OpenChild()->Input Invalid");
    return kStgFail;
  }
  std::unique_ptr<EnumStatStg> elements;
  if (Failed(parent->pStg->EnumElements(&elements))) {
    Log()->Write("FAILED: CKYR2VIEWStgDataFile::OpenChild()->EnumElements()");
    return kStgFail;
  }
  const std::uint32_t mode = m_bReadOnly ? kReadMode : kChildMode;
  StatStg element;
  while (elements->Next(&element) == S_OK) {
    if (element.type != STGTY_STORAGE && element.type != STGTY_STREAM) continue;
    auto child = std::make_unique<_Node>();
    child->iType = static_cast<int>(element.type);
    if (element.type == STGTY_STREAM) {
      if (const auto known = names.find(element.name); known != names.end()) {
        child->strName = known->second;
      } else {
        child->strName = QString::fromStdU16String(element.name);
        // The key looks at the text the table's copy keeps alive.
        names.emplace(std::u16string_view(reinterpret_cast<const char16_t*>(child->strName.constData()),
                                          static_cast<std::size_t>(child->strName.size())),
                      child->strName);
      }
      // Streams are opened when they are used: the listing gives the length.
      child->iDataLen = static_cast<std::uint32_t>(element.size);
      Append(parent, std::move(child));
      continue;
    }
    child->strName = QString::fromStdU16String(element.name);
    // Nested storages are opened at once and stay open, because ReadStored and Write reach streams
    // through the parent's handle. One that fails to open is not added and ends the listing of
    // this level.
    if (Failed(parent->pStg->OpenStorage(element.name, mode, &child->pStg))) {
      Log()->Write("FAILED: CKYR2VIEWStgDataFile::OpenChild()->OpenStorage()->'%s'", Utf8(child->strName).c_str());
      return kStgFail;
    }
    _Node* raw = child.get();
    Append(parent, std::move(child));
    // A subtree that fails to read stays partly read; the outer levels go on.
    OpenChildren(raw, names);
  }
  return 0;
}

// Reads from the start of the stream, through its own handle if creating or writing has left one,
// otherwise by name through the parent without keeping a handle.
HRESULT CKYR2VIEWStgDataFile::ReadStored(_Node* node, std::uint8_t* buffer, std::uint32_t count, std::uint32_t* got) {
  *got = 0;
  if (node->pStm) {
    // The handle's position is wherever the last write or read left it, usually the end.
    if (HRESULT hr = node->pStm->Seek(0, STREAM_SEEK_SET, nullptr); Failed(hr)) return hr;
    return node->pStm->Read(buffer, count, got);
  }
  _Node* parent = node->pParent;
  // Reported like a stream that is not there, so Read logs it as a failed open.
  if (!parent || !parent->pStg) return STG_E_FILENOTFOUND;
  const std::u16string_view name(reinterpret_cast<const char16_t*>(node->strName.constData()),
                                 static_cast<std::size_t>(node->strName.size()));
  return parent->pStg->ReadStream(name, buffer, count, got);
}

// Kind 1 makes a storage and kind 2 a stream. A name that already exists also returns 0, but
// leaves *out untouched; a caller has to preset *out to tell the two cases apart.
std::uint32_t CKYR2VIEWStgDataFile::CreateChild(const QString& name, int kind, _Node* parent, _Node** out) {
  std::lock_guard<std::recursive_mutex> lock(m_csLock);
  _Node* node = ParentOrRoot(parent);
  if (name.isEmpty() || !m_pRoot || (kind != 1 && kind != 2) || !node->pStg) {
    Log()->Write("FAILED: CKYR2VIEWStgDataFile::CreateChild()->Input Invalid");
    return kStgFail;
  }
  if (IsExist(name, node)) {
    Log()->Write("FAILED: CKYR2VIEWStgDataFile::CreateChild()->'%s' Exist", Utf8(name).c_str());
    return 0;
  }
  auto child = std::make_unique<_Node>();
  child->strName = name;
  std::u16string wide = name.toStdU16String();
  HRESULT hr = kind == 1 ? node->pStg->CreateStorage(wide, kChildMode, &child->pStg)
                         : node->pStg->CreateStream(wide, kChildMode, &child->pStm);
  // The storage has the last word, as the tree can lack names when a subtree was only partly read.
  if (hr == STG_E_FILEALREADYEXISTS) {
    Log()->Write("FAILED: CKYR2VIEWStgDataFile::CreateChild()->'%s' Exist", Utf8(name).c_str());
    return 0;
  }
  if (Failed(hr)) {
    Log()->Write("FAILED: CKYR2VIEWStgDataFile::CreateChild()->CreateStorage() or CreateStream()->'%s'",
                 Utf8(name).c_str());
    return kStgFail;
  }
  _Node* raw = child.get();
  Append(node, std::move(child));
  if (out) *out = raw;
  return 0;
}

// The pointer stays valid until the node is deleted, something under the same parent is renamed,
// or the file is closed or opened anew.
_Node* CKYR2VIEWStgDataFile::GetChild(const QString& name, _Node* parent) {
  std::lock_guard<std::recursive_mutex> lock(m_csLock);
  if (name.isEmpty() || !m_pRoot) {
    Log()->Write("FAILED: CKYR2VIEWStgDataFile::GetChild()->Input Invalid");
    return nullptr;
  }
  return FindChild(ParentOrRoot(parent), name);
}

// Appends to the caller's list without clearing it, in sibling order.
std::uint32_t CKYR2VIEWStgDataFile::GetChildList(_Node* node, QStringList& names) {
  std::lock_guard<std::recursive_mutex> lock(m_csLock);
  _Node* parent = ParentOrRoot(node);
  if (!parent) return 0;
  for (_Node* child = parent->pChild.get(); child; child = child->pNext.get()) names.append(child->strName);
  return 0;
}

std::uint32_t CKYR2VIEWStgDataFile::Delete(const QString& name, _Node* parent) {
  std::lock_guard<std::recursive_mutex> lock(m_csLock);
  DepthGuard depth(m_nDeleteDepth);
  return DeleteLocked(name, parent);
}

// Deletes from the leaves upward, and a name that is not there counts as done. If a child fails,
// the children deleted before it stay deleted.
std::uint32_t CKYR2VIEWStgDataFile::DeleteLocked(const QString& name, _Node* parent) {
  if (!m_pRoot) {
    Log()->Write("FAILED: CKYR2VIEWStgDataFile::Delete()->Input Invalid");
    return kStgFail;
  }
  _Node* node = ParentOrRoot(parent);
  _Node* found = FindChild(node, name);
  if (!found) return 0;
  // Works on a copy of the names, because each deletion changes the sibling list.
  QStringList names;
  GetChildList(found, names);
  for (qsizetype i = names.size() - 1; i >= 0; --i) {
    if (Delete(names[i], found) != 0) {
      Log()->Write("FAILED: CKYR2VIEWStgDataFile::Delete()->Delete Child");
      return kStgFail;
    }
  }
  if (!node->pStg || Failed(node->pStg->DestroyElement(found->strName.toStdU16String()))) {
    Log()->Write("FAILED: CKYR2VIEWStgDataFile::Delete()->DestroyElement()");
    return kStgFail;
  }
  // Only the outermost call commits, once for the whole subtree. When commits are held or
  // deferred, the wish to consolidate is noted for the next real commit.
  if (m_nDeleteDepth == 1) {
    if (m_nCommitHold > 0 || m_bDeleteCommitsDeferred) {
      m_bConsolidateHeld = true;
    } else {
      // The result is not passed on, but a failure stays on record in m_bUncommittedFailure and
      // blocks later commits.
      CommitRoot(STGC_CONSOLIDATE);
    }
  }
  // The node leaves the tree only after its element has been destroyed in the storage; a failure
  // above keeps it in the tree.
  Delete(Unlink(node, found));
  return 0;
}

void CKYR2VIEWStgDataFile::Delete(std::unique_ptr<_Node> node) { node.reset(); }

// A taken name returns 0 without renaming. As IsExist ignores case, a change of case alone, such
// as "abc" to "ABC", also does nothing.
std::uint32_t CKYR2VIEWStgDataFile::Rename(const QString& oldName, const QString& newName, _Node* parent) {
  std::lock_guard<std::recursive_mutex> lock(m_csLock);
  if (!parent) Log()->Write("FAILED: CKYR2VIEWStgDataFile::Rename()->Input Invalid");
  _Node* node = ParentOrRoot(parent);
  if (IsExist(newName, node)) {
    Log()->Write("FAILED: CKYR2VIEWStgDataFile::Rename()->'%s' Exist", Utf8(newName).c_str());
    return 0;
  }
  // Checked before the children are released, so a wrong old name costs nothing.
  if (!node->pStg || !GetChild(oldName, node)) {
    Log()->Write("FAILED: CKYR2VIEWStgDataFile::Rename()->GetChild()");
    return kStgFail;
  }
  // No element below the parent may be open while it is renamed.
  ReleaseChildren(node);
  if (Failed(node->pStg->RenameElement(oldName.toStdU16String(), newName.toStdU16String()))) {
    Log()->Write("FAILED: CKYR2VIEWStgDataFile::Rename()->RenameElement()");
    return kStgFail;
  }
  // Builds new nodes for everything below the parent, so node pointers obtained before the rename
  // must be fetched again, for siblings too.
  if (OpenChild(node) != 0) {
    Log()->Write("FAILED: CKYR2VIEWStgDataFile::Rename()->OpenChild()");
    return kStgFail;
  }
  return 0;
}

// The buffer must hold the stored bytes plus a closing 0: 100 stored bytes need a capacity of at
// least 101. The reported length does not count that 0.
std::uint32_t CKYR2VIEWStgDataFile::Read(_Node* node, std::uint8_t* buffer, std::uint32_t capacity,
                                         std::uint32_t* length) {
  std::lock_guard<std::recursive_mutex> lock(m_csLock);
  if (!node || !node->IsStream() || IsReservedName(node->strName) || !buffer) {
    Log()->Write("FAILED: CKYR2VIEWStgDataFile::Read()->Input Invalid");
    return kStgFail;
  }
  // No mark in the stream is checked to see whether it is packed, so the flag has to be the one in
  // force when the stream was written.
  const bool zip = IsZip() == 1;
  const std::uint32_t stored = node->iDataLen;
  if (stored >= capacity) {
    Log()->Write("FAILED: CKYR2VIEWStgDataFile::Read()->Buffer Too Small");
    Log()->Write("NodeName:%s,iLen:%u,Capacity:%u", Utf8(node->strName).c_str(), stored, capacity);
    return kStgFail;
  }
  std::uint32_t got = 0;
  if (const HRESULT hr = ReadStored(node, buffer, stored, &got); Failed(hr)) {
    if (hr == STG_E_FILENOTFOUND) {
      Log()->Write("FAILED: CKYR2VIEWStgDataFile::Read()->OpenStream()->'%s'", Utf8(node->strName).c_str());
    } else {
      Log()->Write("FAILED: CKYR2VIEWStgDataFile::Read()->pNode->pStm->Read()");
    }
    return kStgFail;
  }
  // The capacity check above guarantees room for this byte, and the number conversion of the "ZIP"
  // stream depends on it.
  buffer[got] = 0;
  if (zip && got > kZipMinimum) {
    if (DecodeInto(buffer, got, capacity, &got) != 0) {
      Log()->Write("NodeName:%s,iLen:%u,Capacity:%u", Utf8(node->strName).c_str(), stored, capacity);
      return kStgFail;
    }
  }
  if (length) *length = got;
  // Reading this stream switches the mode for all later reads and writes, so it has to come before
  // any packed stream.
  if (node->strName == QLatin1String("ZIP")) m_nZipFlag = platform::MsvcAtoi(reinterpret_cast<const char*>(buffer));
  return 0;
}

// A result of 0 can mean an empty stream, a node that is no stream or a failed read. Read needs
// room for a closing 0 on top of this length.
std::uint32_t CKYR2VIEWStgDataFile::GetContentLength(_Node* node) {
  std::lock_guard<std::recursive_mutex> lock(m_csLock);
  if (!node || !node->IsStream()) return 0;
  const std::uint32_t stored = node->iDataLen;
  if (IsZip() != 1 || stored <= kZipMinimum) return stored;
  std::uint8_t count[4] = {};
  std::uint32_t got = 0;
  if (Failed(ReadStored(node, count, 4, &got)) || got != 4) return 0;
  // A packed stream begins with its unpacked length, lowest byte first: 0x10 0x27 0x00 0x00 gives
  // 10000.
  const std::uint32_t decoded = static_cast<std::uint32_t>(count[0]) | static_cast<std::uint32_t>(count[1]) << 8 |
                                static_cast<std::uint32_t>(count[2]) << 16 | static_cast<std::uint32_t>(count[3]) << 24;
  // The larger of the two, because Read first loads the packed bytes into the same buffer, and
  // these can outnumber the unpacked ones.
  return std::max(stored, decoded);
}

std::uint32_t CKYR2VIEWStgDataFile::DecodeInto(std::uint8_t* buffer, std::uint32_t stored, std::uint32_t capacity,
                                               std::uint32_t* length) {
  auto coder = std::make_unique<datamng::LZARI>();
  std::size_t decoded = 0;
  // The count in the stream is not trusted: with its 0 byte it must fit.
  const std::uint8_t* out = coder->Decompress(buffer, stored, &decoded, capacity - 1);
  if (!out) {
    switch (coder->LastError()) {
      case datamng::LzariError::kOverLimit:
        Log()->Write("FAILED: CKYR2VIEWStgDataFile::Read()->Buffer Too Small");
        break;
      case datamng::LzariError::kTruncated:
        Log()->Write("FAILED: CKYR2VIEWStgDataFile::Read()->UnZip Truncated");
        break;
      default:
        Log()->Write("FAILED: CKYR2VIEWStgDataFile::Read()->UnZip");
        break;
    }
    return kStgFail;
  }
  // Unpacking ends before the buffer is overwritten, since the packed input lies in it, and the
  // copy is made while the coder still exists. The decoded count includes the closing 0, so 10
  // decoded bytes are reported as length 9.
  std::memcpy(buffer, out, decoded);
  *length = static_cast<std::uint32_t>(decoded - 1);
  return 0;
}

// Replaces the whole content of the stream. The change is not committed here; that is left to
// SetDataCommit or ReleaseCommits.
std::uint32_t CKYR2VIEWStgDataFile::Write(_Node* node, const std::uint8_t* data, std::uint32_t length) {
  std::lock_guard<std::recursive_mutex> lock(m_csLock);
  if (!node || !node->IsStream() || IsReservedName(node->strName) || !data) {
    Log()->Write("FAILED: CKYR2VIEWStgDataFile::Write()->Input Invalid");
    return kStgFail;
  }
  // A stream of the file keeps the handle of its first write.
  if (!node->pStm && (!node->pParent || !node->pParent->pStg ||
                      Failed(node->pParent->pStg->OpenStream(node->strName.toStdU16String(),
                                                             m_bReadOnly ? kReadMode : kChildMode, &node->pStm)))) {
    Log()->Write("FAILED: CKYR2VIEWStgDataFile::Write()->OpenStream()->'%s'", Utf8(node->strName).c_str());
    // Even where this stream itself is unchanged, the save it belongs to is now incomplete and
    // must not be committed.
    m_bUncommittedFailure = true;
    return kStgFail;
  }
  // Cuts off the tail of a longer old content, which would otherwise remain behind the new data.
  if (Failed(node->pStm->SetSize(length))) {
    Log()->Write("FAILED: CKYR2VIEWStgDataFile::Write()->pNode->pStm->SetSize()");
    Log()->Write("NodeName:%s,iLen:%d,NodeData:%s", Utf8(node->strName).c_str(), static_cast<int>(length),
                 datamng::EscapedPrefix(data, length, kLoggedDataBytes).c_str());
    m_bUncommittedFailure = true;
    return kStgFail;
  }
  if (length == 0) return 0;
  // The handle is kept between writes and stands behind the data of the previous one.
  if (Failed(node->pStm->Seek(0, STREAM_SEEK_SET, nullptr))) {
    Log()->Write("FAILED: CKYR2VIEWStgDataFile::Write()->pNode->pStm->Seek()");
    return kStgFail;
  }
  std::uint32_t written = 0;
  if (IsZip() == 1 && length > kZipMinimum) {
    auto coder = std::make_unique<datamng::LZARI>();
    std::size_t size = 0;
    const std::uint8_t* code = coder->Compress(data, length, &size);
    // The storage takes a 32-bit length, so a larger packed size is refused before the cast could
    // shorten it.
    if (!code || size > UINT32_MAX ||
        Failed(node->pStm->Write(code, static_cast<std::uint32_t>(size), &written))) {
      Log()->Write("FAILED: CKYR2VIEWStgDataFile::Write()->Zip->pNode->pStm->Write()");
      m_bUncommittedFailure = true;
      return kStgFail;
    }
  } else if (Failed(node->pStm->Write(data, length, &written))) {
    Log()->Write("FAILED: CKYR2VIEWStgDataFile::Write()->NotZip->pNode->pStm->Write()");
    m_bUncommittedFailure = true;
    return kStgFail;
  }
  // This is the number of bytes stored, packed if zipped, and not the caller's length; Read and
  // GetContentLength compare and load by it.
  node->iDataLen = written;
  return 0;
}

// While a hold is active this does nothing and reports success; the last ReleaseCommits does the
// work.
std::uint32_t CKYR2VIEWStgDataFile::SetDataCommit() {
  std::lock_guard<std::recursive_mutex> lock(m_csLock);
  if (m_nCommitHold > 0) return 0;
  const bool consolidate = m_bConsolidateHeld;
  m_bConsolidateHeld = false;
  const std::uint32_t result = CommitRoot(consolidate ? STGC_CONSOLIDATE : STGC_OVERWRITE);
  // Puts the request back after a failure, so that the next attempt still consolidates.
  if (result != 0) m_bConsolidateHeld = consolidate;
  return result;
}

// Narrower than HoldCommits: only the commit at the end of a delete is put off, while
// SetDataCommit still writes.
void CKYR2VIEWStgDataFile::SetDeleteCommitsDeferred(bool deferred) {
  std::lock_guard<std::recursive_mutex> lock(m_csLock);
  m_bDeleteCommitsDeferred = deferred;
}

// Holds nest, and each needs its own ReleaseCommits.
void CKYR2VIEWStgDataFile::HoldCommits() {
  std::lock_guard<std::recursive_mutex> lock(m_csLock);
  ++m_nCommitHold;
}

// After two holds the first release only lowers the count to 1 and the second commits. With commit
// false nothing is written, and the flag set here blocks other commits until a release with commit
// true reaches a count of 0.
std::uint32_t CKYR2VIEWStgDataFile::ReleaseCommits(bool commit) {
  std::lock_guard<std::recursive_mutex> lock(m_csLock);
  // Never drops below 0, so a release without a hold simply commits.
  if (m_nCommitHold > 0) --m_nCommitHold;
  if (!commit) {
    m_bUncommittedFailure = true;
    return 0;
  }
  if (m_nCommitHold > 0) return 0;
  const bool consolidate = m_bConsolidateHeld;
  m_bConsolidateHeld = false;
  // A whole save may commit what an earlier failed one left written.
  m_bUncommittedFailure = false;
  return CommitRoot(consolidate ? STGC_CONSOLIDATE : STGC_OVERWRITE);
}

std::uint32_t CKYR2VIEWStgDataFile::CommitRoot(std::uint32_t flags) {
  // With no file open or one open for reading there is nothing to write, and that counts as
  // success.
  if (!m_pRoot || !m_pRoot->pStg || m_bReadOnly) return 0;
  // After a failed write or save only a whole save may commit: any other
  // commit (a delete, the NC-basic-information worker) would make the
  // failed save's half-written parts the file's state.
  if (m_bUncommittedFailure) {
    Log()->Write("FAILED: CKYR2VIEWStgDataFile::SetDataCommit()->Unsaved Failure");
    return kStgFail;
  }
  const HRESULT hr = m_pRoot->pStg->Commit(flags);
  if (Failed(hr)) {
    // A failed commit leaves the file's state in doubt, so it is treated like a failed write:
    // later plain commits are blocked and closing reverts.
    m_bUncommittedFailure = true;
    Log()->Write("FAILED: CKYR2VIEWStgDataFile::SetDataCommit()->Commit() 0x%08X", static_cast<unsigned>(hr));
    return kStgFail;
  }
  m_bUncommittedFailure = false;
  return 0;
}

// Read-only here means that no write bit is set at all, neither for owner, group nor others. A
// path that cannot be examined gives 0, which leaves it to the open that follows to report the
// problem.
int CKYR2VIEWStgDataFile::IsReadOnly(const QString& path) {
  struct stat info {};
  if (::stat(path.toStdString().c_str(), &info) != 0) return 0;
  return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 ? 1 : 0;
}

int CKYR2VIEWStgDataFile::IsFileExist(const QString& path) {
  // With an error object the check does not throw on a file system error but yields false.
  std::error_code error;
  return std::filesystem::is_regular_file(PathOf(path), error) ? 1 : 0;
}

// Adds the owner's write bit and keeps the other permissions, so 0444 becomes 0644. OpenFile does
// not look at the result, because a file that stays read-only shows up when it is opened for
// writing.
int CKYR2VIEWStgDataFile::SetWritable(const QString& path) {
  struct stat info {};
  std::string name = path.toStdString();
  if (::stat(name.c_str(), &info) != 0) return 0;
  return ::chmod(name.c_str(), (info.st_mode & 07777) | S_IWUSR) == 0 ? 1 : 0;
}
