/*
 * Splits a path at '/' and walks the storages named by all parts but the last, which is left for
 * the caller to open, create, rename or destroy.
 */
#include "element_path.h"

namespace stgtool {

using namespace platform::storage;

// Empty parts are kept: "a//b" gives "a", "", "b", and "" gives one empty part, so back() is valid
// on the result.
std::vector<std::string> SplitPath(const std::string& path) {
  std::vector<std::string> parts;
  std::size_t begin = 0;
  for (std::size_t slash; (slash = path.find('/', begin)) != std::string::npos; begin = slash + 1)
    parts.push_back(path.substr(begin, slash - begin));
  parts.push_back(path.substr(begin));
  return parts;
}

HRESULT OpenParent(const std::shared_ptr<Storage>& root, const std::vector<std::string>& parts, Walk walk,
                   std::shared_ptr<Storage>* parent) {
  const std::uint32_t kMode = (walk == Walk::kRead ? STGM_READ : STGM_READWRITE) | STGM_SHARE_EXCLUSIVE;
  std::shared_ptr<Storage> current = root;
  // A single part skips the loop, and the parent is the root itself.
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    std::shared_ptr<Storage> next;
    HRESULT hr = current->OpenStorage(parts[i], kMode, &next);
    if (hr == STG_E_FILENOTFOUND && walk == Walk::kCreate) hr = current->CreateStorage(parts[i], kMode, &next);
    if (Failed(hr)) return hr;
    current = std::move(next);
  }
  *parent = std::move(current);
  return S_OK;
}

}  // namespace stgtool
