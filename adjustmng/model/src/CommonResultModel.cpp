/*
 * Drives a result view with two modes: it lists the items of the current mode and chooses the
 * title, text and picture to show. The content comes from tables that end at a row with mode -1
 * and are searched by mode and item. ShowResultItems and ShowDefaultResultItems set the mode and
 * select item 0 before ShowItems runs, because its lookups depend on both. Later selections go
 * through OnItemSelected, which refreshes the text and picture but not the list.
 */
#include "CommonResultModel.h"

#include "TextValueUtils.h"
#include "coreif/MeasureTypes.h"
#include "lang/language_resource.h"

namespace adjustmng {

namespace {

QString Text(int number) { return QString::fromStdString(lang::LoadString(static_cast<std::uint32_t>(number))); }

bool IsWideItem(int mode, int item) {
  return (mode == kResultModeTravel && item == 1) || (mode == kResultModeCutting && item == 4);
}

}  // namespace

int ResultTableNumber(const ResultItemRow* table, int mode, int item) {
  for (const ResultItemRow* row = table; row->mode != -1; ++row) {
    if (row->mode == mode && row->item == item) return row->number;
  }
  // Zero stands for no match; ShowItemText and ShowItemPicture then keep the number they had.
  return 0;
}

std::optional<CuttingTitleTexts> CuttingEntryTitle(const _stG01Setting* settings, int index) {
  if (!settings || index < 0 || index >= settings->AxisList.size()) return std::nullopt;
  const _stCuttingG01Info* entry = settings->AxisList[index];
  if (!entry) return std::nullopt;
  return CuttingTitleTexts{entry->CuttingPrg, entry->CuttingTime};
}

bool CCommonResultModel::ShowResultItems(int index, int newMode, const std::optional<CuttingTitleTexts>& entry) {
  // Both refusals come before a field is changed, so a rejected call leaves the view as it was.
  if (newMode == kResultModeCutting && !entry) return false;
  if (newMode != kResultModeCutting && newMode != kResultModeTravel) return false;
  mode = newMode;
  selectedItem = 0;
  if (mode == kResultModeCutting) {
    title = FillFields(Text(kResultTitleCutting), {entry->choice, entry->timeConstant});
    entryIndex = index;
    // These two texts outlast a switch to travel mode, so ShowDefaultResultItems can build the
    // cutting title again without an entry.
    choiceText = entry->choice;
    timeConstant = entry->timeConstant;
  } else {
    title = Text(kResultTitleTravel);
  }
  ShowItems();
  return true;
}

void CCommonResultModel::ShowDefaultResultItems() {
  mode = kResultModeCutting;
  selectedItem = 0;
  title = FillFields(Text(kResultTitleCutting), {choiceText, timeConstant});
  ShowItems();
}

void CCommonResultModel::ShowItems() {
  FillItemList();
  ShowItemText();
  ShowItemPicture();
}

void CCommonResultModel::FillItemList() {
  items.clear();
  for (const ResultItemRow* row = ResultItemTable; row->mode != -1; ++row) {
    // A position in this list later serves as the item key for the text and picture tables, so the
    // rows of a mode must stand in item order, counted from 0.
    if (row->mode == mode) items.append(row->number);
  }
}

void CCommonResultModel::ShowItemText() {
  if (selectedItem == -1) return;
  pictureShown = true;
  textWide = false;
  const int number = ResultTableNumber(ResultItemTextTable, mode, selectedItem);
  if (IsWideItem(mode, selectedItem)) {
    pictureShown = false;
    textWide = true;
  }
  if (number != 0) text = number;
}

void CCommonResultModel::ShowItemPicture() {
  if (const int number = ResultTableNumber(ResultItemPictureTable, mode, selectedItem)) picture = number;
}

int CCommonResultModel::OnItemSelected(int firstSelected) {
  if (firstSelected >= 0 && firstSelected < items.size()) selectedItem = firstSelected;
  ShowItemText();
  ShowItemPicture();
  return selectedItem;
}

void CCommonResultModel::OnListKeepSelection(int firstSelected) {
  if (firstSelected >= 0 && firstSelected < items.size()) selectedItem = firstSelected;
}

CCommonResultModel::RowColours CCommonResultModel::ColoursOf(int row, int firstSelected) {
  if (row == firstSelected) return {kResultSelectedText, kResultSelectedBackground};
  return {kResultText, kResultBackground};
}

}  // namespace adjustmng
