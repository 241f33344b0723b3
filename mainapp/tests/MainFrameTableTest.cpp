// The protocol's one table against the numbers the frame and the libraries
// that send to it agree on.

#include "MainFrameMessages.h"
#include "MainWindowMessages.h"
#include "SamplingMessages.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Pins the message tables of the headers to copies written out here, so that a changed number,
// name or delivery kind fails until both sides are edited. The frame's own table and the table of
// messages it sends are compared row by row, by position. The libraries' list is checked
// differently: each of its numbers is looked up with FindMainFrameMessage, so its order is free.
// Numbers are unique within the frame's table but not across the two tables.
struct Row {
  // The key for lookups. It identifies a message only together with its table: 0x500 is
  // WM_REFRESH_ACTIVE_GRAPH in kExpected and WM_UPDATE_CURVE_INFO in kExpectedSent.
  std::uint32_t number;
  // Compared as text with the header's name, and printed on most failures to show which row is
  // wrong.
  const char* name;
  // True for a message that is queued and handled later, false for one whose sender waits for the
  // answer. Changing it changes whether a sending thread can block on the GUI thread.
  bool posted;
};

// Written down from the frame's message table, one row each.
const Row kExpected[] = {
    {0x432, "WM_DROPFILES_OPEN", true},          {0x433, "WM_GET_FRAME_CLIENT_WND", false},
    {0x434, "WM_ADD_RECENT_FILE", true},         {0x436, "WM_SHOW_NODE_GRAPH", false},
    {0x437, "WM_DEFERRED_CLOSE", true},          {0x439, "WM_MODIFY_TIME_CURVE_SETTING", false},
    {0x43A, "WM_GET_UNIT_INFO", false},          {0x464, "WM_NEW_PROJECT", true},
    {0x465, "WM_OPEN_PROJECT", true},            {0x466, "WM_NOP_466", false},
    {0x467, "WM_CLOSE_PROJECT", false},          {0x469, "WM_OPEN_PROJECT_FILE", false},
    {0x46A, "WM_SAVE_PROJECT", false},           {0x46B, "WM_SAVE_ALL_PROJECTS", false},
    {0x46C, "WM_DATA_IMPORT", false},            {0x496, "WM_OPEN_NODE_WINDOW", false},
    {0x497, "WM_CLOSE_GRAPH_WINDOW", false},     {0x498, "WM_CLOSE_NODE_WINDOW", false},
    {0x499, "WM_RESET_MDI_TABS", true},          {0x49D, "WM_ADD_TO_COMPARE", false},
    {0x49E, "WM_REMOVE_FROM_COMPARE", false},    {0x49F, "WM_IS_NODE_COMPARING", false},
    {0x4A0, "WM_COPY_GRAPH_IMAGE", false},       {0x4A1, "WM_IS_COMPARE_MODE", false},
    {0x4A2, "WM_ADD_TO_COMPARE_BY_KIND", false}, {0x4A3, "WM_REMOVE_FROM_COMPARE_BY_KIND", false},
    {0x4A4, "WM_IS_COMPARE_FULL", false},        {0x4A5, "WM_IS_COMPARE_WINDOW_OPEN", false},
    {0x4A6, "WM_IS_SINGLE_COMPARE_NODE", false}, {0x4A7, "WM_IS_GRAPH_DRAWING", false},
    {0x4A8, "WM_GET_NODE_TYPE", false},          {0x4D2, "WM_ADD_DATA_NODE", false},
    {0x4D5, "WM_NOP_4D5", false},                {0x4DA, "WM_SHOW_PARAM_PANE", false},
    {0x4DC, "WM_OPEN_NODE_DATA", false},         {0x4E5, "WM_MAKE_NODE_NAME", false},
    {0x4E7, "WM_MARK_COMPARED_NODE", false},     {0x500, "WM_REFRESH_ACTIVE_GRAPH", false},
    {0x501, "WM_UPDATE_PARAM_PANE", false},      {0x502, "WM_FORWARD_TO_ACTIVE_GRAPH", false},
    {0x503, "WM_DELETE_NODE_DATA", false},       {0x504, "WM_RELAYOUT", true},
    {0x508, "WM_INSTANCE_HANDOVER", true},       {0x50A, "WM_SELECT_NODE", false},
    {0x50B, "WM_ACTIVE_WINDOW_CHANGED", true},   {0x50D, "WM_GET_ALLPRM_DATA", false},
    {0x50E, "WM_DELETE_NODE", false},            {0x50F, "WM_BROADCAST_TO_GRAPHS", false},
    {0x511, "WM_CHECK_NODE_COUNT", false},       {0x517, "WM_RENAME_NODE", false},
    {0x51A, "WM_SHOW_WORKER_MESSAGE", false},    {0x51B, "WM_CLOSE_ACTIVE_CHILD", true},
    // Sent by the table; the data model posts it so that a thread waiting
    // for the save worker never waits on the frame.
    {0x51C, "WM_NC_BASIC_INFO_SAVED", true},     {0x520, "WM_GET_ADJUST_LEVEL", false},
    {0x522, "WM_READ_CONFIG", false},            {0x523, "WM_REMOVE_CONFIG_SECTION", false},
    {0x524, "WM_WRITE_CONFIG", false},           {0x525, "WM_GET_LANGUAGE_FOLDER", false},
    {0x526, "WM_GET_SYSTEM_COUNT", false},       {0x527, "WM_GET_NC_TYPE", false},
    {0x52A, "WM_IS_DRAVIK_PROJECT", false},      {0x52B, "WM_SET_GRAPH_IDLE", false},
    {0x52C, "WM_READ_DATABASE", false},          {0x52D, "WM_REMOVE_DATABASE_SECTION", false},
    {0x52E, "WM_WRITE_DATABASE", false},         {0x52F, "WM_GRAPH_ANNEX", false},
    {0x530, "WM_IS_DEVELOPER_MODE", false},      {0x531, "WM_IS_WINDOW_LIMIT", false},
    {0x537, "WM_GET_SYSTEM_MASK", false},        {0x538, "WM_IS_ATS_PROJECT", false},
    {0x540, "WM_GET_ADJUST_SAMPLING_INFO", false}, {0x541, "WM_GET_MAX_SAMPLING_TIME", false},
    {0x544, "WM_SET_WINDOW_TITLE", false},       {0x546, "WM_REGISTER_NOTIFY", false},
    {0x547, "WM_SET_DROPDOWN_COMBO", false},     {0x551, "WM_GET_THEME_COLOR", false},
    {0x552, "WM_GET_SELECTED_PROJECT", false},   {0x553, "WM_ADD_IMPORTED_NODE", false},
    {0xBD2, "WM_MESSAGE_BOX", false},
};

// The messages going the other way, out of the frame. 0x500 and 0x50F also stand in kExpected with
// other meanings, so the two tables can't be merged into one lookup by number.
const Row kExpectedSent[] = {
    {0x500, "WM_UPDATE_CURVE_INFO", true},  {0x50F, "WM_UPDATE_CURVE_NAME", true},
    {0x510, "WM_GRAPH_REFRESH", true},      {0x514, "WM_ADJUST_THREAD_END", false},
    {0x516, "WM_RESET_GRAPH_DATA", false},  {0x543, "WM_GET_COMPARE_PROJECT_MSG", false},
    {0x545, "WM_UPDATE_DATA_MNG", false},   {0x550, "WM_UPDATE_THEME_COLOR", false},
};

// What the data model, the core interface, the basic controls and the
// measurement libraries send, by number and name.
const Row kLibrariesSend[] = {
    {0x51C, "WM_NC_BASIC_INFO_SAVED", true}, {0x43A, "WM_GET_UNIT_INFO", false},
    {0x439, "WM_MODIFY_TIME_CURVE_SETTING", false}, {0x522, "WM_READ_CONFIG", false},
    {0x540, "WM_GET_ADJUST_SAMPLING_INFO", false}, {0x526, "WM_GET_SYSTEM_COUNT", false},
    {0x527, "WM_GET_NC_TYPE", false}, {0x537, "WM_GET_SYSTEM_MASK", false},
    {0x546, "WM_REGISTER_NOTIFY", false}, {0x547, "WM_SET_DROPDOWN_COMBO", false},
    {0x436, "WM_SHOW_NODE_GRAPH", false}, {0x437, "WM_DEFERRED_CLOSE", true},
    {0x4D2, "WM_ADD_DATA_NODE", false}, {0x4D5, "WM_NOP_4D5", false},
    {0x4E7, "WM_MARK_COMPARED_NODE", false}, {0x501, "WM_UPDATE_PARAM_PANE", false},
    {0x50A, "WM_SELECT_NODE", false}, {0x50E, "WM_DELETE_NODE", false},
    {0x511, "WM_CHECK_NODE_COUNT", false}, {0x520, "WM_GET_ADJUST_LEVEL", false},
    {0x538, "WM_IS_ATS_PROJECT", false}, {0xBD2, "WM_MESSAGE_BOX", false},
};

TEST(MainFrameProtocol, OneTableOfEveryNumber) {
  // Stops the test on a size mismatch, because the loop indexes both tables with one counter and
  // would read past the end of a shorter header table.
  ASSERT_EQ(std::size(kMainFrameMessages), std::size(kExpected));
  for (std::size_t i = 0; i < std::size(kExpected); ++i) {
    const auto& row = kMainFrameMessages[i];
    EXPECT_EQ(row.number, kExpected[i].number) << kExpected[i].name;
    EXPECT_STREQ(row.name, kExpected[i].name);
    EXPECT_EQ(row.posted, kExpected[i].posted) << kExpected[i].name;
    // The first row has no predecessor. Strictly less also rules out duplicates: 0x434 before
    // 0x436 passes, 0x436 twice fails. A misplaced or repeated row entered in both tables alike
    // would pass the comparisons above and be caught only here.
    if (i > 0) {
      EXPECT_LT(kMainFrameMessages[i - 1].number, row.number) << "number order, one row a number";
    }
  }
  // The same guard for the second pair of tables, whose rows must also stand in the same
  // positions.
  ASSERT_EQ(std::size(kFrameSentMessages), std::size(kExpectedSent));
  for (std::size_t i = 0; i < std::size(kExpectedSent); ++i) {
    EXPECT_EQ(kFrameSentMessages[i].number, kExpectedSent[i].number);
    EXPECT_STREQ(kFrameSentMessages[i].name, kExpectedSent[i].name);
    EXPECT_EQ(kFrameSentMessages[i].posted, kExpectedSent[i].posted);
  }
  // Every number a library uses must be one the frame's table knows, under the same name. A new
  // message sent by a library needs a row here and in the frame's table.
  for (const Row& sent : kLibrariesSend) {
    const MainFrameMessageInfo* row = FindMainFrameMessage(sent.number);
    // Ends the test before the null pointer of an unknown number is dereferenced below.
    ASSERT_NE(row, nullptr) << sent.name;
    EXPECT_STREQ(row->name, sent.name);
    // Both sides must agree on the delivery kind. Only 0x51C and 0x437 are posted in this list;
    // the senders of the others wait for the frame.
    EXPECT_EQ(row->posted, sent.posted) << sent.name;
  }
  // A gap between the rows 0x434 and 0x436: the lookup has to match exactly and give null, not the
  // nearest row.
  EXPECT_EQ(FindMainFrameMessage(0x435), nullptr);
  // This number does exist, but in kFrameSentMessages, which shows that the lookup covers only the
  // frame's own table.
  EXPECT_EQ(FindMainFrameMessage(0x514), nullptr) << "the waiting dialog's number, not the frame's";
  // The data model's headers take their numbers from the table.
  EXPECT_EQ(WM_READ_CONFIG, 0x522u);
  // Fixed by value, so changing the constant in its header fails here until this line is changed
  // too.
  EXPECT_EQ(kConfigValueChars, 260);
  // Equal to 1 << 24, a single bit that leaves the lower twenty-four bits clear.
  EXPECT_EQ(kNcBasicInfoSavedBit, 0x1000000u);
}

}  // namespace
