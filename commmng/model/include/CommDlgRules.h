#pragma once
// The connection dialog's fixed rules as plain functions: the device names
// handed to the core interface, the codes shown as "connection failed", the
// route tab switch, the moving caption of the test button, the sort of the
// controller list and the help file.

#include <QList>
#include <QString>

#include <cstdint>
#include <filesystem>
#include <optional>

#include "coreif/KYR2ViewCoreIF.h"

namespace commmng {

// The chosen controller cannot be used (it has no serial number); shown
// with its own text, never mapped.
inline constexpr std::uint32_t kCodeUnusableController = 0xF0000001;

// Tabs of the device-type control.
inline constexpr int kTabEthernet = 0;
inline constexpr int kTabRoute = 1;

// The device names of the two steps that never show the dialog.
inline constexpr char16_t kPcCardDevice[] = u"PCI0";
inline constexpr char16_t kVirtualDevice[] = u"VIR_192.168.200.1";

// Codes that all mean "the connection failed" (code 8), searched in order.
inline constexpr std::uint32_t kConnectionFailureCodes[] = {1, 2, 3, 4, 8, 13, 14, 65, 71, 9, 20, 84, 85, 5, 23, 21};
inline constexpr std::uint32_t kConnectionFailed = 8;

// The code as it is reported: one of the table gives 8, any other stays.
void AdjustErrorNo(std::uint32_t& code);

// The device name of an attempt on that tab: the address on the Ethernet
// tab; "KVOSEC:/R8/N0/P255/M<unit>/I<route address>" on the route tab, the
// unit being the last character of the unit text when it is a digit, else
// 0; empty for any other tab.
QString DeviceNameOf(int tab, const QString& address, const QString& unitText, const QString& routeAddress);

// True when the registry value KVOSEC reads as the integer 1 by its leading
// decimal digits ("1", "01", "1abc"); nothing, "0", "2" or "a1" give false.
bool RouteTabAllowed(const std::optional<QString>& kvosec);

// True for a dotted IPv4 address: four decimal numbers 0-255 of 1-3 digits.
bool IsIPv4Address(const QString& text);

// The test button's caption one tick on: while busy the busy text with one
// more dot, back to the bare busy text once the dots would pass six
// characters; the idle text when not busy.
QString NextTestCaption(const QString& caption, bool busy, const QString& busyText, const QString& idleText);

// Sorts by address (case-sensitive, code unit order), ascending or not.
void SortByAddress(QList<_stControllerInfo>& controllers, bool ascending);

// Drops every controller without a serial number.
void CheckOnlineNcList(QList<_stControllerInfo>& controllers);

// The language folder of the help files: 4 "CH", 17 "JP", 18 "KR",
// 31748 "CHT", any other "EN".
QString GetLanguePath(unsigned int language);

// <program folder>/Help/<language folder>/<file name>, only when the name
// is a plain .pdf file name and that file exists inside the Help folder;
// empty otherwise, so that nothing but a manual is ever opened.
QString HelpFilePath(const std::filesystem::path& programFolder, unsigned int language, const QString& fileName);

}  // namespace commmng
