// The pictures a show is given, as both programs list them: natural name
// order, lists of paths, folders read by content, and the shuffle.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "DemoFixture.h"
#include "SlideshowPictures.h"
#include "showengine/NaturalOrder.h"
#include "showengine/PathList.h"
#include "showengine/PictureListing.h"

namespace fs = std::filesystem;

namespace {

TEST(NaturalOrder, NumbersByValueLettersWithoutCase) {
  // The list is in strictly ascending order and every pair is compared both ways, so an entry must
  // not be less than itself and names of equal value still need a fixed order: "001", "01", "1"
  // all count as 1 yet stay apart. "A2" precedes "a10" because 2 < 10 whatever the case, and the
  // long run of nines is too big for a 64-bit integer. A new name must go in at its exact place.
  const std::vector<std::string> ordered = {
      "", "-x", "0", "001", "01", "1", "2", "10", "10a", "10b", "100", "a", "A2", "a10", "B", "b1", "img2.jpg",
      "IMG10.jpg", "img010.jpg", "img99999999999999999999999.jpg", "z"};
  for (std::size_t i = 0; i < ordered.size(); ++i)
    for (std::size_t j = 0; j < ordered.size(); ++j)
      EXPECT_EQ(NaturalLess(ordered[i], ordered[j]), i < j) << ordered[i] << " < " << ordered[j];
}

TEST(PathList, LinesOrNulSeparatedInAnyPieces) {
  struct Case {
    const char* Name;
    std::string Text;
    bool Nul;
    std::vector<std::string> Paths;
  };
  // Texts holding NULs are built with an explicit length, since a plain literal would end at its
  // first NUL; 15 counts both trailing separators.
  const Case cases[] = {
      {"lines", "a.jpg\nb c.png\n", false, {"a.jpg", "b c.png"}},
      {"crlf_and_no_last_newline", "a.jpg\r\n\r\nsub/b.png", false, {"a.jpg", "sub/b.png"}},
      {"nul", std::string("a\nb.jpg\0c.png\0\0", 15), true, {"a\nb.jpg", "c.png"}},
      {"nul_keeps_carriage_returns", std::string("a\r\0", 3), true, {"a\r"}},
      {"empty", "", false, {}},
      {"separators_only", std::string(1000, '\0'), true, {}},
  };
  for (const Case& c : cases)
    for (std::size_t piece : {std::size_t(1), std::size_t(3), c.Text.size() + 1}) {
      // A fresh reader takes the text in pieces of 1, of 3 and whole. In threes, the CRLF case
      // arrives as "a.j", "pg\r", "\n\r\n", so a line ending is split between two calls.
      TPathListReader reader(c.Nul);
      for (std::size_t at = 0; at < c.Text.size(); at += piece)
        reader.Feed(std::string_view(c.Text).substr(at, piece));
      EXPECT_EQ(reader.Finish(), c.Paths) << c.Name << " in pieces of " << piece;
    }
}

class PictureListingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories("album/sub");
    WriteShowPicture("album/10.jpg", ShowPicture(8, 6, 0));
    WriteShowPicture("album/2.png", ShowPicture(8, 6, 1));
    WriteShowPicture("album/B.bmp", ShowPicture(8, 6, 2));
    WriteShowPicture("album/a.webp", ShowPicture(8, 6, 0));
    fs::copy("album/10.jpg", "album/no_extension");
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // test lists the folder.
    std::ofstream("album/notes.jpg") << "text named like a picture";
    std::ofstream("album/empty.png");
    fs::copy("album/2.png", "album/.hidden.png");
    WriteShowPicture("album/sub/1.jpg", ShowPicture(8, 6, 1));
    // The link's target is relative to album/sub, so it leads back to album and following it would
    // go round in a loop.
    fs::create_directory_symlink("..", "album/sub/up");
  }
  std::vector<std::string> List(const std::vector<std::string>& arguments, const TListingRules& rules) {
    std::vector<std::string> pictures;
    // A result that tests true means an error, as in ReadPathList.
    EXPECT_FALSE(ListPictures(arguments, rules, pictures));
    return pictures;
  }
  TScopedWorkDir Dir{"picture_listing_test"};
};

TEST_F(PictureListingTest, FolderByContentInNaturalOrder) {
  // No named.txt is ever created: a path given as an argument is listed without its content being
  // checked, unlike those found in a folder.
  EXPECT_EQ(List({"album", "named.txt"}, {}),
            std::vector<std::string>({"album/2.png", "album/10.jpg", "album/a.webp", "album/B.bmp",
                                      "album/no_extension", "named.txt"}));
  // Subdirectories where their names fall; a link back up is not followed.
  EXPECT_EQ(List({"album"}, {.Recursive = true}),
            std::vector<std::string>({"album/2.png", "album/10.jpg", "album/a.webp", "album/B.bmp",
                                      "album/no_extension", "album/sub/1.jpg"}));
  fs::create_directory("nothing");
  EXPECT_TRUE(List({"nothing"}, {}).empty());
}

TEST_F(PictureListingTest, ShuffleIsAPermutationFixedBySeed) {
  const std::vector<std::string> sorted = List({"album"}, {.Recursive = true});
  const std::vector<std::string> first = List({"album"}, {.Recursive = true, .Shuffle = true, .Seed = 7});
  EXPECT_EQ(first, List({"album"}, {.Recursive = true, .Shuffle = true, .Seed = 7}));
  // The inequalities hold for these seeds, not by rule: six pictures have 720 orders, and a
  // shuffle may land on the sorted one.
  EXPECT_NE(first, sorted);
  EXPECT_NE(first, List({"album"}, {.Recursive = true, .Shuffle = true, .Seed = 8}));
  std::vector<std::string> again = first;
  std::sort(again.begin(), again.end());
  // Natural order puts 2.png before 10.jpg and byte order does the reverse, so both lists are
  // sorted by bytes before they are compared.
  std::vector<std::string> bytes = sorted;
  std::sort(bytes.begin(), bytes.end());
  EXPECT_EQ(again, bytes);
}

TEST_F(PictureListingTest, ListFileAndItsErrors) {
  std::ofstream("list.txt") << "album/2.png\nalbum/sub\n";
  std::vector<std::string> paths;
  std::istringstream unused;
  ASSERT_FALSE(ReadPathList("list.txt", false, unused, paths));
  EXPECT_EQ(paths, std::vector<std::string>({"album/2.png", "album/sub"}));
  std::istringstream in(std::string("x.jpg\0y.jpg", 11));
  // The name "-" reads the given stream instead of a file, and the paths are appended: two from
  // list.txt plus two here make four.
  ASSERT_FALSE(ReadPathList("-", true, in, paths));
  EXPECT_EQ(paths.size(), 4u);
  EXPECT_EQ(paths[3], "y.jpg");
  const auto missing = ReadPathList("missing.txt", false, unused, paths);
  ASSERT_TRUE(missing);
  EXPECT_NE(missing->find("cannot open list missing.txt"), std::string::npos) << *missing;
}

}  // namespace
