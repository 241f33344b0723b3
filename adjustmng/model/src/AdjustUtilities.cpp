/*
 * Stateless helpers that look up a code for a system version, count the set bits of a mask and
 * strip a node name down; the global CountSetBits forwards to the one in the namespace.
 */
#include "AdjustUtilities.h"

namespace adjustmng {

namespace {

struct OSVersionRow {
  int major;
  int minor;
  int code;
};

constexpr OSVersionRow OSVersionTable[] = {
    {6, 3, 6}, {6, 2, 6}, {6, 1, 5}, {5, 1, 4}, {6, 0, 3}, {5, 2, 2},
};

}  // namespace

int CountSetBits(int n, unsigned int mask) {
  int count = 0;
  // The stop at 32 keeps the shift within the mask's width, since a wider one is undefined; zero
  // or negative n gives 0.
  for (int bit = 0; bit < n && bit < 32; ++bit) {
    if (mask & (1u << bit)) ++count;
  }
  return count;
}

int OSVersionKind(int major, int minor) {
  for (const auto& row : OSVersionTable) {
    if (row.major == major && row.minor == minor) return row.code;
  }
  return 0;
}

// "ALL.PRM(24-01-02 10:20:30)" becomes "240102102030". With cutAtSecond, "A(1)(24-01-02)" becomes
// "240102"; without a bracket the whole name is stripped.
QString ReduceAllPrmName(const QString& name, bool cutAtSecond) {
  QString text = name;
  const qsizetype first = text.indexOf(u'(');
  if (first >= 0) {
    qsizetype cut = first;
    if (cutAtSecond) {
      const qsizetype second = text.indexOf(u'(', first + 1);
      if (second >= 0) cut = second;
    }
    text = text.mid(cut + 1);
  }
  QString out;
  out.reserve(text.size());
  for (const QChar c : text) {
    if (c == u')' || c == u'-' || c == u' ' || c == u':') continue;
    out.append(c);
  }
  return out;
}

}  // namespace adjustmng

int GetOSVersionKind() { return 0; }
int CountSetBits(int n, unsigned int mask) { return adjustmng::CountSetBits(n, mask); }
