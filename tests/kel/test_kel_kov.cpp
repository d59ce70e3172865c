// The KOV lexer: tokens, class-name keywords, registered controls, comments and errors.
#include "KelCoreFixture.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace
{

// Feeds the lexer from an in-memory stream and compares what it reports with expected tokens. The
// kelKov calls take no handle, so one current token, line and error text are shared by them;
// opening an input already loads its first token, and advancing replaces it.
class KelKov : public KelCoreFixture
{
protected:
  FILE* stream = nullptr;

  void TearDown() override
  {
    // The lexer lets go of the stream before it is closed. Tests that open by file name leave the
    // stream null, so nothing is closed for them.
    kelKovClose();
    if (stream)
      std::fclose(stream);
    KelCoreFixture::TearDown();
  }

  // Opens a text as the lexer's input; returns the error code of the first token.
  int open(const std::string& text)
  {
    // fmemopen reads this buffer in place, so the text must live in a member as long as the stream
    // does. A test that opens twice must close the first stream beforehand, since both members are
    // overwritten here.
    source = text;
    stream = fmemopen(&source[0], source.size(), "rb");
    return kelKovOpenStream(stream, "test.kov");
  }

  // Every token up to the end, as (code, text).
  std::vector<std::pair<int, std::string>> tokens()
  {
    std::vector<std::pair<int, std::string>> v;
    // The current token is looked at before advancing, because opening has already read it. The
    // guard stops after 1000 tokens if the end is never reached.
    for (int guard = 0; kelKovToken() != KEL_KOV_EOF && guard < 1000; ++guard)
    {
      v.emplace_back(kelKovToken(), kelKovText());
      kelKovAdvance();
    }
    return v;
  }

  std::string source;
};

using Tokens = std::vector<std::pair<int, std::string>>;

} // namespace

TEST_F(KelKov, TokensOfADialog)
{
  // A bracket is one token holding its raw text, so the quotes and comma inside stay in it, while
  // strings in either quote style lose their quotes.
  ASSERT_EQ(open("dlg = Dialog[TITLE=\"Abrir\", SIZE=200x](\n  vbox( label(\"Nome:\"), 'x' ) )"), 0);
  EXPECT_EQ(tokens(), (Tokens{{KEL_KOV_IDENTIFIER, "dlg"},
                              {KEL_KOV_EQUALS, ""},
                              {KEL_KOV_FUNCTION, "Dialog"},
                              {KEL_KOV_BRACKET, "TITLE=\"Abrir\", SIZE=200x"},
                              {KEL_KOV_OPEN, ""},
                              {KEL_KOV_FUNCTION, "vbox"},
                              {KEL_KOV_OPEN, ""},
                              {KEL_KOV_FUNCTION, "label"},
                              {KEL_KOV_OPEN, ""},
                              {KEL_KOV_STRING, "Nome:"},
                              {KEL_KOV_CLOSE, ""},
                              {KEL_KOV_COMMA, ""},
                              {KEL_KOV_STRING, "x"},
                              {KEL_KOV_CLOSE, ""},
                              {KEL_KOV_CLOSE, ""}}));
  EXPECT_EQ(kelKovLine(), 2);
  // The last class name outlives the tokens that follow it: a comma, a string and two closings
  // come after label.
  EXPECT_EQ(kelKovLastClassName(), KEL_CLASS_LABEL);
}

TEST_F(KelKov, ClassNamesAndRegisteredControls)
{
  // Registration has to come before the name is read. "Matrix" then matches both "matrix" and
  // "MATRIX", as case is ignored.
  KelClass* matrix = kelClassRegister("Matrix", "n");
  ASSERT_EQ(open("Dialog HOTKEYS matrix MATRIX number42 42"), 0);
  EXPECT_EQ(kelKovToken(), KEL_KOV_FUNCTION);
  EXPECT_EQ(kelKovLastClassName(), KEL_CLASS_DIALOG);
  kelKovAdvance();
  EXPECT_EQ(kelKovToken(), KEL_KOV_FUNCTION);
  EXPECT_EQ(kelKovLastClassName(), KEL_CLASS_KEYACTION);
  kelKovAdvance();
  EXPECT_EQ(kelKovToken(), KEL_KOV_FUNCTION);
  EXPECT_EQ(kelKovLastClassName(), KEL_CLASS_CONTROL);
  EXPECT_EQ(kelKovLastClass(), matrix);
  kelKovAdvance();
  EXPECT_EQ(kelKovLastClass(), matrix);
  kelKovAdvance();
  EXPECT_EQ(kelKovToken(), KEL_KOV_IDENTIFIER);
  kelKovAdvance();
  EXPECT_EQ(kelKovToken(), KEL_KOV_IDENTIFIER); // numbers are read as identifiers
  EXPECT_EQ(kelKovNumber(), 42);
  // The copy belongs to the caller and is released with free.
  char* copy = kelKovTextCopy();
  EXPECT_STREQ(copy, "42");
  std::free(copy);

  EXPECT_EQ(kelKovClassName("ZBOX"), KEL_CLASS_ZBOX);
  EXPECT_EQ(kelKovClassName("nothing"), KEL_CLASS_UNKNOWN);
  EXPECT_EQ(kelKovLastClass(), nullptr);
  // A freed class is no longer found under its name.
  kelClassFree(matrix);
  EXPECT_EQ(kelKovClassName("matrix"), KEL_CLASS_UNKNOWN);
}

TEST_F(KelKov, CommentsBracketsEscapesAndControlCharacters)
{
  ASSERT_EQ(open("# comment (\n% another, comment\r[a=\"]\" b] x\\ny \\( \x01 \x1a after"), 0);
  EXPECT_EQ(tokens(), (Tokens{{KEL_KOV_BRACKET, "a=\"]\" b"},
                              {KEL_KOV_IDENTIFIER, "x"},
                              {KEL_KOV_IDENTIFIER, "y"},
                              {KEL_KOV_OPEN, ""},
                              {1, ""}}));
  // Character 26 is an end of file.
  EXPECT_EQ(kelKovToken(), KEL_KOV_EOF);
  EXPECT_EQ(kelKovLine(), 2);
}

TEST_F(KelKov, Errors)
{
  ASSERT_EQ(open("vbox ( )"), 0);
  // A match consumes the token, so the next call sees "(". A mismatch leaves it in place, and
  // accept then also leaves err untouched.
  EXPECT_EQ(kelKovExpect(KEL_KOV_FUNCTION), 0);
  EXPECT_EQ(kelKovExpect(KEL_KOV_STRING), KEL_KOV_ERR_EXPECTED);
  EXPECT_STREQ(kelKovErrorText(), "kov(test.kov): bad input at line 1 - expected string but found (\n");
  int err = -1;
  EXPECT_EQ(kelKovAccept(KEL_KOV_COMMA, &err), 0);
  EXPECT_EQ(err, -1);
  EXPECT_EQ(kelKovAccept(KEL_KOV_OPEN, &err), 1);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(kelKovIs(KEL_KOV_CLOSE), 1);
  kelKovAdvance();
  EXPECT_EQ(kelKovExpect(KEL_KOV_FUNCTION), KEL_KOV_ERR_EXPECTED);
  EXPECT_STREQ(kelKovErrorText(), "kov(test.kov): bad input at line 1 - expected function name but found end of file\n");
  kelKovClose();
  std::fclose(stream);
  // Reset so that TearDown cannot close the same stream twice if the next open fails.
  stream = nullptr;

  EXPECT_EQ(open("\n\n[never closed \"]\""), KEL_KOV_ERR_BRACKET);
  EXPECT_STREQ(kelKovErrorText(), "kov(test.kov): bad input at line 3 - missing ']'\n");
  kelKovClose();
  std::fclose(stream);
  stream = nullptr;

  // The unfinished string is reported as an error, yet its token and text remain readable.
  EXPECT_EQ(open("\"open string"), KEL_KOV_ERR_TEXT);
  EXPECT_EQ(kelKovToken(), KEL_KOV_STRING);
  EXPECT_STREQ(kelKovText(), "open string");

  // The 400-character detail is cut to 255 before the newline is added.
  EXPECT_EQ(kelKovError(KEL_KOV_ERR_TEXT, std::string(400, 'm').c_str()), KEL_KOV_ERR_TEXT);
  EXPECT_EQ(std::string(kelKovErrorText()), "kov(test.kov): bad input at line 1 - " + std::string(255, 'm') + "\n");
  EXPECT_STREQ(kelKovTokenName(99), "");
  EXPECT_STREQ(kelKovTokenName(KEL_KOV_NUMBER), "number");
  EXPECT_STREQ(kelKovTokenName(KEL_KOV_CLOSE_BRACKET), "]");
}

TEST_F(KelKov, FilesByName)
{
  EXPECT_EQ(kelKovOpen("/nonexistent/dir/dialog.kov"), KEL_KOV_ERR_OPEN);
  EXPECT_STREQ(kelKovErrorText(),
               "kov(/nonexistent/dir/dialog.kov): bad input at line 1 - cannot open file /nonexistent/dir/dialog.kov\n");
  EXPECT_EQ(kelKovToken(), KEL_KOV_EOF);

  // mkstemp writes the final name into this array, so it cannot be a constant string.
  char path[] = "/tmp/kelkovXXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  const char text[] = "button(\"Ok\")";
  ASSERT_EQ(write(fd, text, sizeof text - 1), static_cast<ssize_t>(sizeof text - 1));
  close(fd);
  ASSERT_EQ(kelKovOpen(path), 0);
  EXPECT_EQ(tokens(), (Tokens{{KEL_KOV_FUNCTION, "button"}, {KEL_KOV_OPEN, ""}, {KEL_KOV_STRING, "Ok"}, {KEL_KOV_CLOSE, ""}}));
  kelKovClose();
  unlink(path);
}

TEST_F(KelKov, LongTokensAreCut)
{
  std::string word(50000, 'w');
  ASSERT_EQ(open(word + " next"), 0);
  // Only 40959 of the 50000 characters are kept; the other 9041 are skipped, not returned as a
  // second token.
  EXPECT_EQ(std::strlen(kelKovText()), 40959u);
  kelKovAdvance();
  EXPECT_STREQ(kelKovText(), "next");
  std::string longName(200, 'C');
  kelKovRegisterName(longName.c_str(), nullptr); // a null class is never found
  KelClass* c = kelClassRegister(longName.c_str(), nullptr);
  EXPECT_EQ(kelKovClassName(std::string(200, 'c').c_str()), KEL_CLASS_CONTROL);
  kelClassFree(c);
}
