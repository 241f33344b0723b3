#pragma once
// The common result explanation page without widgets: the items of its
// list for mode 340 (the cutting kinds) and 440 (travel-all), the title,
// the explanation text and picture of the selected item, the colours of
// the list's rows, and the messages it sends to the wizard.

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

struct _stG01Setting;

namespace adjustmng {

inline constexpr int kResultModeCutting = 340;
inline constexpr int kResultModeTravel = 440;

// One row of the item tables: a string number (items, texts) or a bitmap
// number (pictures). Each table ends with a row of mode -1.
struct ResultItemRow {
  int mode;
  int item;
  int number;
};
inline constexpr ResultItemRow ResultItemTable[] = {
    {440, 0, 16527}, {440, 1, 16528}, {340, 0, 16527}, {340, 1, 16529},
    {340, 2, 16530}, {340, 3, 16531}, {340, 4, 16528}, {-1, -1, 0},
};
inline constexpr ResultItemRow ResultItemTextTable[] = {
    {440, 0, 16532}, {440, 1, 16536}, {340, 0, 16532}, {340, 1, 16533},
    {340, 2, 16534}, {340, 3, 16535}, {340, 4, 16536}, {-1, -1, 0},
};
inline constexpr ResultItemRow ResultItemPictureTable[] = {
    {440, 0, 13001}, {340, 0, 13001}, {340, 1, 13002}, {340, 2, 13003}, {340, 3, 13004}, {-1, -1, 0},
};
// The number of (mode, item) in a table; 0 when the table has no row.
int ResultTableNumber(const ResultItemRow* table, int mode, int item);

inline constexpr int kResultTitleCutting = 16538;  // "%s" choice, "%s" time constant
inline constexpr int kResultTitleTravel = 16537;
inline constexpr int kResultListColumnWidth = 403;
// The list's row colours, COLORREF 0x00BBGGRR: the selected row white on
// RGB(49, 106, 197), the others black on white.
inline constexpr std::uint32_t kResultSelectedText = 0xFFFFFF;
inline constexpr std::uint32_t kResultSelectedBackground = 0xC56A31;
inline constexpr std::uint32_t kResultText = 0x000000;
inline constexpr std::uint32_t kResultBackground = 0xFFFFFF;

// The two values of a cutting entry that its title names.
struct CuttingTitleTexts {
  QString choice;
  QString timeConstant;
};
// The choice text and time constant of cutting entry `index`; nothing
// outside the list.
std::optional<CuttingTitleTexts> CuttingEntryTitle(const _stG01Setting* settings, int index);

class CCommonResultModel {
 public:
  struct RowColours {
    std::uint32_t text;
    std::uint32_t background;
  };

  // Mode 340 with the entry's title texts (none: the call ends without a
  // change), or mode 440. False for any other mode or without the texts.
  bool ShowResultItems(int entryIndex, int mode, const std::optional<CuttingTitleTexts>& entry);
  // Mode 340 with the title values the page keeps ("33", "100" until an
  // entry gave others).
  void ShowDefaultResultItems();
  // A click on the list: the first selected item becomes the selected one
  // (none: it stays); the item the wizard is told of.
  int OnItemSelected(int firstSelected);
  // A double or right click: the selection is kept.
  void OnListKeepSelection(int firstSelected);
  // The colours of a row while `firstSelected` is the list's first
  // selected row.
  static RowColours ColoursOf(int row, int firstSelected);

  int mode = 0;
  int selectedItem = 0;
  QString title;
  QList<int> items;          // string numbers of the list's rows
  int text = 0;              // string number in 13053; 0 none yet
  bool textWide = false;     // 13053 over the picture's place
  bool pictureShown = true;  // 13052
  int picture = 13001;       // bitmap in 13052
  QString choiceText = QStringLiteral("33");
  QString timeConstant = QStringLiteral("100");
  int entryIndex = -1;

 private:
  void FillItemList();
  void ShowItemText();
  void ShowItemPicture();
  void ShowItems();
};

}  // namespace adjustmng
