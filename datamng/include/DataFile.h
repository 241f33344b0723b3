#pragma once
// CDataFile: the suite's ini-style text files, named sections of key and
// value lines, kept in memory in file order and written back whole by Save;
// besides that a streaming access that reads and writes lines at the file
// position, and four small text codecs.
//
// Forms on disk: a file beginning EF BB BF is UTF-8, any other file ANSI
// (each byte one character, 0-255). Lines end CR LF when written; CR LF and
// LF both end a line when read. Section and key names are stored trimmed
// and looked up trimmed without letter case; values are kept as written.
// A line before the first section header has no section and is ignored.
//
// Nothing throws: Open, Load and Save answer false on failure. Save of the
// open file writes a new file beside it and renames it over the old one, so
// that a crash or a full disk leaves the old file whole.

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <sys/types.h>
#include <vector>

class CDataFile {
 public:
  // Open flags, with the values of the framework's file class.
  static constexpr unsigned int modeRead = 0x0000;
  static constexpr unsigned int modeWrite = 0x0001;
  static constexpr unsigned int modeReadWrite = 0x0002;
  static constexpr unsigned int shareExclusive = 0x0010;
  static constexpr unsigned int shareDenyWrite = 0x0020;
  static constexpr unsigned int shareDenyRead = 0x0030;
  static constexpr unsigned int shareDenyNone = 0x0040;
  static constexpr unsigned int modeCreate = 0x1000;
  static constexpr unsigned int modeNoTruncate = 0x2000;
  static constexpr unsigned int osRandomAccess = 0x40000;

  // Files larger than this (16 MiB) are not loaded.
  static constexpr std::int64_t kMaxFileSize = std::int64_t{16} << 20;

  class CZWDFSection {
   public:
    class CZWDFKey {
     public:
      CZWDFKey(CZWDFSection* section, const QString& name) : m_strName(name.trimmed()), m_pSection(section) {}
      const QString& GetName() const { return m_strName; }
      const QString& GetValue() const { return m_strValue; }
      void SetValue(const QString& value) { m_strValue = value; }
      CZWDFSection* GetSection() const { return m_pSection; }

     private:
      friend class CDataFile;
      QString m_strName;
      QString m_strValue;
      CZWDFSection* m_pSection;
    };

    CZWDFSection(CDataFile* file, const QString& name) : m_pFile(file), m_strName(name.trimmed()) {}
    const QString& GetName() const { return m_strName; }
    CDataFile* GetFile() const { return m_pFile; }
    CZWDFKey* GetKey(const QString& name) const;
    // The existing key of that name, else a new one appended.
    CZWDFKey* AddKey(const QString& name);
    // The keys in order; they stay owned by the section.
    QList<CZWDFKey*> GetKeys() const;

   private:
    friend class CDataFile;
    CDataFile* m_pFile;
    QString m_strName;
    std::vector<std::unique_ptr<CZWDFKey>> m_keys;
  };

  explicit CDataFile(bool readOnly = false);
  CDataFile(const QString& path, bool readOnly);
  CDataFile(const QString& path, unsigned int openFlags);
  virtual ~CDataFile();
  CDataFile(const CDataFile&) = delete;
  CDataFile& operator=(const CDataFile&) = delete;

  // Opens with the caller's flags; a non-zero load runs Load.
  virtual bool Open(const QString& path, unsigned int openFlags, int load);
  // Opens read-only (others may read) or read-write, created when missing
  // and kept when present (others may read), as the object was made.
  virtual bool Open(const QString& path, int load);
  virtual void Close();
  int IsOpened() const { return m_bOpened ? 1 : 0; }
  const QString& GetFilePath() const { return m_strPath; }
  int GetFileType() const { return m_nFileType; }
  void SetFileType(int type) { m_nFileType = type; }
  // Writes every section; an empty path replaces the open file (a regular
  // file through a temporary name beside it, keeping its mode and this
  // object's lock), another path is created or emptied and written. The form
  // is m_nFileType's.
  virtual bool Save(const QString& path = QString());
  // Writes every section to a new file at `path`, complete or not at all;
  // false, with nothing changed, when a file is already there.
  bool SaveAsNew(const QString& path);

  virtual QString GetKeyValue(const QString& section, const QString& key) const;
  virtual void SetKeyValue(const QString& section, const QString& key, const QString& value);
  CZWDFSection* GetSection(const QString& name) const;
  CZWDFSection* AddSection(const QString& name);
  void RemoveSection(const QString& name);
  void RemoveSection(CZWDFSection** section);
  void RemoveAllSections();
  bool RenameSection(const QString& oldName, const QString& newName);
  bool RenameKey(const QString& section, const QString& oldKey, const QString& newKey);
  void ReplaceSectionText(const QString& prefix, const QString& replacement);
  void GetSections(QList<CZWDFSection*>& sections) const;
  void GetSections(QStringList* names) const;

  // Streaming access on the open file (ANSI text, no byte-order mark).
  QString GetTheKeyValue(const QString& section, const QString& key);
  int GetFirstKeyValue(const QString& section, QString& key, QString& value);
  int GetNextKeyValue(QString& key, QString& value);
  void SetSection(const QString& section);
  void SetFirstKeyValue(const QString& section, const QString& key, const QString& value);
  void SetNextKeyValue(const QString& key, const QString& value);

  // Each UTF-16 unit as four lower-case hexadecimal digits, and back.
  QString Str2Ascii(const QString& text) const;
  QString Ascii2Str(const QString& text) const;
  // Bytes as "%03d" joined by ":", and back (tokens cut to their low 8 bits).
  static QString ByteArrayToString(const std::uint8_t* bytes, int length);
  static void StringToByteArray(std::unique_ptr<std::uint8_t[]>& bytes, int& length, const QString& text);

 protected:
  virtual bool Load();
  int GetFileHeadType();
  void ParseFile(QStringList& lines, int headType);
  void ParseANSIFile(QStringList& lines);
  void ParseUTF8File(QStringList& lines);

 private:
  bool ReadAll(std::string& bytes);
  bool ReadLine(QString& line);  // the next line at the position, without LF
  void WriteText(const QString& text);  // ANSI, LF written as CR LF
  bool WriteBytes(int fd, const std::string& bytes, off_t at);
  std::string Serialize() const;  // the sections as Save writes them
  bool ReplaceOpenFile(const std::string& bytes);

  bool m_bOpened = false;
  bool m_bReadOnly = false;
  bool m_bWritable = false;  // opened for writing
  int m_nLock = 0;            // the flock this object holds on m_fd
  std::vector<std::unique_ptr<CZWDFSection>> m_sections;
  int m_nFileType = 1;
  int m_fd = -1;
  off_t m_pos = 0;  // position of the streaming access
  QString m_strPath;
};
