// The NC data item catalogue: where each of the engine's items 0-292 lives
// on the ZK families and on YQ30, in the three variants (part systems, the
// PLC-axis system, the spindle system). Items not listed do not exist on a
// family (section 0, base 0) until the operations that use them name them.

#include <array>
#include <cstring>

#include "atsCommon/atsc_settings.h"
#include "internal.h"

namespace atsif {
namespace {

constexpr std::int32_t kChar = 1, kShort = 2, kLong = 3, kText = 16;

struct Entry {
  std::int16_t item;
  ItemRow zk[3];
  ItemRow yq[3];
};

constexpr ItemRow R(std::int32_t section, std::int32_t base, std::int32_t type, std::int16_t axis_kind = 0) {
  return ItemRow{section, base, type, axis_kind};
}
constexpr ItemRow kNone{0, 0, 0, 0};

// One row for every variant.
constexpr Entry Same(std::int16_t item, ItemRow zk, ItemRow yq = kNone) {
  return Entry{item, {zk, zk, zk}, {yq, yq, yq}};
}
constexpr Entry Each(std::int16_t item, ItemRow zk0, ItemRow zk1, ItemRow zk2, ItemRow yq0 = kNone,
                     ItemRow yq1 = kNone, ItemRow yq2 = kNone) {
  return Entry{item, {zk0, zk1, zk2}, {yq0, yq1, yq2}};
}

constexpr Entry kEntries[] = {
    // Layout and identity.
    Same(0, R(1, 2, kLong), R(1, 20000, kLong)),
    Same(1, R(2, 1, kLong), R(1, 20001, kLong)),
    Same(3, R(2, 5, kLong), R(1, 20004, kLong)),
    Same(11, R(67, 1, kText), R(1, 40001, kText)),
    Same(91, R(2, 4, kLong), R(1, 20005, kLong)),
    Same(98, R(67, 5, kText)),
    Same(271, R(37, 2, kLong)),
    // Drive, motor and detector texts of an axis.
    Each(7, R(59, 38, kText, 1), R(60, 38, kText), R(63, 27, kText), R(27, 20200, kText, 1), R(38, 20200, kText),
         R(26, 20200, kText)),
    Same(8, R(59, 40, kText, 1)),
    Same(9, R(59, 39, kText, 1)),
    Same(94, R(59, 41, kText, 1)),
    Each(90, R(63, 27, kText), R(63, 27, kText), R(63, 27, kText), R(26, 20200, kText), R(38, 20200, kText),
         R(26, 20200, kText)),
    Same(95, R(63, 29, kText)),
    Each(10, R(59, 209, kShort, 1), R(60, 209, kShort), kNone),
    // Spindle C axes: the flag text and the drive connection number.
    Each(54, R(127, 9, kText), R(130, 9, kText), R(127, 9, kText), R(2, 41020, kShort), R(38, 41020, kShort),
         R(2, 41020, kShort)),
    Each(124, R(127, 10, kText), R(130, 10, kText), R(97, 31, kText), R(2, 41021, kLong), R(38, 41021, kLong),
         R(2, 43031, kShort)),
    Same(267, R(127, 9, kText, 1)),
    Same(268, R(127, 9, kText)),
    // Ownership mark of an axis, run state, mode and program start.
    Each(80, R(200, 199, kLong), R(200, 2199, kLong), R(200, 1199, kLong), R(27, 22199, kLong), R(38, 22199, kLong),
         R(26, 22199, kLong)),
    Same(4, R(35, 10, kText)),
    Same(5, R(35, 11, kShort)),
    Same(136, R(35, 11, kText)),
    Same(292, R(35, 102, kLong)),
    Same(34, R(74, 70, kLong)),
    Same(37, R(74, 75, kLong)),
    Same(38, R(74, 76, kLong), R(1, 31176, kLong)),
    // Tuning support, requests and NC information.
    Same(113, R(74, 81, kLong)),
    Same(35, R(74, 73, kLong)),
    Same(120, R(74, 82, kLong)),
    Same(87, R(126, 20, kChar)),
    Same(88, R(126, 76, kLong), R(1, 41076, kChar)),
    Same(102, R(126, 1164, kChar)),
    Same(103, R(126, 307, kLong)),
    Same(119, R(68, 3, kText)),
    Same(127, R(74, 79, kLong)),
    Each(132, R(126, 7, kText), R(126, 8, kText), kNone),
    Same(133, kNone, R(1, 31331, kLong)),
    Same(249, R(126, 420, kText)),
    Same(250, R(126, 43, kChar)),
    // Drive generation and the drive register exchange.
    Same(86, R(200, 221, kShort, 1)),
    Same(81, R(200, 200, kLong)),
    Same(82, R(200, 202, kLong)),
    Same(83, R(200, 203, kLong)),
    Same(84, R(200, 212, kLong)),
    Same(85, R(200, 213, kLong)),
    // Sampling.
    Same(12, R(74, 1, kLong)),
    Same(14, R(74, 3, kLong), R(1, 31103, kLong)),
    Same(23, R(74, 60, kLong)),
    Same(36, R(74, 74, kLong)),
    Same(106, R(74, 55, kLong)),
    Same(107, R(74, 56, kText)),
    Same(110, R(74, 110, kLong)),
    Same(134, R(74, 20, kText)),
    Same(139, R(74, 83, kShort)),
    Same(140, R(74, 200, kLong)),
    Same(142, R(74, 203, kText)),
    Same(144, R(74, 208, kText)),
    Same(145, R(74, 301, kText)),
    Same(146, R(74, 341, kText)),
    Same(147, R(74, 381, kText)),
    Same(148, R(74, 541, kText)),
    Same(149, R(74, 581, kText)),
    Same(238, R(74, 421, kText)),
    Same(239, R(74, 461, kText)),
    Same(240, R(74, 501, kText)),
    Same(269, R(74, 84, kChar)),
    Same(270, R(74, 60, kLong)),
    Same(288, R(74, 301, kChar)),
    Same(289, R(74, 421, kChar)),
    Same(290, R(74, 501, kLong)),
    Same(291, R(74, 62, kText)),
    // Machine compensation and PLC signals.
    Same(100, R(55, 0, kLong)),
    Same(248, R(55, 0, kLong)),
    Same(242, R(53, 11896, kShort)),
    Same(243, R(53, 0, kShort)),
    Same(244, R(53, 0, kShort)),
    Same(245, R(53, 0, kShort)),
};

struct Catalogue {
  ItemRow rows[3][kItemCount][2] = {};
};

constexpr Catalogue Build() {
  Catalogue c{};
  for (const Entry& e : kEntries)
    for (int v = 0; v < 3; ++v) {
      c.rows[v][e.item][0] = e.zk[v];
      c.rows[v][e.item][1] = e.yq[v];
    }
  return c;
}

constexpr bool Unique() {
  for (std::size_t i = 0; i < std::size(kEntries); ++i)
    for (std::size_t j = i + 1; j < std::size(kEntries); ++j)
      if (kEntries[i].item == kEntries[j].item) return false;
  for (const Entry& e : kEntries)
    if (e.item < 0 || e.item >= kItemCount) return false;
  return true;
}
static_assert(Unique(), "an item is listed twice or lies outside 0-292");

constexpr Catalogue kCatalogue = Build();

}  // namespace

const ItemRow& CatalogueRow(std::int32_t variant, std::int32_t item, int column) {
  static constexpr ItemRow none{};
  if (variant < 0 || variant > 2 || item < 0 || item >= kItemCount || column < 0 || column > 1) return none;
  return kCatalogue.rows[variant][item][column];
}

std::int32_t GetNcItemDef(ATS_HANDLE handle, std::int32_t item, ItemRow* row) {
  if (row == nullptr || item < 0 || item >= kItemCount) return -1;
  const std::int32_t variant = VariantOf(handle);
  std::int32_t family = kFamilyZk5;
  GetNcFamily(handle, &family);
  if (family < 0 || family > 3) return -1;
  *row = CatalogueRow(variant, item, family == kFamilyYq30 ? 1 : 0);
  return 0;
}

std::int32_t GetItemVariant(std::int32_t system) {
  const std::int32_t count = Head().nSystemCount;
  if (system <= count - 2) return 0;
  if (system == count - 1) return 1;
  return 2;
}

std::int32_t VariantOf(ATS_HANDLE handle) {
  const HandleData* data = DataOf(handle);
  if (data == nullptr) return 0;
  const std::int32_t v = data->nVariant;
  return v >= 0 && v <= 2 ? v : 0;
}

void SetVariant(ATS_HANDLE handle, std::int32_t variant) {
  if (HandleData* data = DataOf(handle)) data->nVariant = static_cast<std::int16_t>(variant);
}

void SetVariantForSystem(ATS_HANDLE handle, std::int32_t system) { SetVariant(handle, GetItemVariant(system)); }

std::int32_t CheckSysAx(std::int32_t system, std::int32_t axis) {
  const Header& h = Head();
  if (system < 0 || system > h.nSystemCount || system > kMaxSystems) {
    ATSIF_CHECK_LOG(1);
    return kAtsifBadSysAx;
  }
  const std::int32_t axes = system == 0 ? 0 : h.anAxisCount[system - 1];
  if (axis != 0 && (system == 0 || axis < 1 || axis > axes)) {
    ATSIF_CHECK_LOG(1);
    return kAtsifBadSysAx;
  }
  return kAtsifOk;
}

}  // namespace atsif
