// The viewer's navigation: commands and where they lead, transitions ended
// by the next command, the automatic advance and its pause, looping, and
// pictures that leave the show.
#include <gtest/gtest.h>

#include "show/ShowNavigator.h"

namespace {

using TMove = std::optional<TShowMove>;
constexpr auto kNone = std::nullopt;
TMove Move(std::size_t from, std::size_t to) { return TShowMove{from, to}; }

// A command and what it should give, from a navigator on a given picture.
struct TCase {
  const char* Name;
  std::size_t Count, From;
  bool Loop;
  TShowCommand Command;
  TMove Expected;
};

TEST(ShowNavigator, CommandsFromARestingPicture) {
  using C = TShowCommand;
  const TCase cases[] = {
      {"next", 5, 0, false, C::Next, Move(0, 1)},
      {"next at the end", 5, 4, false, C::Next, kNone},
      {"next at the end, looping", 5, 4, true, C::Next, Move(4, 0)},
      {"previous", 5, 3, false, C::Previous, Move(3, 2)},
      {"previous at the start", 5, 0, false, C::Previous, kNone},
      {"previous at the start, looping", 5, 0, true, C::Previous, Move(0, 4)},
      {"first", 5, 3, false, C::First, Move(3, 0)},
      {"first on the first", 5, 0, false, C::First, kNone},
      {"last", 5, 1, false, C::Last, Move(1, 4)},
      {"last on the last", 5, 4, true, C::Last, kNone},
      {"hold over", 5, 2, false, C::HoldElapsed, Move(2, 3)},
      {"hold over at the end", 5, 4, false, C::HoldElapsed, kNone},
      {"hold over at the end, looping", 5, 4, true, C::HoldElapsed, Move(4, 0)},
      {"one picture, looping", 1, 0, true, C::Next, kNone},
      {"no pictures", 0, 0, true, C::Next, kNone},
      {"no pictures, last", 0, 0, false, C::Last, kNone},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TShowNavigator nav(c.Count, c.Loop);
    // Walk to the starting picture.
    for (std::size_t i = 0; i < c.From; ++i) {
      ASSERT_TRUE(nav.Next());
      nav.TransitionEnded();
    }
    ASSERT_EQ(nav.Current(), c.From);
    const TMove move = nav.Apply(c.Command);
    EXPECT_EQ(move, c.Expected);
    EXPECT_EQ(nav.InTransition(), c.Expected.has_value());
    if (move) {
      EXPECT_EQ(nav.Target(), move->To);
      EXPECT_EQ(nav.Shown(), move->To);
      nav.TransitionEnded();
      EXPECT_EQ(nav.Current(), move->To);
      EXPECT_FALSE(nav.InTransition());
    } else {
      EXPECT_EQ(nav.Current(), c.From);
    }
  }
}

TEST(ShowNavigator, ACommandDuringATransitionStartsFromItsTarget) {
  TShowNavigator nav(5, false);
  EXPECT_EQ(nav.Next(), Move(0, 1));
  EXPECT_EQ(nav.Current(), 0u) << "the transition is still on its way";
  EXPECT_EQ(nav.Next(), Move(1, 2)) << "ends the first at once, goes on from its target";
  EXPECT_EQ(nav.Previous(), Move(2, 1)) << "back to the previous picture, with a transition";
  EXPECT_EQ(nav.Last(), Move(1, 4));
  EXPECT_EQ(nav.Next(), kNone) << "at the end: the transition to 4 is ended, nothing new";
  EXPECT_EQ(nav.Current(), 4u);
  EXPECT_FALSE(nav.InTransition());
  // A transition that never started leaves the current picture as it was.
  EXPECT_EQ(nav.First(), Move(4, 0));
  nav.CancelTransition();
  EXPECT_EQ(nav.Current(), 4u);
  EXPECT_EQ(nav.Shown(), 4u);
}

TEST(ShowNavigator, PauseStopsOnlyTheAutomaticAdvance) {
  TShowNavigator nav(3, false);
  EXPECT_TRUE(nav.TogglePause());
  EXPECT_EQ(nav.HoldElapsed(), kNone);
  EXPECT_EQ(nav.Current(), 0u);
  EXPECT_EQ(nav.Next(), Move(0, 1)) << "keys still move on";
  nav.TransitionEnded();
  EXPECT_FALSE(nav.TogglePause());
  EXPECT_EQ(nav.HoldElapsed(), Move(1, 2));
  // The hold of a picture does not cut a running transition short.
  EXPECT_EQ(nav.HoldElapsed(), kNone);
  EXPECT_EQ(nav.Target(), 2u);
}

TEST(ShowNavigator, PicturesLeavingTheShow) {
  // The target of a transition cannot be read: the same command goes past it.
  TShowNavigator nav(5, false);
  ASSERT_EQ(nav.Next(), Move(0, 1));
  nav.Remove(1);
  EXPECT_EQ(nav.Count(), 4u);
  EXPECT_FALSE(nav.InTransition());
  EXPECT_EQ(nav.Current(), 0u);
  EXPECT_EQ(nav.Next(), Move(0, 1)) << "the picture that was third";
  nav.TransitionEnded();
  // Going back over an unreadable one.
  ASSERT_EQ(nav.Previous(), Move(1, 0));
  nav.Remove(0);
  EXPECT_EQ(nav.Current(), 0u) << "the current picture moves down with the list";
  EXPECT_EQ(nav.Previous(), kNone);
  // A target after the removed picture keeps pointing at the same picture.
  TShowNavigator other(5, false);
  ASSERT_EQ(other.Last(), Move(0, 4));
  other.Remove(2);
  EXPECT_EQ(other.Target(), 3u);
  // The current picture removed: the one at its place, or the last.
  TShowNavigator end(3, false);
  ASSERT_TRUE(end.Last());
  end.TransitionEnded();
  end.Remove(2);
  EXPECT_EQ(end.Current(), 1u);
  end.Remove(0);
  end.Remove(0);
  EXPECT_EQ(end.Count(), 0u);
  EXPECT_EQ(end.Next(), kNone);
  EXPECT_EQ(end.Last(), kNone);
  end.Remove(0);  // nothing left to remove: no effect
  EXPECT_EQ(end.Count(), 0u);
}

TEST(ShowNavigator, LoopingWithTwoPicturesGoesBackAndForth) {
  TShowNavigator nav(2, true);
  EXPECT_EQ(nav.Next(), Move(0, 1));
  EXPECT_EQ(nav.Next(), Move(1, 0));
  EXPECT_EQ(nav.Previous(), Move(0, 1));
  EXPECT_EQ(nav.HoldElapsed(), kNone) << "during a transition";
  nav.TransitionEnded();
  EXPECT_EQ(nav.HoldElapsed(), Move(1, 0));
}

}  // namespace
