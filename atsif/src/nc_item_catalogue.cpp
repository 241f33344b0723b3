// The NC data item catalogue: where each of the engine's items 0-292 lives
// on the ZK families and on YQ30, in the three variants (part systems, the
// PLC-axis system, the spindle system). Items not listed do not exist on a
// family (section 0, base 0) until the operations that use them name them.

#include <array>
#include <cstring>

#include "atsCommon/atsc_settings.h"
#include "internal.h"
#include "yq30_conversions.h"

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

// An item of the drive register exchange at subsection `base` of the axes
// of a part system; variant 1 (the PLC axes) and 2 (the spindles) follow
// the ownership mark's sections.
constexpr Entry DriveExchange(std::int16_t item, std::int32_t base) {
  return Each(item, R(200, base, kLong), R(200, base + 2000, kLong), R(200, base + 1000, kLong),
              R(27, base + 22000, kLong), R(38, base + 22000, kLong), R(26, base + 22000, kLong));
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
    // YQ30 keeps the detector (8) and the motor (9) beside the drive: by
    // serial axis on the part systems, by PLC axis and by spindle on the
    // extra systems.
    Each(8, R(59, 40, kText, 1), R(59, 40, kText, 1), R(59, 40, kText, 1), R(27, 20213, kText, 1),
         R(38, 20213, kText), R(26, 20213, kText)),
    Each(9, R(59, 39, kText, 1), R(59, 39, kText, 1), R(59, 39, kText, 1), R(27, 20212, kText, 1),
         R(38, 20212, kText), R(26, 20212, kText)),
    Same(94, R(59, 41, kText, 1)),
    Each(90, R(63, 27, kText), R(63, 27, kText), R(63, 27, kText), R(26, 20200, kText), R(38, 20200, kText),
         R(26, 20200, kText)),
    Same(95, R(63, 29, kText)),
    Each(10, R(59, 209, kShort, 1), R(60, 209, kShort), kNone, R(27, 20208, kShort, 1), R(27, 20208, kShort, 1),
         R(27, 20208, kShort, 1)),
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
    Same(4, R(35, 10, kText), R(23, 24, kShort)),
    Same(5, R(35, 11, kShort), R(23, 30, kShort)),
    Same(136, R(35, 11, kText)),
    Same(292, R(35, 102, kLong), R(1, 40098, kLong)),
    Same(34, R(74, 70, kLong), R(1, 31170, kLong)),
    Same(37, R(74, 75, kLong), R(1, 31175, kLong)),
    Same(38, R(74, 76, kLong), R(1, 31176, kLong)),
    // Tuning support, requests and NC information.
    Same(113, R(74, 81, kLong), R(1, 31212, kLong)),
    Same(35, R(74, 73, kLong), R(1, 31173, kLong)),
    Same(120, R(74, 82, kLong)),
    Same(87, R(126, 20, kChar), R(1, 41037, kChar)),
    Same(88, R(126, 76, kLong), R(1, 41076, kChar)),
    Same(102, R(126, 1164, kChar), R(1, 22002, kChar)),
    Same(103, R(126, 307, kLong)),
    Same(119, R(68, 3, kText)),
    Same(127, R(74, 79, kLong)),
    Each(132, R(126, 7, kText), R(126, 8, kText), kNone),
    Same(133, kNone, R(1, 31331, kLong)),
    Same(249, R(126, 420, kText), R(1, 41285, kChar)),
    Same(250, R(126, 43, kChar)),
    // Drive generation and the drive register exchange.
    Same(86, R(200, 221, kShort, 1)),
    // The exchange of items 81-85 (command, the two words written, the two
    // answers) lies, like the ownership mark, in rows of its own on the
    // extra systems.
    DriveExchange(81, 200),
    DriveExchange(82, 202),
    DriveExchange(83, 203),
    DriveExchange(84, 212),
    DriveExchange(85, 213),
    // Sampling.
    Same(12, R(74, 1, kLong), R(1, 31100, kLong)),
    Same(14, R(74, 3, kLong), R(1, 31103, kLong)),
    Same(23, R(74, 60, kLong), R(1, 31160, kLong)),
    Same(36, R(74, 74, kLong), R(1, 31174, kLong)),
    Same(106, R(74, 55, kLong)),
    Same(107, R(74, 56, kText)),
    Same(110, R(74, 110, kLong), R(1, 31210, kLong)),
    Same(134, R(74, 20, kText), R(1, 31441, kText)),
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
    Same(40, R(40, 0, kShort, 1), R(40, 0, kShort, 1)),
    Same(129, R(129, 0, kShort), R(129, 0, kShort)),
    Same(137, R(126, 400, kLong)),
    // NC parameters: the ZK families keep them by their number in section
    // 1000, YQ30 in area 1 (a system's) or area 2 (an axis's) at 40000 plus
    // the number, in the types of its table; the texts the ZK families give
    // of numbers YQ30 keeps are converted by its access.
    Same(89, R(1000, 1003, kText), R(1, 41003, kText)),
    Same(42, R(1000, 1001, kChar), R(1, 41001, kChar)), Same(43, R(1000, 1026, kText), R(1, 41026, kText)),
    Same(44, R(1000, 1027, kText), R(1, 41027, kText)), Same(45, R(1000, 1028, kText), R(1, 41028, kText)),
    Same(150, R(1000, 1200, kChar), R(1, 41200, kChar)), Same(232, R(1000, 1201, kChar), R(1, 41201, kChar)),
    Same(233, R(1000, 1205, kChar), R(1, 41205, kChar)), Same(47, R(1000, 1206, kLong), R(1, 41206, kLong)),
    Same(48, R(1000, 1207, kLong), R(1, 41207, kShort)), Same(49, R(1000, 1568, kLong), R(1, 41568, kLong)),
    Same(50, R(1000, 1569, kLong), R(1, 41569, kLong)), Same(154, R(1000, 1570, kLong), R(1, 41570, kLong)),
    Same(251, R(1000, 12056, kShort), kNone), Same(252, R(1000, 12070, kLong), kNone),
    Same(46, R(1000, 1041, kLong), R(1, 41041, kChar)), Same(152, R(1000, 1219, kText), R(1, 41219, kChar)),
    Same(253, R(1000, 1265, kText), R(1, 41265, kChar)), Same(153, R(1000, 1267, kText), R(1, 41267, kChar)),
    Same(125, R(1000, 1281, kText), R(1, 41281, kChar)), Same(254, R(1000, 1300, kText), R(1, 41300, kChar)),
    Same(255, R(1000, 1442, kChar), kNone), Same(56, R(1000, 2001, kLong), R(2, 42001, kLong)),
    Same(57, R(1000, 2002, kLong), R(2, 42002, kLong)), Same(92, R(1000, 2003, kText), R(2, 42003, kShort)),
    Same(58, R(1000, 2004, kShort), R(2, 42004, kShort)), Same(59, R(1000, 2005, kShort), R(2, 42005, kShort)),
    Same(60, R(1000, 2007, kShort), R(2, 42007, kShort)), Same(61, R(1000, 2008, kShort), R(2, 42008, kShort)),
    Same(62, R(1000, 2010, kShort), R(2, 42010, kShort)), Same(256, R(1000, 2013, kText), R(2, 42013, kLong)),
    Same(257, R(1000, 2014, kText), R(2, 42014, kLong)), Same(157, R(1000, 2017, kText), R(2, 42017, kShort)),
    Same(65, R(1000, 2068, kShort), R(2, 42068, kShort)), Same(156, R(1000, 2109, kLong), kNone),
    Same(158, R(1000, 2110, kLong), kNone), Same(66, R(1000, 2139, kChar), kNone),
    Same(258, R(1000, 2157, kText), kNone), Same(259, R(1000, 2158, kShort), kNone),
    Same(260, R(1000, 2631, kText), kNone), Same(261, R(1000, 2632, kText), kNone),
    Same(262, R(1000, 2633, kText), kNone), Same(263, R(1000, 2659, kText), kNone),
    Same(159, R(1000, 3001, kLong), R(2, 43001, kLong)), Same(160, R(1000, 3002, kLong), R(2, 43002, kLong)),
    Same(161, R(1000, 3003, kLong), R(2, 43003, kLong)), Same(162, R(1000, 3004, kLong), R(2, 43004, kLong)),
    Same(163, R(1000, 3005, kLong), R(2, 43005, kLong)), Same(164, R(1000, 3006, kLong), R(2, 43006, kLong)),
    Same(165, R(1000, 3007, kLong), R(2, 43007, kLong)), Same(166, R(1000, 3008, kLong), R(2, 43008, kLong)),
    Same(167, R(1000, 3013, kLong), R(2, 43013, kLong)), Same(168, R(1000, 3014, kLong), R(2, 43014, kLong)),
    Same(169, R(1000, 3015, kLong), R(2, 43015, kLong)), Same(170, R(1000, 3016, kLong), R(2, 43016, kLong)),
    Same(171, R(1000, 3017, kShort), R(2, 43017, kShort)), Same(172, R(1000, 3018, kShort), R(2, 43018, kShort)),
    Same(173, R(1000, 3019, kShort), R(2, 43019, kShort)), Same(174, R(1000, 3020, kShort), R(2, 43020, kShort)),
    Same(175, R(1000, 3037, kLong), R(2, 43037, kLong)), Same(176, R(1000, 3038, kLong), R(2, 43038, kLong)),
    Same(177, R(1000, 3039, kLong), R(2, 43039, kLong)), Same(178, R(1000, 3040, kLong), R(2, 43040, kLong)),
    Same(179, R(1000, 3041, kShort), R(2, 43041, kShort)), Same(180, R(1000, 3042, kShort), R(2, 43042, kShort)),
    Same(181, R(1000, 3043, kShort), R(2, 43043, kShort)), Same(182, R(1000, 3044, kShort), R(2, 43044, kShort)),
    Same(183, R(1000, 3045, kShort), R(2, 43045, kShort)), Same(184, R(1000, 3046, kShort), R(2, 43046, kShort)),
    Same(185, R(1000, 3047, kShort), R(2, 43047, kShort)), Same(186, R(1000, 3048, kShort), R(2, 43048, kShort)),
    Same(187, R(1000, 3049, kShort), R(2, 43049, kShort)), Same(188, R(1000, 3050, kShort), R(2, 43050, kShort)),
    Same(189, R(1000, 3051, kShort), R(2, 43051, kShort)), Same(190, R(1000, 3052, kChar), R(2, 43052, kChar)),
    Same(191, R(1000, 3053, kLong), R(2, 43053, kLong)), Same(192, R(1000, 3054, kLong), R(2, 43054, kLong)),
    Same(193, R(1000, 3055, kLong), R(2, 43055, kLong)), Same(194, R(1000, 3056, kLong), R(2, 43056, kLong)),
    Same(195, R(1000, 3057, kLong), R(2, 43057, kLong)), Same(196, R(1000, 3058, kLong), R(2, 43058, kLong)),
    Same(197, R(1000, 3059, kLong), R(2, 43059, kLong)), Same(198, R(1000, 3060, kLong), R(2, 43060, kLong)),
    Same(199, R(1000, 3061, kChar), R(2, 43061, kChar)), Same(200, R(1000, 3062, kChar), R(2, 43062, kChar)),
    Same(201, R(1000, 3063, kChar), R(2, 43063, kChar)), Same(202, R(1000, 3064, kChar), R(2, 43064, kChar)),
    Same(203, R(1000, 3065, kChar), R(2, 43065, kChar)), Same(204, R(1000, 3066, kChar), R(2, 43066, kChar)),
    Same(205, R(1000, 3067, kChar), R(2, 43067, kChar)), Same(206, R(1000, 3068, kShort), R(2, 43068, kShort)),
    Same(207, R(1000, 3069, kShort), R(2, 43069, kShort)), Same(208, R(1000, 3070, kChar), R(2, 43070, kChar)),
    Same(209, R(1000, 3071, kText), R(2, 43071, kShort)), Same(210, R(1000, 3101, kShort), R(2, 43101, kShort)),
    Same(211, R(1000, 3102, kShort), R(2, 43102, kShort)), Same(212, R(1000, 3103, kShort), R(2, 43103, kShort)),
    Same(213, R(1000, 3104, kShort), R(2, 43104, kShort)), Same(214, R(1000, 3106, kText), R(2, 43106, kShort)),
    Same(215, R(1000, 3107, kLong), R(2, 43107, kLong)), Same(234, R(1000, 3120, kLong), R(2, 43120, kShort)),
    Same(235, R(1000, 3130, kText), R(2, 43130, kShort)), Same(236, R(1000, 3133, kLong), kNone),
    Same(237, R(1000, 3134, kLong), kNone), Same(241, R(1000, 3135, kLong), kNone),
    Same(216, R(1000, 8019, kChar), R(1, 48019, kChar)), Same(217, R(1000, 8020, kChar), R(1, 48020, kChar)),
    Same(218, R(1000, 8021, kLong), kNone), Same(219, R(1000, 8022, kLong), kNone),
    Same(220, R(1000, 8023, kLong), kNone), Same(221, R(1000, 8025, kChar), kNone),
    Same(222, R(1000, 8026, kShort), kNone), Same(223, R(1000, 8027, kText), kNone),
    Same(224, R(1000, 8028, kText), kNone), Same(225, R(1000, 8029, kText), kNone),
    Same(226, R(1000, 8030, kChar), kNone), Same(227, R(1000, 8033, kLong), kNone),
    Same(228, R(1000, 8037, kText), kNone), Same(229, R(1000, 8090, kLong), kNone),
    Same(230, R(1000, 8091, kText), kNone), Same(231, R(1000, 8093, kText), kNone),
    Same(264, R(1000, 12066, kLong), kNone), Same(265, R(1000, 12067, kLong), kNone),
    // The IDX source value of a sampling channel (channel as offset).
    Same(17, R(74, 20, kLong), R(1, 31120, kLong)),
    // Items only the YQ30 family has.
    Same(114, kNone, R(1, 31221, kLong)),
    Same(266, kNone, R(1, 41040, kChar)),
    // Machine compensation and PLC signals. The compensation an adjustment
    // switches off: item 41 (16-bit) at the offsets of slot 25 kind 0,
    // item 6 (32-bit) at those of kind 1 (ZK5Y keeps it as item 248), items
    // 63 and 64 (16-bit) of NC axis i as axis i of system 0.
    Same(100, R(55, 0, kLong), R(10218, 0, kLong)),
    Same(248, R(55, 0, kLong)),
    Same(6, R(55, 0, kLong)),
    Same(41, R(53, 0, kShort)),
    Same(63, R(59, 63, kShort)),
    Same(64, R(59, 64, kShort)),
    Same(242, R(53, 11896, kShort), R(10025, 808, kShort)),
    Same(243, R(53, 0, kShort), R(10025, 809, kShort)),
    Same(244, R(53, 0, kShort), R(10024, 0, kChar)),
    Same(245, R(53, 0, kShort)),
    // What the NC is made of: the NC's axis count, serial number, the
    // sampling cycle and two NC-wide bytes.
    Same(2, R(2, 2, kLong), R(1, 20002, kLong)),
    Same(115, R(67, 4, kText), R(1, 40004, kText)),
    Same(97, R(2, 105, kChar), R(1, 22000, kLong)),
    Same(121, R(126, 1165, kChar), R(1, 22001, kChar)),
    // Per axis: names, axis type, tandem partner, direction, texts; the PLC
    // axes' rows (variant 1) and the spindles' (variant 2) are those of the
    // NC's PLC-axis and spindle tables.
    Each(51, R(127, 1, kText), R(3, 2, kText), R(127, 1, kText), R(27, 20201, kText, 1), R(38, 20201, kText),
         R(26, 20201, kText)),
    Each(52, R(127, 3, kText), R(3, 3, kText), R(127, 3, kText), R(27, 20202, kText, 1), R(38, 20202, kText),
         R(26, 20202, kText)),
    Each(53, R(127, 5, kText), R(3, 5, kText), R(127, 5, kText), R(2, 41017, kLong), R(38, 41017, kLong),
         R(2, 41017, kLong)),
    Each(104, R(127, 7, kText), R(3, 7, kText), R(127, 7, kText), R(2, 41019, kShort), R(38, 41019, kShort),
         R(2, 41019, kShort)),
    Each(93, R(59, 42, kText, 1), R(60, 42, kText), R(63, 30, kText), R(27, 20203, kText, 1), R(38, 20203, kText),
         R(26, 20203, kText)),
    Each(128, R(59, 43, kText, 1), R(60, 43, kText), R(63, 31, kText), R(27, 20206, kText, 1),
         R(38, 20206, kText), R(26, 20206, kText)),
    Same(99, R(127, 20, kLong), R(27, 20204, kLong, 1)),
    Each(130, R(127, 21, kLong), R(3, 21, kLong), R(127, 21, kLong), R(27, 20209, kLong, 1), R(38, 20209, kLong),
         R(26, 20209, kLong)),
    Each(131, R(127, 22, kLong), R(3, 22, kLong), R(127, 22, kLong), R(27, 20210, kLong, 1), R(38, 20210, kLong),
         R(26, 20210, kLong)),
    Each(135, R(127, 23, kText), R(3, 23, kText), R(127, 23, kText), R(27, 20211, kText, 1), R(38, 20211, kText),
         R(26, 20211, kText)),
    // Per spindle (system 0, the spindle as axis): the tapping byte.
    Same(126, R(97, 33, kChar), R(26, 20205, kChar)),
    // The drive side of a sampling run: the drive sampling interval (39),
    // the command, sampling-switch and code words of a generation B drive
    // (68, 70, 71) and the drive sampling word (69), by system and axis.
    Same(39, R(74, 10000 + 16 * 39, kLong)),
    // The NC's sampling section: period multiplier, buffer length, mode,
    // end and start trigger kinds, arming time, value and address words,
    // and per channel k the address (18 + k), the clear word (24 + k) and
    // the second axis's addresses (101 + k).
    Same(13, R(74, 10000 + 16 * 13, kLong)),
    Same(18, R(74, 10000 + 16 * 18, kLong)),
    Same(20, R(74, 10000 + 16 * 20, kLong)),
    Same(21, R(74, 10000 + 16 * 21, kLong)),
    Same(22, R(74, 10000 + 16 * 22, kLong)),
    Same(24, R(74, 10000 + 16 * 24, kLong)),
    Same(32, R(74, 10000 + 16 * 32, kLong)),
    Same(33, R(74, 10000 + 16 * 33, kLong)),
    Same(101, R(74, 10000 + 16 * 101, kLong)),
    Same(105, R(74, 10000 + 16 * 105, kLong)),
    Same(108, R(74, 10000 + 16 * 108, kLong)),
    Same(109, R(74, 10000 + 16 * 109, kLong)),
    Same(111, R(74, 10000 + 16 * 111, kLong)),
    Same(116, R(74, 10000 + 16 * 116, kLong)),
    Same(117, R(74, 10000 + 16 * 117, kLong)),
    Same(118, R(74, 10000 + 16 * 118, kLong)),
    // The extended triggers' kinds and address triples.
    Same(141, R(74, 10000 + 16 * 141, kLong)),
    Same(143, R(74, 10000 + 16 * 143, kLong)),
    Same(282, R(74, 10000 + 16 * 282, kLong)),
    Same(283, R(74, 10000 + 16 * 283, kLong)),
    Same(284, R(74, 10000 + 16 * 284, kLong)),
    Same(285, R(74, 10000 + 16 * 285, kLong)),
    Same(286, R(74, 10000 + 16 * 286, kLong)),
    Same(287, R(74, 10000 + 16 * 287, kLong)),
    Same(68, R(74, 10000 + 16 * 68, kLong)),
    Same(69, R(74, 10000 + 16 * 69, kLong)),
    Same(70, R(74, 10000 + 16 * 70, kLong)),
    Same(71, R(74, 10000 + 16 * 71, kLong)),
    // The unit letters and words of an axis's signals: the position unit
    // (55; PLC axes in their own table), the spindles' (96), two 16-bit
    // words per serial axis (122, 123).
    Each(55, R(127, 11, kText), R(3, 11, kText), R(127, 11, kText)),
    Same(96, R(97, 35, kText)),
    Same(122, R(59, 122, kShort, 1)),
    Same(123, R(59, 123, kShort, 1)),
    // The encoder's pulses per revolution (a 16-bit pair, low half first)
    // that a drive computing its conversion number is asked for.
    Same(246, R(59, 246, kShort, 1)),
    Same(247, R(59, 247, kShort, 1)),
    // Sampling set-up words cleared before a set-up.
    Same(15, R(74, 4, kLong)),
    Same(16, R(74, 5, kLong)),
    Same(19, R(74, 50, kLong)),
    // ZK5: system groups, spindle flag and gear of an axis, the axis-name
    // suffix switch and text.
    Same(272, R(126, 12049, kChar)),
    Same(273, R(126, 1483, kChar)),
    Same(274, R(126, 1474, kChar)),
    Same(275, R(97, 3139, kChar)),
    Same(276, R(97, 43001, kChar)),
    Same(277, R(97, 43002, kShort)),
    Same(278, R(97, 43006, kShort)),
    Same(279, R(53, 0, kShort)),
    Same(280, R(127, 1601, kText)),
    Same(281, R(126, 401, kText)),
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

std::int32_t CallerItemType(ATS_HANDLE handle, std::int32_t item) {
  std::int32_t family = kFamilyZk5;
  GetNcFamily(handle, &family);
  if (family < 0 || family > 3 || item < 0 || item >= kItemCount) return 0;
  const bool yq30 = family == kFamilyYq30;
  const ItemRow& row = CatalogueRow(VariantOf(handle), item, yq30 ? 1 : 0);
  // A number the YQ30 NC keeps for a ZK text is handed out as that text.
  if (yq30 && IsTextConversion(Yq30ConversionOf(row.section, row.base))) return 16;
  return row.type;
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
