// The script language: ParseScriptLines over lines in memory, and whole
// scripts read from CP932 files through Initialise.
#include "message/script_parser.h"

#include <gtest/gtest.h>

#include <climits>
#include <sstream>
#include <string>
#include <vector>

#include "headless_kit_fixture.h"
#include "message/message_window.h"

namespace {

// A compact picture of a window's events, so a case reads as one line:
// E<id>{P<face>[line|line] (no brackets: no lines) box(...) g(image,x,y,alpha) bg=N opt=N ...}.
std::string Describe(const CMessageWindow& window) {
  // The text shows only what parsing stored in the events. Window state such as the face table,
  // textBox and state is not part of it, so tests that care about those check them separately.
  std::ostringstream out;
  for (const CEvent& event : window.events) {
    out << "E" << event.id << "{";
    for (std::size_t p = 0; p < event.pages.size(); ++p) {
      const CMessageData& page = event.pages[p];
      out << (p > 0 ? " " : "") << "P" << page.faceId;
      // A page without text prints no brackets, while a page holding one empty line prints "[]",
      // so the two results stay distinct in a comparison.
      if (!page.lines.empty()) {
        out << "[";
        for (std::size_t j = 0; j < page.lines.size(); ++j) out << (j > 0 ? "|" : "") << page.lines[j];
        out << "]";
      }
      // This compares addresses, not values: a page without a box of its own points at the
      // window's shared textBox and prints nothing, while a page with its own box prints it even
      // if the numbers are equal.
      if (page.box != &window.textBox) {
        const CWindowBox& b = *page.box;
        out << " box(" << b.x << "," << b.y << "," << b.width << "," << b.height << "," << b.fillColour << ","
            << b.fillAlpha << "," << b.borderColour << "," << b.borderWidth << ")";
      }
      for (const CGraphic* g : page.graphics) {
        out << " g(" << g->image << "," << g->x << "," << g->y << "," << g->alpha << ")";
      }
      // -1 means that no index was set. 0 is a real index and is printed, as for "<option>x",
      // which reads as 0 and gives "opt=0".
      if (page.backgroundIndex != -1) out << " bg=" << page.backgroundIndex;
      if (page.optionBoxIndex != -1) out << " opt=" << page.optionBoxIndex;
    }
    out << "}";
  }
  return out.str();
}

// The lines reach the parser already split, so no case here depends on files or line ends. An
// empty expected string means that no event was created.
struct ParseCase {
  const char* name;
  std::vector<std::string> lines;
  std::string expected;
};

// Face table of the parse cases: positions 0, 1, 2 hold images 101, 102, 103.
CMessageWindow& WindowWithFaces(CMessageWindow& window) {
  // The table must be filled before parsing, because "<g>" looks its image up then: "<g>2" stores
  // image 103, and "<g>3" is dropped as past the end. The second number of each entry does not
  // show in the expected texts.
  window.faces = {{101, 50}, {102, 60}, {103, 70}};
  return window;
}

TEST(ScriptParserTest, ParsesEveryTag) {
  // Some results need tracing. "ab<w>10,20,..." loses its first three characters, leaving "w>10",
  // so x reads as 0; "xx<face>5" loses six, leaving "e>5", hence P0. In "<face>9<event>8" the
  // event tag wins although it stands later, and cutting seven characters leaves "<event>8", hence
  // E0. Empty fields vanish, so "<g>1,,5,6,7" means x 5, y 6, alpha 7. A box opacity of -1 becomes
  // 150, while 300 and -5 are clamped to 255 and 0. "<p>" splits text into lines of the same page:
  // "<p><p>" alone adds three empty ones.
  const std::vector<ParseCase> cases = {
      {"event and page", {"<event>3", "<face>1", "hello", "world"}, "E3{P1[hello|world]}"},
      {"face -1 and a bare face", {"<event>0", "<face>-1", "<face>"}, "E0{P-1 P0}"},
      {"an event resets the page cursor",
       {"<event>1", "<face>1", "a", "<face>2", "<event>2", "<face>3", "b"},
       "E1{P1[a] P2}E2{P3[b]}"},
      {"an event with no pages", {"<event>4", "<event>5", "<face>1"}, "E4{}E5{P1}"},
      {"numbers read like the C conversion",
       {"<event> 12abc", "<face>+7x", "<bg>-3", "<option>x", "<event>99999999999"},
       "E12{P7 bg=-3 opt=0}E2147483647{}"},
      {"window box",
       {"<event>0", "<face>0", "<w>10,20,300,100,-1,-1"},
       "E0{P0 box(10,20,300,100,0,150,0,1)}"},
      {"window box loses an empty field",
       {"<event>0", "<face>0", "<w>10,,20,30,40,-1,-1"},
       "E0{P0 box(10,20,30,40,0,150,0,1)}"},
      {"window box with its own colour and opacity",
       {"<event>0", "<face>0", "<w>1,2,3,4,255,300", "<face>0", "<w>1,2,3,4,-1,-5"},
       "E0{P0 box(1,2,3,4,255,255,0,1) P0 box(1,2,3,4,0,0,0,1)}"},
      {"short window box is skipped", {"<event>0", "<face>0", "<w>10,20,300,100,-1"}, "E0{P0}"},
      {"tag anywhere cuts its length from the front",
       {"<event>0", "<face>0", "ab<w>10,20,300,100,-1,-1", "xx<face>5"},
       "E0{P0 box(0,20,300,100,0,150,0,1) P0}"},
      {"the first tag in the search order decides",
       {"<face>9<event>8", "<face>1", "<bg>2<option>3"},
       "E0{P1 bg=2}"},
      {"picture forms",
       {"<event>0", "<face>0", "<g>0", "<g>-1", "<g>2,30,40,-1", "<g>1,30,40,90", "<g>1,,5,6,7"},
       "E0{P0 g(101,140,0,255) g(-1,0,0,255) g(103,30,40,255) g(102,30,40,90) g(102,5,6,7)}"},
      {"picture with two or three fields keeps the defaults it lacks",
       {"<event>0", "<face>0", "<g>1,30", "<g>1,30,40"},
       "E0{P0 g(102,30,0,255) g(102,30,40,255)}"},
      {"picture outside the face table or without fields is skipped",
       {"<event>0", "<face>0", "<g>3", "<g>", "<g>,,", "<g>999999999999"},
       "E0{P0}"},
      {"page breaks",
       {"<event>0", "<face>0", "a<p>b", "c<p>", "<p><p>", "", "<p>d"},
       "E0{P0[a|b|c|||||||d]}"},
      {"shift-jis text stays bytes",
       {"<event>0", "<face>0", "こんにちは<p>ヴェルマリア"},
       "E0{P0[こんにちは|ヴェルマリア]}"},
      {"background and option box", {"<event>0", "<face>0", "<bg>2", "<option>1"}, "E0{P0 bg=2 opt=1}"},
      {"lines before any event are skipped",
       {"text", "<face>1", "<w>1,2,3,4,-1,-1", "<g>0", "<bg>1", "<option>1"},
       ""},
      {"lines before the first page are skipped",
       {"<event>1", "text", "<w>1,2,3,4,-1,-1", "<g>0", "<bg>1", "<option>1", "<face>2", "after"},
       "E1{P2[after]}"},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Parsing appends to the window's events, so each case needs a new window or it would also
    // describe the events of the cases before it.
    CMessageWindow window;
    ParseScriptLines(c.lines, WindowWithFaces(window));
    EXPECT_EQ(Describe(window), c.expected);
  }
}

TEST(ScriptParserTest, ASecondScriptAppendsItsOwnEvents) {
  CMessageWindow window;
  ParseScriptLines({"<event>1", "<face>1", "a"}, window);
  // The second script's first lines come before its first event: they must
  // not land in the first script's event.
  ParseScriptLines({"<face>9", "x", "<event>2", "<face>2", "b"}, window);
  // "<face>9" and "x" are gone: the current event and page belong to one ParseScriptLines call,
  // and the window's existing events do not count as open ones.
  EXPECT_EQ(Describe(window), "E1{P1[a]}E2{P2[b]}");
}

// The file tests need the fixture's temporary working folder and its "file" directory, since their
// paths are relative.
class ScriptFileTest : public HeadlessKitTest {};

TEST_F(ScriptFileTest, ReadTextLinesKeepsEmptyLinesAndCutsLongOnes) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
  };
  const std::string long700(700, 'x');
  // A double-byte character that would straddle the 599-byte limit moves
  // whole to the next piece.
  const std::string straddling = std::string(598, 'x') + "あ" + "b";
  // The expected pieces follow from the 599-byte limit: 700 bytes split into 599 and 101. In the
  // straddling case 598 bytes plus a two-byte character make 600, so the first piece ends at 598.
  // Only CR LF ends a line, and one at the end of the file adds no empty line after it.
  const std::vector<Case> cases = {
      {"crlf lines", "a\r\nb\r\n", {"a", "b"}},
      {"empty lines kept", "a\r\n\r\nb", {"a", "", "b"}},
      {"lone lf and cr stay in the line", "a\nb\rc\r\n", {"a\nb\rc"}},
      {"long line in pieces", long700 + "\r\n", {std::string(599, 'x'), std::string(101, 'x')}},
      {"no double-byte character split", straddling, {std::string(598, 'x'), "あb"}},
      {"empty file", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile("file/script.txt", c.bytes);
    EXPECT_EQ(ReadTextLines("file/script.txt"), c.lines);
  }
  EXPECT_TRUE(ReadTextLines("file/missing.txt").empty());
  EXPECT_TRUE(ReadTextLines("").empty());
}

TEST_F(ScriptFileTest, InitialiseParsesAScriptFile) {
  WriteFile("file/script.txt",
            "<event>10\r\n"
            "<face>3\r\n"
            "<g>0\r\n"
            "ようこそ<p>ヴェルマリアへ\r\n"
            "<event>20\r\n"
            "<face>-1\r\n"
            "<bg>1\r\n"
            "\r\n");
  // The face table is set first because Initialise parses the script, and "<g>0" takes image 77
  // from it.
  window_.faces = {{77, 3}};
  window_.Initialise("file/script.txt", 640, 480);
  // The blank last line of the script is text too: it gives the second page one empty line,
  // printed as "[]".
  EXPECT_EQ(Describe(window_), "E10{P3[ようこそ|ヴェルマリアへ] g(77,140,0,255)}E20{P-1[] bg=1}");
  // Comparing with explicit bytes pins the encoding itself, which the comparison of literals above
  // cannot do.
  EXPECT_EQ(window_.events[0].pages[0].lines[0], "\x82\xe6\x82\xa4\x82\xb1\x82\xbb");  // CP932 bytes
  EXPECT_EQ(window_.state, -1);
}

TEST_F(ScriptFileTest, AnOverlongScriptLineIsClassifiedPieceByPiece) {
  // The first 599 bytes are text; the rest, a "<face>" line of its own,
  // starts a second page.
  WriteFile("file/script.txt", "<event>0\r\n<face>1\r\n" + std::string(599, 'x') + "<face>5\r\n");
  window_.Initialise("file/script.txt", 640, 480);
  // Splitting comes before tag search. Parsed as one line, the tag would be found behind the text,
  // and cutting six characters from the front would leave "x"s, giving face 0 and no text.
  EXPECT_EQ(Describe(window_), "E0{P1[" + std::string(599, 'x') + "] P5}");
}

TEST_F(ScriptFileTest, AMissingScriptLeavesTheEventsAndStillSetsTheDefaults) {
  window_.events.push_back(CEvent{42, {}});
  // A value other than the default, so that the check for -1 below proves that Initialise resets
  // it even when no script could be read.
  window_.state = 3;
  window_.Initialise("file/missing.txt", 640, 480);
  EXPECT_EQ(Describe(window_), "E42{}");
  EXPECT_EQ(window_.state, -1);
  EXPECT_EQ(window_.textBox.y, 320);
  window_.Initialise("", 640, 480);
  EXPECT_EQ(Describe(window_), "E42{}");
  // Each Initialise adds the "no background" entry.
  EXPECT_EQ(window_.backgrounds, std::vector<int>({0, 0}));
}

}  // namespace
