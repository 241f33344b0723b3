#include "template_file.h"

#include "atsCommon/atsc_settings.h"
#include "platform/paths.h"

namespace tunemp {

std::optional<std::string> TemplatePath(const Params& params) {
  const std::optional<std::string> value = params.Given(1);
  if (!value || value->empty() || atscChkPathType(value->c_str()) != kAtscPathPc) return std::nullopt;
  // A path with ":" is a PC path to the engine; only an absolute one names
  // a file here.
  const platform::PathKind kind = platform::ClassifyPath(*value);
  if (kind != platform::PathKind::kPosix && kind != platform::PathKind::kWindows) return std::nullopt;
  const std::optional<std::filesystem::path> local = platform::ToLocalPath(*value);
  if (!local) return std::nullopt;
  return local->string();
}

}  // namespace tunemp
