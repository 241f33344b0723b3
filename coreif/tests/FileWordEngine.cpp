/*
 * Lays a second table over the one FakeEngine installed, replacing the file word and file read
 * entries. A word with a scripted answer is answered and recorded here; the rest goes to the base
 * table, which records it itself. Reads hand out result_text when it is set and share read_offset
 * with the base, whose file open resets it.
 */
#include "FileWordEngine.h"

#include <algorithm>
#include <cstring>

namespace coreiftest {

namespace {
FileWordEngine* g_engine = nullptr;
}  // namespace

struct FileWordThunks {
  static std::int32_t IoctlFile(ATS_HANDLE file, const char* word, const char* input, char* output, char* error) {
    FileWordEngine& e = *g_engine;
    const std::string w = word != nullptr ? word : "(null)";
    const std::string in = input != nullptr ? input : "(null)";
    std::optional<FakeEngine::Answer> answer;
    // The full "WORD input" key is tried before the bare word, and within a key the queue comes
    // before the standing answer. A standing answer for the full key therefore beats a queued one
    // for the bare word.
    for (const std::string& key : {w + " " + in, w}) {
      if (answer) break;
      if (auto q = e.file_queues.find(key); q != e.file_queues.end() && !q->second.empty()) {
        answer = q->second.front();
        q->second.pop_front();
      } else if (auto f = e.file_words.find(key); f != e.file_words.end()) {
        answer = f->second;
      }
    }
    // Nothing is recorded before this call, or the base would make it a second line.
    if (!answer) return e.base_->atpnIoctlFile(file, word, input, output, error);
    e.calls.push_back("atpnIoctlFile " + w + " " + in);
    if (output != nullptr) {
      const std::size_t n = std::min<std::size_t>(answer->output.size(), 255);
      std::memcpy(output, answer->output.data(), n);
      output[n] = '\0';
    }
    return answer->code;
  }

  static std::int32_t ReadFile(ATS_HANDLE file, void* buffer, std::int32_t size, std::int32_t* count) {
    FileWordEngine& e = *g_engine;
    if (!e.result_text || e.read_fails) return e.base_->atpnReadFile(file, buffer, size, count);
    const std::string& text = *e.result_text;
    // The clamp covers a text replaced by a shorter one between reads: the count becomes 0 instead
    // of the difference wrapping.
    const std::size_t offset = std::min(e.read_offset, text.size());
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(size), text.size() - offset);
    std::memcpy(buffer, text.data() + offset, n);
    e.read_offset = offset + n;
    *count = static_cast<std::int32_t>(n);
    return 1;
  }
};

FileWordEngine::FileWordEngine() {
  base_ = &coreif::Engine();
  // FakeEngine's constructor has already run, so this copies its table and two entries can be
  // changed without touching the constant original.
  table_ = *base_;
  table_.atpnIoctlFile = FileWordThunks::IoctlFile;
  table_.atpnReadFile = FileWordThunks::ReadFile;
  g_engine = this;
  coreif::SetCoreEngine(&table_);
}

FileWordEngine::~FileWordEngine() {
  // table_ dies with this object, so the base table must be back before FakeEngine's destructor
  // runs.
  coreif::SetCoreEngine(base_);
  g_engine = nullptr;
}

std::vector<std::string> FileWordEngine::CallsOf(const std::string& kind) const {
  std::vector<std::string> found;
  // A line counts when the kind is the whole line or is followed by a space, so "atcmOpen" does
  // not find "atcmOpenDevice X".
  for (const std::string& call : calls)
    if (call.rfind(kind + " ", 0) == 0 || call == kind) found.push_back(call);
  return found;
}

std::size_t FileWordEngine::CountOf(const std::string& line) const {
  return static_cast<std::size_t>(std::count(calls.begin(), calls.end(), line));
}

}  // namespace coreiftest
