// The pixel-art source reader: the text format, layers, palettes and faults.
#include "tools/content/pixel_map.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace content {
namespace {

constexpr std::uint32_t kRed = 0xFFFF0000u;
constexpr std::uint32_t kBlue = 0xFF0000FFu;
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;

// Parses and renders in one go for tests that expect success. ASSERT macros need a function
// returning void, so failures are recorded with EXPECT and a default Picture is returned instead
// of dereferencing an empty optional.
Picture Render(const std::string& text) {
  std::string error;
  const auto source = ParseSprite(text, "test", error);
  EXPECT_TRUE(source) << error;
  if (!source) return {};
  const auto picture = RenderSprite(*source, error);
  EXPECT_TRUE(picture) << error;
  return picture ? *picture : Picture();
}

TEST(PixelMapTest, MapPaintsItsColoursAndLeavesDotsTransparent) {
  const Picture picture = Render(
      "# two pixels and a gap\n"
      "colour r ff0000\n"
      "colour b 0000ff\n"
      "map\n"
      "r.b\n"
      "end\n");
  // The text has no size line, so the canvas takes its size from the map: one row of three
  // characters.
  ASSERT_EQ(picture.width, 3);
  ASSERT_EQ(picture.height, 1);
  EXPECT_EQ(picture.At(0, 0), kRed);
  EXPECT_EQ(picture.At(1, 0), kTransparent);
  EXPECT_EQ(picture.At(2, 0), kBlue);
}

TEST(PixelMapTest, LaterMapsPaintOverEarlierOnesAtTheirOffsets) {
  const Picture picture = Render(
      "size 3 2\n"
      "colour r ff0000\n"
      "colour w ffffff\n"
      "colour x key\n"
      "map\n"
      "rrr\n"
      "rrr\n"
      "end\n"
      "map 1 1\n"
      "wx\n"
      "end\n");
  // The second map starts at (1, 1), so its "w" lands there and its "x" on (2, 1). Column 0 and
  // the top row keep the red of the first map.
  EXPECT_EQ(picture.At(0, 1), kRed);
  EXPECT_EQ(picture.At(1, 1), kWhite);
  EXPECT_EQ(picture.At(2, 1), kTransparent);  // "key" cuts a hole
  EXPECT_EQ(picture.At(1, 0), kRed);
}

TEST(PixelMapTest, MapsHangingOffTheCanvasAreClipped) {
  const Picture picture = Render(
      "size 2 2\n"
      "colour r ff0000\n"
      "map 1 1\n"
      "rrr\n"
      "rrr\n"
      "end\n"
      "map -2 -2\n"
      "rrr\n"
      "end\n");
  // The map at (1, 1) is 3 x 2, but only its top left pixel falls inside the 2 x 2 canvas. The one
  // at (-2, -2) covers x from -2 to 0 on row -2 alone, so nothing of it shows.
  EXPECT_EQ(picture.At(1, 1), kRed);
  EXPECT_EQ(picture.At(0, 0), kTransparent);
  EXPECT_EQ(picture.At(0, 1), kTransparent);
}

TEST(PixelMapTest, FaultsNameTheLine) {
  struct Case {
    const char* text;
    const char* error;
  };
  // A bad row is reported at its own line, an unclosed or empty map at the line that opened it.
  // The last case concerns the whole text and so carries no line number.
  const Case cases[] = {
      {"map\nab\nabc\nend\n", "test:3: row of 3 pixels in a map of 2"},
      {"map\nab\n", "test:1: map without \"end\""},
      {"map\nend\n", "test:1: a map without rows"},
      {"colour r 12345\n", "test:1: colour '12345' is not rrggbb"},
      {"colour r 12345g\n", "test:1: colour '12345g' is not rrggbb"},
      {"colour . ff0000\n", "test:1: '.' always paints nothing"},
      {"size 0 4\n", "test:1: size must be two numbers from 1 to 4096"},
      {"size 5000 4\n", "test:1: size must be two numbers from 1 to 4096"},
      {"scale 0\n", "test:1: scale must be a number from 1 to 64"},
      {"layer a.txt 1\n", "test:1: cannot read 'layer a.txt 1'"},
      {"layer a.txt 1 2 upside\n", "test:1: unknown layer option 'upside'"},
      {"paint it\n", "test:1: cannot read 'paint it'"},
      {"# nothing\n", "test: neither a size nor a map"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(ParseSprite(c.text, "test", error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
}

TEST(PixelMapTest, CharacterWithoutColourIsAFaultNotAGuess) {
  std::string error;
  const auto source = ParseSprite("map\nq\nend\n", "test", error);
  // Parsing accepts the unknown character; the fault comes only when the map is rendered.
  ASSERT_TRUE(source);
  EXPECT_FALSE(RenderSprite(*source, error));
  EXPECT_EQ(error, "no colour for 'q'");
}

class PixelMapFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "velmaria-art-XXXXXX").string();
    // mkdtemp overwrites the six X characters in place, so it needs a writable buffer, and pattern
    // holds the real folder name only after the call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    std::filesystem::create_directories(folder_ / "parts");
  }
  void TearDown() override {
    // With an error_code, remove_all reports a failed cleanup there instead of throwing a
    // filesystem error out of TearDown.
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  // The temporary stream is closed at the end of the statement, so the text is on disk before a
  // following Load reads it. Subfolders must already exist, which is why SetUp creates "parts".
  void Write(const std::string& name, const std::string& text) { std::ofstream(folder_ / name) << text; }
  // Reading and rendering share one error string, so an empty result may come from either stage.
  // The dependency list is filled during the reading stage and may be left out.
  std::optional<Picture> Load(const std::string& name, std::string& error,
                              std::vector<std::string>* dependencies = nullptr) {
    const auto source = LoadSprite((folder_ / name).string(), error, dependencies);
    if (!source) return std::nullopt;
    return RenderSprite(*source, error);
  }
  std::filesystem::path folder_;
};

TEST_F(PixelMapFilesTest, OuterColoursRecolourALayerAndLayersFlip) {
  Write("parts/hair.txt", "colour H ff0000\nmap\nHH.\nend\n");
  // The outer H is blue and must win over the red H in the layer's own file. The second layer is
  // drawn one row lower and flipped, turning "HH." into ".HH".
  Write("blue.txt",
        "size 3 2\n"
        "colour H 0000ff\n"
        "layer parts/hair.txt\n"
        "layer parts/hair.txt 0 1 flip\n");
  std::string error;
  std::vector<std::string> dependencies;
  const auto picture = Load("blue.txt", error, &dependencies);
  ASSERT_TRUE(picture) << error;
  EXPECT_EQ(picture->At(0, 0), kBlue);
  EXPECT_EQ(picture->At(1, 0), kBlue);
  EXPECT_EQ(picture->At(2, 0), kTransparent);
  // Mirrored: the gap is now on the left.
  EXPECT_EQ(picture->At(0, 1), kTransparent);
  EXPECT_EQ(picture->At(2, 1), kBlue);
  // Only two different files are involved, so three entries mean that a file used twice is listed
  // twice.
  EXPECT_EQ(dependencies.size(), 3u);
}

TEST_F(PixelMapFilesTest, BorrowedPaletteFillsOnlyColoursTheFileLacks) {
  Write("face.txt", "colour S ffffff\ncolour H ff0000\nmap\nSH\nend\n");
  // S exists only in the borrowed palette and comes out white. H is in both files, and the file's
  // own blue wins even though its line follows the palette line.
  Write("body.txt",
        "size 2 2\n"
        "palette face.txt\n"
        "colour H 0000ff\n"
        "map 0 1\n"
        "SH\n"
        "end\n");
  std::string error;
  const auto picture = Load("body.txt", error);
  ASSERT_TRUE(picture) << error;
  EXPECT_EQ(picture->At(0, 1), kWhite);
  EXPECT_EQ(picture->At(1, 1), kBlue);
}

TEST_F(PixelMapFilesTest, MissingAndSelfNamingLayersAreFaults) {
  Write("lost.txt", "size 1 1\nlayer nowhere.txt\n");
  Write("loop.txt", "size 1 1\nlayer loop.txt\n");
  std::string error;
  EXPECT_FALSE(Load("lost.txt", error));
  // The message contains the temporary folder's path, which changes from run to run, so only the
  // fixed part is searched for.
  EXPECT_NE(error.find("nowhere.txt: cannot read the file"), std::string::npos) << error;
  EXPECT_FALSE(Load("loop.txt", error));
  // A file that names itself is stopped by the nesting limit, and the message speaks of depth
  // rather than of a loop.
  EXPECT_NE(error.find("layers nested more than eight deep"), std::string::npos) << error;
}

TEST(PictureTest, NearestScalingMakesBlocksAndPaintNeverHitsTheKey) {
  Picture picture(2, 1);
  picture.Set(0, 0, kRed);
  const Picture scaled = ScaleNearest(picture, 3);
  ASSERT_EQ(scaled.width, 6);
  ASSERT_EQ(scaled.height, 3);
  // At scale 3 the red source pixel fills x from 0 to 2 and the unset one starts at x = 3, so
  // these two checks sit on either side of the block border.
  EXPECT_EQ(scaled.At(2, 2), kRed);
  EXPECT_EQ(scaled.At(3, 0), kTransparent);
  // If pure green packed to the key value, pixels painted with it would turn into holes.
  EXPECT_NE(PackRgb({0, 255, 0}), kTransparent);
}

}  // namespace
}  // namespace content
