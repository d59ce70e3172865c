// The matrix control's model on a real matrix in a dialog: its defaults, the callbacks it moves
// aside, the storage and the size rules measured with the matrix's own character size, cell
// texts before and after mapping, "VALUE", the cell buffers, the attribute helpers with long
// names and texts, the value callback, and the input masks hooked onto a matrix.
#include "KelCtlLeakSuppressions.h"
#include "KelMatrixFixture.h"
#include "kelinputmask.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/sysinfo.h>

// Under the address sanitizer an allocation that cannot be had answers null, as it does
// without it, so that the matrix's handling of it can be seen.
extern "C" const char* __asan_default_options()
{
  // The sanitizer's runtime calls this function by its name while starting up, before any test
  // runs, so the option cannot be set from inside the test that needs it.
  return "allocator_may_return_null=1";
}

namespace
{

class KelMatrixModelTest : public KelMatrixFixture
{
};

TEST_F(KelMatrixModelTest, DefaultsAndTheAttributesSetAtCreation)
{
  shown({{"NUMLIN", "3"}, {"NUMCOL", "3"}});
  // The visible counts, 3 lines and 4 columns, are defaults and do not come from the 3 by 3 grid
  // created here. The callback names are the control's own handlers, which must stay in place for
  // it to work.
  const struct
  {
    const char* name;
    const char* value;
  } cases[] = {
    {"AREA", "CONTINUOUS"},          {"MARK_MODE", "NO"},
    {"ALIGNMENT0", "ALEFT"},         {"ALIGNMENT2", "ACENTER"},
    {"WIDTHDEF", "80"},              {"HEIGHTDEF", "8"},
    {"NUMLIN_VISIBLE", "3"},         {"NUMCOL_VISIBLE", "4"},
    {"RESIZEMATRIX", "NO"},          {"SCROLLBAR", "YES"},
    {"FRAMECOLOR", "100 100 100"},   {"BORDER", "NO"},
    {"ACTION", "kel_matrix_repaint"}, {"KEL_MATRIX_APP_ACTION", "app_action"},
    {"MAP_CB", "kel_matrix_map"},    {"RESIZE_CB", "kel_matrix_resize"},
    {"BUTTON_CB", "kel_matrix_botao"}, {"MOTION_CB", "kel_matrix_move"},
    {"KEYPRESS_CB", "kel_matrix_tecla"}, {"GETFOCUS_CB", "kel_matrix_getfocus"},
    {"KILLFOCUS_CB", "kel_matrix_killfocus"}, {"SCROLL_CB", "kel_matrix_scrollcb"},
    {"Kel_matrix_cursor", "matrx_img_cur_grelk"}, {"NUMLIN", "3"},
    {"NUMCOL", "3"},                 {"FOCUS_CELL", "1:1"},
    {"ORIGIN", "1:1"},               {"EDIT_MODE", "NO"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(str(KelGetAttribute(matrix, c.name)), c.value) << c.name;
  // The first mapping removes nothing but the first-time mark, at the first repaint.
  EXPECT_EQ(KelGetAttribute(matrix, "_MATRIX_FIRST_TIME_"), nullptr);
  KelElement* cursor = KelGetHandle("matrx_img_cur_grelk");
  ASSERT_NE(cursor, nullptr);
  // 7:7 is the middle of an image 15 pixels wide, whose columns run from 0 to 14.
  EXPECT_EQ(str(KelGetAttribute(cursor, "HOTSPOT")), "7:7");
  EXPECT_EQ(KelGetInt(cursor, "WIDTH"), 15);
}

TEST_F(KelMatrixModelTest, ApplicationCallbacksAreMovedAsideBeforeAndAfterMapping)
{
  matrix = KelMatrix(nullptr);
  // This callback is set before the dialog is mapped and the other two after it, so both moments
  // are tried. Each time the control must keep its own handler under the plain name and the
  // application's under the prefixed one.
  KelSetAttribute(matrix, "SCROLL_CB", "app_scroll");
  dialog = keep(KelDialog(matrix));
  showAndWait(dialog);
  KelSetAttribute(matrix, "ACTION", "app_later");
  KelSetAttribute(matrix, "KEYPRESS_CB", "app_keys");
  const struct
  {
    const char* name;
    const char* own;
    const char* app;
  } cases[] = {
    {"ACTION", "kel_matrix_repaint", "app_later"},
    {"KEYPRESS_CB", "kel_matrix_tecla", "app_keys"},
    {"SCROLL_CB", "kel_matrix_scrollcb", "app_scroll"},
  };
  for (const auto& c : cases)
  {
    EXPECT_EQ(str(KelGetAttribute(matrix, c.name)), c.own) << c.name;
    // The temporary string lives until the end of the full expression, so its c_str() is valid for
    // the whole call.
    EXPECT_EQ(str(KelGetAttribute(matrix, (std::string("KEL_MATRIX_APP_") + c.name).c_str())), c.app) << c.name;
  }
}

TEST_F(KelMatrixModelTest, NoLinesAndNoColumnsKeepFiveByFiveStorageAndTitlesOnly)
{
  shown({{"NUMLIN", "0"}, {"NUMCOL", "-4"}, {"0:0", "corner"}});
  KelMatrixData* d = data();
  ASSERT_NE(d->canvas, nullptr);
  // Storage never starts smaller than five by five here, whatever the counts say, which is why
  // cells[0][0] can be read below although the grid has no cell.
  EXPECT_EQ(d->lines.allocated, 5);
  EXPECT_EQ(d->columns.allocated, 5);
  EXPECT_EQ(d->lines.count, 0);
  EXPECT_EQ(d->columns.count, 0);
  EXPECT_EQ(str(KelGetAttribute(matrix, "NUMCOL")), "0");
  // The grid has no cell: setting one leaves the storage alone.
  KelSetAttribute(matrix, "1:1", "x");
  EXPECT_EQ(d->cells[0][0].text, nullptr);
}

TEST_F(KelMatrixModelTest, SizesFollowTheCharacterSizeOfTheMatrix)
{
  shown({{"NUMLIN", "4"},
         {"NUMCOL", "4"},
         {"WIDTH3", "-1"},
         {"WIDTH4", "0"},
         {"2:0", "first\nsecond"},
         {"3:0", "a much longer line title"},
         {"RASTERSIZE", "900x400"}});
  KelMatrixData* d = data();
  const int w = cw(), h = ch();
  ASSERT_GT(w, 0);
  ASSERT_GT(h, 0);
  // Widths are given in quarters of a character: the default 80 is 20 characters, plus 8 pixels.
  // With characters 7 pixels wide that is 148.
  EXPECT_EQ(d->columns.sizes[0], static_cast<int>(std::trunc(20.0 * w)) + 8);
  // A WIDTH of -1 set before mapping gives this untitled column ten characters, while a WIDTH of 0
  // hides the column.
  EXPECT_EQ(d->columns.sizes[2], 10 * w + 8);
  EXPECT_EQ(d->columns.sizes[3], 0);
  // Heights are given in eighths of a character, so the default 8 is one character, plus 6 pixels.
  EXPECT_EQ(d->lines.sizes[0], static_cast<int>(std::trunc(8 / 8.0 * h)) + 6);
  EXPECT_EQ(d->lines.sizes[1], 2 * (h + 3) - 3 + 6);
  EXPECT_EQ(d->columns.titleSize, kelgtkTextWidth(matrix, "a much longer line title") + 8);
  EXPECT_EQ(d->columns.total, 2 * d->columns.sizes[0] + d->columns.sizes[2]);
  // Reading back inverts the size rule in whole numbers. A width of 148 with characters of 7 gives
  // (592 - 32) / 7 = 80; a height of 39 with characters of 15 gives 264 / 15, cut to 17. Numbers
  // outside the grid read as null.
  const struct
  {
    const char* name;
    std::string value;
  } readBack[] = {
    {"WIDTH1", std::to_string((4 * d->columns.sizes[0] - 32) / w)},
    {"WIDTH4", "0"},
    {"HEIGHT2", std::to_string((8 * d->lines.sizes[1] - 48) / h)},
    {"WIDTH5", "(null)"},
    {"HEIGHT-1", "(null)"},
  };
  for (const auto& r : readBack)
    EXPECT_EQ(str(KelGetAttribute(matrix, r.name)), r.value) << r.name;
  // The default "80" reads back as "80" whatever the character width.
  EXPECT_EQ(str(KelGetAttribute(matrix, "WIDTH1")), "80");
}

TEST_F(KelMatrixModelTest, SizesSetAfterMappingAreNeverNegative)
{
  shown({{"NUMLIN", "3"}, {"NUMCOL", "3"}, {"0:1", "title"}, {"1:0", "line"}, {"RASTERSIZE", "600x300"}});
  KelMatrixData* d = data();
  const struct
  {
    const char* name;
    const char* value;
    // The pointers lead straight into the model. They stay good because nothing in this test
    // changes the number of lines or columns.
    int* size;
  } cases[] = {
    {"WIDTH2", "-400", &d->columns.sizes[1]},
    {"HEIGHT1", "-400", &d->lines.sizes[0]},
    {"WIDTH0", "-400", &d->columns.titleSize},
    {"HEIGHT0", "-400", &d->lines.titleSize},
  };
  for (const auto& c : cases)
  {
    KelSetAttribute(matrix, c.name, c.value);
    EXPECT_EQ(*c.size, 0) << c.name;
    EXPECT_EQ(str(KelGetAttribute(matrix, c.name)), "0") << c.name;
  }
  // The hidden title stays hidden; the visible sizes grew by what the titles gave up.
  KelSetAttribute(matrix, "WIDTH0", "40");
  EXPECT_EQ(d->columns.titleSize, 0);
  // With the title column at 0 the whole canvas width, width1 + 1, is left to the data columns.
  EXPECT_EQ(d->columns.visible, d->width1 + 1);
  EXPECT_EQ(d->columns.total, d->columns.sizes[0] + d->columns.sizes[2]);
  // A data column differs from a title here: after a size of 0 it can be opened again, and 40
  // quarters give ten characters.
  KelSetAttribute(matrix, "WIDTH2", "40");
  EXPECT_EQ(d->columns.sizes[1], static_cast<int>(std::trunc(10.0 * cw())) + 8);
}

TEST_F(KelMatrixModelTest, CellTextsBeforeAndAfterMapping)
{
  // The matrix is built by hand because its state before mapping has to be seen, which shown()
  // would already have passed.
  matrix = KelMatrix(nullptr);
  KelSetAttribute(matrix, "NUMLIN", "6");
  KelSetAttribute(matrix, "NUMCOL", "3");
  KelSetAttribute(matrix, "5:2", "before");
  KelMatrixData* d = data();
  EXPECT_EQ(d->cells, nullptr); // only the attribute table holds it
  dialog = keep(KelDialog(matrix));
  showAndWait(dialog);
  ASSERT_NE(d->cells, nullptr);
  EXPECT_STREQ(d->cells[4][1].text, "before");
  KelSetAttribute(matrix, "5:2", "after");
  EXPECT_STREQ(d->cells[4][1].text, "after");
  EXPECT_EQ(str(KelGetAttribute(matrix, "5:2")), "after");
  KelSetAttributeCell(matrix, "", 1, 3, "helper");
  EXPECT_EQ(str(KelGetAttributeCell(matrix, "", 1, 3)), "helper");
  // Outside the counts the storage is left alone (the text only stays in the table).
  KelSetAttribute(matrix, "7:1", "x");
  KelSetAttribute(matrix, "1:4", "x");
  // The walk covers the allocated storage and not just the 6 by 3 grid, since a text for 7:1 or
  // 1:4 could otherwise land unnoticed in a spare slot. The two cells left out are 5:2 and 1:3,
  // which were set on purpose.
  for (int l = 0; l < d->lines.allocated; ++l)
  {
    for (int c = 0; c < d->columns.allocated; ++c)
    {
      if (!(l == 4 && c == 1) && !(l == 0 && c == 2))
      {
        EXPECT_EQ(d->cells[l][c].text, nullptr) << l << ":" << c;
      }
    }
  }
  // "VALUE" is the focus cell, 1:1.
  KelSetAttribute(matrix, "VALUE", "focus");
  EXPECT_STREQ(d->cells[0][0].text, "focus");
  EXPECT_EQ(str(KelGetAttribute(matrix, "VALUE")), "focus");
  // Setting null empties the cell, which then reads as an empty text and not as null.
  KelSetAttribute(matrix, "VALUE", nullptr);
  EXPECT_EQ(str(KelGetAttribute(matrix, "1:1")), "");
}

TEST_F(KelMatrixModelTest, CellBuffersGrowInSteps)
{
  shown({{"NUMLIN", "2"}, {"NUMCOL", "2"}});
  KelMatrixData* d = data();
  // The capacity is the length plus the closing zero, rounded up to a multiple of 25. A length of
  // 24 needs exactly 25, 25 needs 26 and so gets 50, and 1000 gets 1025.
  const struct
  {
    int length;
    int capacity;
  } cases[] = {{0, 25}, {24, 25}, {25, 50}, {49, 50}, {50, 75}, {1000, 1025}};
  for (const auto& c : cases)
  {
    // Each case starts from a cell without a buffer and frees what it was given, so no capacity
    // carries over to the next length.
    KelMatrixCell cell = {nullptr, 0, 0};
    ASSERT_EQ(kelMatrixCellReserve(&cell, c.length), 0);
    EXPECT_EQ(cell.capacity, c.capacity) << c.length;
    std::free(cell.text);
  }
  KelSetAttribute(matrix, "1:1", std::string(24, 'a').c_str());
  EXPECT_EQ(d->cells[0][0].capacity, 25);
  KelSetAttribute(matrix, "1:1", std::string(25, 'b').c_str());
  EXPECT_EQ(d->cells[0][0].capacity, 50);
  EXPECT_EQ(str(KelGetAttribute(matrix, "1:1")), std::string(25, 'b'));
  // A shorter text keeps the larger buffer: capacities grow but do not shrink here.
  KelSetAttribute(matrix, "1:1", "short");
  EXPECT_EQ(d->cells[0][0].capacity, 50);
}

TEST_F(KelMatrixModelTest, AttributeHelpersTakeNamesAndTextsOfAnyLength)
{
  shown({{"NUMLIN", "2"}, {"NUMCOL", "2"}});
  const std::string longName(300, 'N');
  const std::string longText(5000, 't');
  // The stored name is the prefix followed by "12:34". The cell lies outside the 2 by 2 grid, but
  // the attribute is kept all the same.
  KelStoreAttributeCell(matrix, longName.c_str(), 12, 34, "v");
  EXPECT_EQ(str(KelGetAttribute(matrix, (longName + "12:34").c_str())), "v");
  KelStoreAttributeCellFormatted(matrix, "BGCOLOR", 1, 2, "%s|%d", longText.c_str(), 7);
  // The format adds "|7" to the long text, two characters, so 5002 are expected and nothing may be
  // cut off.
  EXPECT_EQ(str(KelGetAttributeCell(matrix, "BGCOLOR", 1, 2)).size(), longText.size() + 2);
  KelStoreAttributeCellFormatted(matrix, "", 2, 1, "%d and %.2f", 42, 1.5);
  EXPECT_EQ(str(KelGetAttribute(matrix, "2:1")), "42 and 1.50");
  KelStoreAttributeCell(matrix, "NUM", 2, 1, "17");
  EXPECT_EQ(KelGetIntCell(matrix, "NUM", 2, 1), 17);
  KelStoreAttributeCell(matrix, "REAL", 2, 1, "2.5");
  EXPECT_FLOAT_EQ(KelGetFloatCell(matrix, "REAL", 2, 1), 2.5f);
}

TEST_F(KelMatrixModelTest, ColourAndFontQueriesFallBackFromCellToLineToColumnToMatrix)
{
  shown({{"NUMLIN", "3"},
         {"NUMCOL", "3"},
         {"BGCOLOR", "1 1 1"},
         {"BGCOLOR2:*", "2 2 2"},
         {"BGCOLOR*:3", "3 3 3"},
         {"BGCOLOR2:2", "4 4 4"}});
  const struct
  {
    const char* name;
    const char* value;
  } cases[] = {
    {"BGCOLOR2:2", "4 4 4"}, {"BGCOLOR2:1", "2 2 2"}, {"BGCOLOR1:3", "3 3 3"},
    {"BGCOLOR1:1", "1 1 1"}, {"BGCOLOR3:*", "1 1 1"}, {"BGCOLOR*:3", "3 3 3"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(str(KelGetAttribute(matrix, c.name)), c.value) << c.name;
}

TEST_F(KelMatrixModelTest, StorageThatCannotBeHadLeavesAnEmptyGrid)
{
  // One line of two thousand million cells takes 32 GB: the system refuses it where memory and
  // swap hold less and allocations are not all granted blindly.
  struct sysinfo info;
  // sysinfo counts in units of mem_unit bytes, hence the product. If the call fails, the huge
  // value makes the test skip instead of risking a real allocation.
  const double memory =
    sysinfo(&info) == 0 ? (static_cast<double>(info.totalram) + info.totalswap) * info.mem_unit : 1e18;
  std::FILE* policy = std::fopen("/proc/sys/vm/overcommit_memory", "r");
  // 0 stands for the kernel's default policy and is kept when the file cannot be opened or read; 1
  // means that every request is granted.
  int overcommit = 0;
  if (policy)
  {
    if (std::fscanf(policy, "%d", &overcommit) != 1)
      overcommit = 0;
    std::fclose(policy);
  }
  if (memory >= 30e9 || overcommit == 1)
    GTEST_SKIP() << "this machine could grant the storage";
  KelSetFunction("no_value", KelToCallback(+[](KelElement*, int, int) -> char* { return nullptr; }));
  // The column count still fits in an int, so it is the allocation that fails and not the reading
  // of the number.
  shown({{"NUMLIN", "2"}, {"NUMCOL", "2000000000"}, {"VALUE_CB", "no_value"}});
  KelMatrixData* d = data();
  ASSERT_NE(d->canvas, nullptr);
  EXPECT_EQ(d->lines.count, 0);
  EXPECT_EQ(d->columns.count, 0);
  // After the refusal the model is back at its smallest storage with both counts at 0, the same
  // state as a matrix created without lines and columns.
  EXPECT_EQ(d->lines.allocated, 5);
  EXPECT_EQ(d->columns.allocated, 5);
  EXPECT_EQ(str(KelGetAttribute(matrix, "NUMCOL")), "0");
  KelSetAttribute(matrix, "1:1", "x");
  // Nothing is compared after this: setting a cell and repainting only have to get through without
  // touching storage that was never granted.
  callFunction("kel_matrix_repaint");
}

TEST_F(KelMatrixModelTest, ClosingTheControlsDestroysTheCellCursorOnce)
{
  KelControlsOpen();
  // The cursor must exist before closing, or finding none afterwards would prove nothing.
  ASSERT_NE(KelGetHandle("matrx_img_cur_grelk"), nullptr);
  EXPECT_EQ(KelControlsClose(), 0);
  EXPECT_EQ(KelGetHandle("matrx_img_cur_grelk"), nullptr);
  // The class stays registered: opening again makes no new cursor.
  EXPECT_EQ(KelMatrixOpen(), 0);
  EXPECT_EQ(KelGetHandle("matrx_img_cur_grelk"), nullptr);
}

char* valueOf(KelElement*, int lin, int col)
{
  // The buffer is static so that the pointer outlives the call, but the next call overwrites it: a
  // text must be used or copied before another is asked for.
  static char text[32];
  std::snprintf(text, sizeof text, "v%d.%d", lin, col);
  return text;
}

// A plain callback cannot carry data of its own, so the last edit is left in this variable. It
// outlives the test, which therefore clears it first.
std::string edited;
int editOf(KelElement*, int lin, int col, const char* text)
{
  edited = std::to_string(lin) + ":" + std::to_string(col) + "=" + text;
  return KEL_RESULT_DEFAULT;
}

TEST_F(KelMatrixModelTest, ValueCallbackGivesEveryTextAndHidesTheTitleColumn)
{
  KelSetFunction("value_of", KelToCallback(valueOf));
  KelSetFunction("edit_of", KelToCallback(editOf));
  edited.clear();
  shown({{"NUMLIN", "3"}, {"NUMCOL", "2"}, {"VALUE_CB", "value_of"}, {"VALUE_EDIT_CB", "edit_of"}, {"1:0", "t"}});
  KelMatrixData* d = data();
  EXPECT_EQ(d->columns.titleSize, 0);
  EXPECT_EQ(d->lines.titleSize, 0);
  EXPECT_EQ(str(KelGetAttribute(matrix, "3:2")), "v3.2");
  KelSetAttribute(matrix, "2:1", "typed");
  EXPECT_EQ(edited, "2:1=typed");
  // The edit went to the callback alone, so no text was stored in the cell.
  EXPECT_EQ(d->cells[1][0].text, nullptr);
}

TEST_F(KelMatrixModelTest, InputMasksHookOntoTheMatrixAction)
{
  KelSetFunction("app_action", KelToCallback(+[](KelElement*) { return KEL_RESULT_DEFAULT; }));
  shown({{"NUMLIN", "2"}, {"NUMCOL", "2"}});
  ASSERT_EQ(KelMaskMatSetInt(matrix, 0, 0, 99, 1, 1), 1);
  // The mask takes the application's slot, not ACTION itself, so the matrix's own repaint handler
  // stays in place.
  EXPECT_EQ(str(KelGetAttribute(matrix, "KEL_MATRIX_APP_ACTION")), "kelmaskMATACTION");
  EXPECT_EQ(str(KelGetAttribute(matrix, "ACTION")), "kel_matrix_repaint");
  // The previous action is kept as a raw function pointer and not as a name, so it is read from
  // the table directly and compared by address.
  const void* kept = kelTableGet(matrix->attributes, "kelmaskInternalOldACTION");
  EXPECT_EQ(kept, reinterpret_cast<const void*>(KelGetFunction("app_action")));
}

} // namespace
