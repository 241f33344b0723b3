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
    // Servo parameters by serial axis (subsection SV number - 1), spindle
    // parameters by spindle (SP number - 1), the extended basic parameters.
    Same(40, R(40, 0, kShort, 1)),
    Same(129, R(129, 0, kShort)),
    Same(137, R(126, 400, kLong)),
    // NC parameters the NC keeps by their number (section 1000).
    Same(42, R(1000, 1001, kChar)), Same(43, R(1000, 1026, kText)), Same(44, R(1000, 1027, kText)),
    Same(45, R(1000, 1028, kText)), Same(46, R(1000, 1041, kLong)), Same(47, R(1000, 1206, kLong)),
    Same(48, R(1000, 1207, kLong)), Same(49, R(1000, 1568, kLong)), Same(50, R(1000, 1569, kLong)),
    Same(56, R(1000, 2001, kLong)), Same(57, R(1000, 2002, kLong)), Same(58, R(1000, 2004, kShort)),
    Same(59, R(1000, 2005, kShort)), Same(60, R(1000, 2007, kShort)), Same(61, R(1000, 2008, kShort)),
    Same(62, R(1000, 2010, kShort)), Same(65, R(1000, 2068, kShort)), Same(66, R(1000, 2139, kChar)),
    Same(89, R(1000, 1003, kText)), Same(92, R(1000, 2003, kText)), Same(125, R(1000, 1281, kText)),
    Same(150, R(1000, 1200, kChar)), Same(152, R(1000, 1219, kText)), Same(153, R(1000, 1267, kText)),
    Same(154, R(1000, 1570, kLong)), Same(156, R(1000, 2109, kLong)), Same(157, R(1000, 2017, kText)),
    Same(158, R(1000, 2110, kLong)), Same(159, R(1000, 3001, kLong)), Same(160, R(1000, 3002, kLong)),
    Same(161, R(1000, 3003, kLong)), Same(162, R(1000, 3004, kLong)), Same(163, R(1000, 3005, kLong)),
    Same(164, R(1000, 3006, kLong)), Same(165, R(1000, 3007, kLong)), Same(166, R(1000, 3008, kLong)),
    Same(167, R(1000, 3013, kLong)), Same(168, R(1000, 3014, kLong)), Same(169, R(1000, 3015, kLong)),
    Same(170, R(1000, 3016, kLong)), Same(171, R(1000, 3017, kShort)), Same(172, R(1000, 3018, kShort)),
    Same(173, R(1000, 3019, kShort)), Same(174, R(1000, 3020, kShort)), Same(175, R(1000, 3037, kLong)),
    Same(176, R(1000, 3038, kLong)), Same(177, R(1000, 3039, kLong)), Same(178, R(1000, 3040, kLong)),
    Same(179, R(1000, 3041, kShort)), Same(180, R(1000, 3042, kShort)), Same(181, R(1000, 3043, kShort)),
    Same(182, R(1000, 3044, kShort)), Same(183, R(1000, 3045, kShort)), Same(184, R(1000, 3046, kShort)),
    Same(185, R(1000, 3047, kShort)), Same(186, R(1000, 3048, kShort)), Same(187, R(1000, 3049, kShort)),
    Same(188, R(1000, 3050, kShort)), Same(189, R(1000, 3051, kShort)), Same(190, R(1000, 3052, kChar)),
    Same(191, R(1000, 3053, kLong)), Same(192, R(1000, 3054, kLong)), Same(193, R(1000, 3055, kLong)),
    Same(194, R(1000, 3056, kLong)), Same(195, R(1000, 3057, kLong)), Same(196, R(1000, 3058, kLong)),
    Same(197, R(1000, 3059, kLong)), Same(198, R(1000, 3060, kLong)), Same(199, R(1000, 3061, kChar)),
    Same(200, R(1000, 3062, kChar)), Same(201, R(1000, 3063, kChar)), Same(202, R(1000, 3064, kChar)),
    Same(203, R(1000, 3065, kChar)), Same(204, R(1000, 3066, kChar)), Same(205, R(1000, 3067, kChar)),
    Same(206, R(1000, 3068, kShort)), Same(207, R(1000, 3069, kShort)), Same(208, R(1000, 3070, kChar)),
    Same(209, R(1000, 3071, kText)), Same(210, R(1000, 3101, kShort)), Same(211, R(1000, 3102, kShort)),
    Same(212, R(1000, 3103, kShort)), Same(213, R(1000, 3104, kShort)), Same(214, R(1000, 3106, kText)),
    Same(215, R(1000, 3107, kLong)), Same(216, R(1000, 8019, kChar)), Same(217, R(1000, 8020, kChar)),
    Same(218, R(1000, 8021, kLong)), Same(219, R(1000, 8022, kLong)), Same(220, R(1000, 8023, kLong)),
    Same(221, R(1000, 8025, kChar)), Same(222, R(1000, 8026, kShort)), Same(223, R(1000, 8027, kText)),
    Same(224, R(1000, 8028, kText)), Same(225, R(1000, 8029, kText)), Same(226, R(1000, 8030, kChar)),
    Same(227, R(1000, 8033, kLong)), Same(228, R(1000, 8037, kText)), Same(229, R(1000, 8090, kLong)),
    Same(230, R(1000, 8091, kText)), Same(231, R(1000, 8093, kText)), Same(232, R(1000, 1201, kChar)),
    Same(233, R(1000, 1205, kChar)), Same(234, R(1000, 3120, kLong)), Same(235, R(1000, 3130, kText)),
    Same(236, R(1000, 3133, kLong)), Same(237, R(1000, 3134, kLong)), Same(241, R(1000, 3135, kLong)),
    Same(251, R(1000, 12056, kShort)), Same(252, R(1000, 12070, kLong)), Same(253, R(1000, 1265, kText)),
    Same(254, R(1000, 1300, kText)), Same(255, R(1000, 1442, kChar)), Same(256, R(1000, 2013, kText)),
    Same(257, R(1000, 2014, kText)), Same(258, R(1000, 2157, kText)), Same(259, R(1000, 2158, kShort)),
    Same(260, R(1000, 2631, kText)), Same(261, R(1000, 2632, kText)), Same(262, R(1000, 2633, kText)),
    Same(263, R(1000, 2659, kText)), Same(264, R(1000, 12066, kLong)), Same(265, R(1000, 12067, kLong)),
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
