// The controls' mask pattern machine: a small regular-expression engine on 8-bit texts, with
// '/' as its escape character (so "/d+" is a run of digits and a mask needs no backslash).
//
// A pattern is compiled once into a table of nodes; each keystroke then matches the text typed
// so far, from a start position, and learns whether it matches (the length of the longest
// match), cannot match (-1), or is an unfinished beginning of a match (-4), in which case the
// fixed characters every completion must begin with can be given (autofill).
//
// Syntax (each special character may be replaced with kelMaskSetSpecial, by its position):
//   0 '|' alternation        1 '*' zero or more       2 '+' one or more
//   3 '(' 4 ')' grouping      5 '[' 6 ']' set          7 '-' range in a set
//   8 '^' negated set         9 '/' escape            10 '.' any character but a newline
//  11 '?' zero or one        12 '^' start of a line   13 '$' end of a line
//  14 '{' 15 '}' capture group                        16 '~' marker before a term
// Escapes: /w /W word character or not, /d /D digit or not, /s /S blank or not, /l /L letter
// or not, /b word boundary; /e escape (27), /n newline, /t tab, /oNNN octal, /xNN hexadecimal,
// /NNN decimal; a slash before any other character is that character.
//
// Patterns without capture groups run on a parallel simulation (longest match, ignore-case,
// completion); patterns with capture groups run on a backtracking matcher that reports the
// groups and is always case-sensitive.
#pragma once

#include <string>

// One node of a compiled pattern.
struct KelMaskNode
{
  signed char value; // a character, a class number or a group number, by kind
  int kind;
  int next1;
  int next2;
};

// Node kinds.
enum
{
  KEL_MASK_JUMP = 1,     // next1 == next2: jump; different: split; both 0: accept
  KEL_MASK_ANY = 2,      // any character except a newline
  KEL_MASK_LITERAL = 3,
  KEL_MASK_CLASS = 4,    // value: index in "wWdDsSlLb"
  KEL_MASK_SET = 5,      // next1: the set's terminating jump; next2: 1 when negated
  KEL_MASK_LINE_START = 6,
  KEL_MASK_LINE_END = 7,
  KEL_MASK_RANGE = 50,   // set member: value the lowest character, next1 the highest
  KEL_MASK_MEMBER = 51,  // set member: value the character
  KEL_MASK_OPEN = 71,    // capture group opens: value the group number
  KEL_MASK_CLOSE = 72,
  KEL_MASK_MARK = 81,    // next1 the marked term, next2 the closing marker
  KEL_MASK_MARK_END = 82
};

// Results.
enum
{
  KEL_MASK_NO_MATCH = -1,
  KEL_MASK_NO_MEMORY = -2,
  KEL_MASK_SYNTAX = -3,
  KEL_MASK_UNFINISHED = -4
};

// A compiled pattern: one block of nodes. Node 0 is the header: value 'e' without capture
// groups, 'd' with; next1 the first node of the pattern; next2 the number of nodes in use.
// The record begins with a zero byte, so that an attribute listing that meets it reads an
// empty text.
struct KelMaskMachine
{
  char empty;
  int capacity; // nodes allocated: 30 at first, 30 more whenever the next node would take the last
  KelMaskNode* nodes;
};

// A capture group, reported once per non-empty group of a successful match with capture
// groups, in the order in which the groups close: its number (0, 1, ... by opening brace),
// the positions of its first and last characters, the text and the caller's pointer.
typedef int (*KelMaskCapture)(unsigned char group, int first, int last, const char* text, void* user);

// Compiles a pattern: 0 and the new table (freed with kelMaskMachineFree), -2 out of memory,
// -3 a syntax error (then no table).
int kelMaskCompile(const char* pattern, KelMaskMachine** table);
void kelMaskMachineFree(KelMaskMachine* table);

// Matches the text from the start position (anchored): the length of the longest match, -1
// when nothing matches there, -4 when the text is an unfinished beginning of a match (only for
// patterns without capture groups). With a completion, an unfinished text gets the characters
// that every completion begins with (empty when there is no single way on). The capture
// callback may be null.
int kelMaskMatch(const char* text, const KelMaskMachine* table, int start, KelMaskCapture capture, void* user,
                 std::string* completion, int ignoreCase);

// Replaces the special character at a position (0 to 16) for every later compilation: 1, or 0
// for another position.
int kelMaskSetSpecial(int position, char c);

// Searches the text from the start position: a pattern beginning with '@' matches there only;
// one beginning with '%' finds every match, left to right, and gives the first; any other
// finds the first position where a match begins. Returns the match's length, -1 when none (an
// unfinished text counts as none), or the compiler's error; the position receives where the
// match begins (the start position when none). Matches of patterns without capture groups
// found without '@' go to the match list read by kelMaskNextMatch.
int kelMaskSearch(int* position, const char* text, const char* pattern, int start, KelMaskCapture capture,
                  void* user, std::string* completion, int ignoreCase);

// The next entry of the match list (kind 0, start, length; each output may be null): 1, or 0
// when every entry has been read. Captures reported to a callback empty the list.
int kelMaskNextMatch(int* kind, int* start, int* length);

// Internal to the engine: the match list, and the search's cached table, dropped when the
// syntax changes.
void kelMaskListClear();
void kelMaskSearchForget();
