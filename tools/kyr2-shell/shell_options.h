#pragma once
// kyr2-shell's options: the options dialog offscreen, its pages that the
// options touch shown and set, then OK (or Cancel), and one line
// "saved SECTION KEY VALUE" per key the save wrote.

#include <QImage>
#include <QString>

#include <functional>
#include <optional>
#include <string>

class CKYR2ViewLogicControlMng;

namespace kyrshell {

class ShellOptions {
 public:
  using Value = std::function<std::optional<std::string>(const char*)>;
  using Has = std::function<bool(const char*)>;

  // 1 done, 0 not done (the reason printed), 2 a usage error (printed).
  int Run(CKYR2ViewLogicControlMng& controller, const Value& value, const Has& has);
  bool HasPicture() const { return !m_picture.isNull(); }
  // The dialog as it was before OK or Cancel.
  bool SavePicture(const QString& file) const { return m_picture.save(file, "PNG"); }

 private:
  QImage m_picture;
};

}  // namespace kyrshell
