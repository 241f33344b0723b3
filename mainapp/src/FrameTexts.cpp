// The frame's texts with their English fallbacks.

#include "FrameTexts.h"

#include "lang/language_resource.h"


namespace mainframe {
namespace {

// Finds a frame text by its number, first in the language resource and then in a small English
// table. Rows with %s are patterns, so their placeholders must match what the callers fill in;
// OnRenameNode, for instance, gives two parts for 14150.
struct FallbackText {
  unsigned int id;
  const char* text;
};

// Texts the frame shows whose numbers the shipped English table lacks.
constexpr FallbackText kFallbackTexts[] = {
    {14085, "Close project"},
    {14113, "Ready"},
    {14115, "NC basic information - %s"},
    {14119, "Parameters"},
    {14120, "Save"},
    {14121, "Save as"},
    {14122, "Projects"},
    {14127, "Theme"},
    {14128, "Customize..."},
    {14129, "Standard"},
    {14150, "%s - %s"},
    {14163, "Saving the projects..."},
    {19002, "Compare the checked nodes"},
    {20579, "Only one file can be dropped at a time."},
    {20582, "The window of the node could not be created."},
    {20586, "The file does not exist."},
    {20588, "The language changes when the program starts next time."},
    {20635, "The program could not be initialised."},
    {20672, "The compare windows will be closed. Continue?"},
    {20681, "Save project as"},
    {20682, "Close"},
    {20683, "Save project"},
};

}  // namespace

QString FrameText(unsigned int stringId) {
  // The resource wins, so a row of the table counts only while the resource has no string of that
  // number.
  if (lang::HasString(stringId)) return QString::fromStdString(lang::LoadString(stringId));
  for (const FallbackText& row : kFallbackTexts) {
    if (row.id == stringId) return QString::fromUtf8(row.text);
  }
  // An unknown number gives a null string and no error.
  return QString();
}

}  // namespace mainframe
