#pragma once
// Where a slideshow viewer stands and where each command takes it: the
// picture on screen, the one a running transition goes to, the automatic
// advance and its pause. Plain C++ with no toolkit: the window turns each
// returned move into a transition, and tells the navigator when it has ended.
#include <cstddef>
#include <optional>

enum class TShowCommand { Next, Previous, First, Last, HoldElapsed };

// A transition to start: from the picture on screen to another one.
struct TShowMove {
  std::size_t From = 0, To = 0;
  bool operator==(const TShowMove&) const = default;
};

class TShowNavigator {
 public:
  // count pictures (may be 0); with loop the last is followed by the first.
  TShowNavigator(std::size_t count, bool loop);

  std::size_t Count() const { return FCount; }
  // The picture on screen; while a transition runs, the one it comes from.
  std::size_t Current() const { return FCurrent; }
  // The picture a running transition goes to.
  std::optional<std::size_t> Target() const { return FTarget; }
  bool InTransition() const { return FTarget.has_value(); }
  // The picture the viewer is on or going to: what the title names.
  std::size_t Shown() const { return FTarget.value_or(FCurrent); }
  bool Paused() const { return FPaused; }
  bool Loop() const { return FLoop; }

  // The user's commands. Each returns the transition to start, or nothing
  // when there is nowhere to go. A command during a transition first ends it
  // at once (its target becomes the current picture), then moves on from there.
  std::optional<TShowMove> Next();
  std::optional<TShowMove> Previous();
  std::optional<TShowMove> First();
  std::optional<TShowMove> Last();
  // The hold time is over: the automatic advance, unless paused.
  std::optional<TShowMove> HoldElapsed();
  // P: pauses or resumes the automatic advance; returns whether it is paused.
  bool TogglePause();
  // One of the commands above by its name.
  std::optional<TShowMove> Apply(TShowCommand command);

  // The running transition has drawn its last frame.
  void TransitionEnded();
  // Ends a running transition at once, as if it had ended.
  void FinishTransition();
  // Drops a transition that never started (its picture was not ready): the
  // current picture stays.
  void CancelTransition() { FTarget.reset(); }
  // The picture at index cannot be shown and leaves the list; indices after it
  // move down by one, and a transition to it is dropped (the command that
  // started it, given again, goes past it). When it was the one on screen, the
  // picture now at its place (or the last one) is current.
  void Remove(std::size_t index);

 private:
  std::optional<TShowMove> MoveTo(std::optional<std::size_t> to);
  std::optional<std::size_t> After(std::size_t i) const;
  std::optional<std::size_t> Before(std::size_t i) const;

  std::size_t FCount;
  bool FLoop;
  std::size_t FCurrent = 0;
  std::optional<std::size_t> FTarget;
  bool FPaused = false;
};
