#pragma once
// Paths of elements inside a compound file ("Node/Sub/Stream") and the
// storages they lead through.

#include <platform/storage/storage.h>

#include <memory>
#include <string>
#include <vector>

namespace stgtool {

using platform::storage::HRESULT;
using platform::storage::Storage;

std::vector<std::string> SplitPath(const std::string& path);

// How the storages on the way are opened.
enum class Walk { kRead, kWrite, kCreate };

// Opens the storage that holds the last part of `parts`; kCreate also
// creates the storages that are missing on the way.
HRESULT OpenParent(const std::shared_ptr<Storage>& root, const std::vector<std::string>& parts, Walk walk,
                   std::shared_ptr<Storage>* parent);

}  // namespace stgtool
