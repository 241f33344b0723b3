#pragma once
// The project container: a compound file (structured storage, direct mode)
// mirrored in memory as a tree of _Node records, with whole-stream reads and
// writes, optionally LZARI-compressed.
//
// Results are 0 for success and kStgFail (all 32 bits set, -1) for failure;
// Open returns the storage system's code when the file cannot be opened. Every failing
// step writes one line to the application log (CZWDebugger).
//
// Zip rule: with the zip flag 1, Write stores a length of more than 5 bytes
// in the LZARI form (4-byte little-endian count, then the code bits) and
// Read decodes every stored stream of more than 5 bytes. Nothing in a stream
// marks the form; the flag is the content of the root stream "ZIP", and
// reading any stream named "ZIP" sets it.
//
// Every operation is serialised by one lock, since the NC-basic-information
// worker changes the tree while the owning thread saves. Node pointers stay
// valid until the node is freed (Close, Create, Open, a Delete that removes
// it, or a Rename under its parent).

#include <platform/storage/storage.h>

#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string_view>
#include <unordered_map>

inline constexpr std::uint32_t kStgFail = 0xFFFFFFFFu;

// The name lookups of a node of many children; made by the container at
// the first lookup among them.
struct _NodeIndex;

// One element of the tree; made and freed only by the container.
struct _Node {
  _Node();
  ~_Node();
  _Node(const _Node&) = delete;
  _Node& operator=(const _Node&) = delete;

  // A stream, also one not opened yet.
  bool IsStream() const { return pStm != nullptr || iType == static_cast<int>(platform::storage::STGTY_STREAM); }

  QString strName;                                       // "RootNode" for the root
  std::shared_ptr<platform::storage::Storage> pStg;      // kind 1 and the root
  // Kind 2 once written or created; a stream of the file is opened by its
  // first write, and a read takes a handle of its own for the read only.
  std::shared_ptr<platform::storage::Stream> pStm;
  std::uint32_t iDataLen = 0;  // stream length as listed, then the bytes last written
  int iType = 0;               // 1 storage, 2 stream as enumerated; 0 root and new elements
  _Node* pParent = nullptr;    // null for the root
  _Node* pPrev = nullptr;      // previous sibling
  std::unique_ptr<_Node> pNext;   // next sibling (owned)
  std::unique_ptr<_Node> pChild;  // first child (owned)
  _Node* pLastChild = nullptr;    // last child, so that appending is O(1)
  int nChildren = 0;
  // Among few children a lookup walks them; a node of more keeps them by
  // name (the first of each exact name) and their count by case-folded
  // name, so that a node of 100,000 children opens in linear time.
  std::unique_ptr<_NodeIndex> pIndex;
};

class CKYR2VIEWStgDataFile {
 public:
  CKYR2VIEWStgDataFile();
  ~CKYR2VIEWStgDataFile();
  CKYR2VIEWStgDataFile(const CKYR2VIEWStgDataFile&) = delete;
  CKYR2VIEWStgDataFile& operator=(const CKYR2VIEWStgDataFile&) = delete;

  // Creates (replaces) the file and opens it; the zip flag is left alone.
  std::uint32_t Create(const QString& path);
  // Opens the file exclusively (clearing a read-only attribute first) and
  // reads the whole tree.
  std::uint32_t Open(const QString& path);
  // Opens the file for reading only (others may read it too) and reads the
  // whole tree; the file and its mode stay as they are, and every change
  // through this container fails.
  std::uint32_t OpenReadOnly(const QString& path);
  // Releases the whole tree without a commit of its own. After a failed
  // write or commit that no commit has followed, the file is closed without
  // any, so that it stays as the last commit left it.
  void Close();

  // Creates a storage (kind 1) or stream (kind 2) under the parent (null:
  // the root). A name that exists, also with other letter case, gives 0
  // without creating anything and leaves *out as it was.
  std::uint32_t CreateChild(const QString& name, int kind, _Node* parent, _Node** out);
  // The child of exactly that name, or null.
  _Node* GetChild(const QString& name, _Node* parent);
  // Appends the names of the node's children (null: the root); always 0.
  std::uint32_t GetChildList(_Node* node, QStringList& names);
  // Removes the element with its subtree; 0 also when there is none. The
  // outermost call commits the parent with STGC_CONSOLIDATE.
  std::uint32_t Delete(const QString& name, _Node* parent);
  // Renames an element; 0 without change when the new name exists (also
  // with other letter case). The parent's children are read again.
  std::uint32_t Rename(const QString& oldName, const QString& newName, _Node* parent);
  // Reads the whole stream into buffer (capacity bytes), decoded under the
  // zip rule, followed by one 0 byte; *length is the length of the data
  // (the decoded length for a compressed stream). A stream or decoded text
  // that does not fit with its 0 byte is refused with -1.
  std::uint32_t Read(_Node* node, std::uint8_t* buffer, std::uint32_t capacity, std::uint32_t* length);
  // The buffer a Read of the stream needs, without its 0 byte: the stored
  // length, or under the zip rule the larger of it and the count the LZARI
  // form begins with (that count is not checked against the code; Read
  // refuses content that does not fit). 0 for a null node or no stream.
  std::uint32_t GetContentLength(_Node* node);
  // Writes the whole stream: sized to length first, then the data (or its
  // LZARI form under the zip rule) from offset 0.
  std::uint32_t Write(_Node* node, const std::uint8_t* data, std::uint32_t length);
  // Commits the file (STGC_OVERWRITE): 0, or -1 with a log line; 0 and
  // nothing done when no file is open. While commits are held, only noted.
  std::uint32_t SetDataCommit();
  // A save in progress: the commits asked for meanwhile (SetDataCommit, the
  // consolidation after a Delete, also from the NC-basic-information
  // worker) wait, so that the save reaches the file as one commit.
  void HoldCommits();
  // Ends the hold. With `commit`, makes the one commit (STGC_CONSOLIDATE
  // when a Delete asked for it): 0 or -1. Without, the changes stay
  // uncommitted for a later commit.
  std::uint32_t ReleaseCommits(bool commit);
  // With `deferred`, a Delete does not commit by itself: the next
  // SetDataCommit makes it durable together with what was written since
  // (consolidating), so that replacing an element by a new one is one
  // commit. The setting stays across Create, Open and Close.
  void SetDeleteCommitsDeferred(bool deferred);
  void SetZipFlag(int flag);
  int GetZipFlag() const;

  // The lock that every operation takes; the project and the data manager
  // hold it while they release a project.
  std::recursive_mutex& GetLock() { return m_csLock; }
  bool IsOpened() const;

  static int IsReadOnly(const QString& path);
  static int IsFileExist(const QString& path);
  // Gives the owner write permission; 1 on success, 0 on failure.
  static int SetWritable(const QString& path);

 protected:
  _Node* GetLastChild(_Node* parent);
  // Frees a node taken out of the tree, with its handles.
  void Delete(std::unique_ptr<_Node> node);
  int IsZip() const;
  int IsExist(const QString& name, _Node* parent);
  std::uint32_t OpenChild(_Node* node);
  // Frees every child of the node with its subtree, releasing their handles.
  void ReleaseChildren(_Node* node);

 private:
  void ReleaseTree();
  std::uint32_t OpenFile(const QString& path, bool readOnly);
  _Node* ParentOrRoot(_Node* parent) { return parent ? parent : m_pRoot.get(); }
  void Append(_Node* parent, std::unique_ptr<_Node> child);
  std::unique_ptr<_Node> Unlink(_Node* parent, _Node* child);
  _Node* FindChild(_Node* parent, const QString& name);
  _NodeIndex& IndexOf(_Node* parent);
  // The names of the streams read so far, each once: the node storages of a
  // project hold streams of the same names, which then share one text.
  using NameTable = std::unordered_map<std::u16string_view, QString>;
  std::uint32_t OpenChildren(_Node* node, NameTable& names);
  // Reads up to count bytes from the start of the stream: through its own
  // handle when it has one, else straight from its parent storage.
  platform::storage::HRESULT ReadStored(_Node* node, std::uint8_t* buffer, std::uint32_t count, std::uint32_t* got);
  std::uint32_t DeleteLocked(const QString& name, _Node* parent);
  std::uint32_t CommitRoot(std::uint32_t flags);
  std::uint32_t DecodeInto(std::uint8_t* buffer, std::uint32_t stored, std::uint32_t capacity,
                           std::uint32_t* length);

  std::unique_ptr<_Node> m_pRoot;
  int m_nDeleteDepth = 0;
  int m_nZipFlag = 0;
  bool m_bReadOnly = false;
  int m_nCommitHold = 0;               // saves in progress
  bool m_bConsolidateHeld = false;     // a Delete asked for a consolidating commit
  bool m_bDeleteCommitsDeferred = false;
  bool m_bUncommittedFailure = false;  // a write or commit failed since the last commit
  mutable std::recursive_mutex m_csLock;
};
