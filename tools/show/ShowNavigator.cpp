/*
 * Keeps the position as an index plus an optional target. The user's commands first settle a
 * running transition, then ask After, Before or a fixed end for the next index, and MoveTo records
 * it as the new target. The current index changes when that transition is finished, or when Remove
 * shifts the list.
 */
#include "ShowNavigator.h"

TShowNavigator::TShowNavigator(std::size_t count, bool loop) : FCount(count), FLoop(loop) {}

std::optional<std::size_t> TShowNavigator::After(std::size_t i) const {
  if (i + 1 < FCount) return i + 1;
  // A single picture does not loop, as it would move to itself.
  if (FLoop && FCount > 1) return 0;
  return std::nullopt;
}

std::optional<std::size_t> TShowNavigator::Before(std::size_t i) const {
  if (i > 0) return i - 1;
  if (FLoop && FCount > 1) return FCount - 1;
  return std::nullopt;
}

void TShowNavigator::FinishTransition() {
  if (!FTarget) return;
  FCurrent = *FTarget;
  FTarget.reset();
}

void TShowNavigator::TransitionEnded() { FinishTransition(); }

std::optional<TShowMove> TShowNavigator::MoveTo(std::optional<std::size_t> to) {
  if (!to || *to == FCurrent) return std::nullopt;
  FTarget = *to;
  return TShowMove{FCurrent, *to};
}

std::optional<TShowMove> TShowNavigator::Next() {
  // With 2 to 3 running, this settles on 3 and the move returned is 3 to 4.
  FinishTransition();
  return FCount ? MoveTo(After(FCurrent)) : std::nullopt;
}

std::optional<TShowMove> TShowNavigator::Previous() {
  FinishTransition();
  return FCount ? MoveTo(Before(FCurrent)) : std::nullopt;
}

std::optional<TShowMove> TShowNavigator::First() {
  FinishTransition();
  return FCount ? MoveTo(0) : std::nullopt;
}

std::optional<TShowMove> TShowNavigator::Last() {
  FinishTransition();
  // The check for an empty list also keeps FCount - 1 from wrapping around.
  return FCount ? MoveTo(FCount - 1) : std::nullopt;
}

std::optional<TShowMove> TShowNavigator::HoldElapsed() {
  // Unlike the user's commands, the timer does not cut a running transition short.
  if (FPaused || FTarget) return std::nullopt;
  return Next();
}

bool TShowNavigator::TogglePause() {
  FPaused = !FPaused;
  return FPaused;
}

std::optional<TShowMove> TShowNavigator::Apply(TShowCommand command) {
  switch (command) {
    case TShowCommand::Next: return Next();
    case TShowCommand::Previous: return Previous();
    case TShowCommand::First: return First();
    case TShowCommand::Last: return Last();
    case TShowCommand::HoldElapsed: return HoldElapsed();
  }
  return std::nullopt;
}

void TShowNavigator::Remove(std::size_t index) {
  if (index >= FCount) return;
  if (FTarget) {
    // Keeps the target on the same picture: going from 4 to 5, removing 2 leaves 3 to 4.
    if (*FTarget == index)
      FTarget.reset();
    else if (*FTarget > index)
      --*FTarget;
  }
  --FCount;
  if (FCurrent > index) --FCurrent;
  if (FCount == 0) FCurrent = 0;
  else if (FCurrent >= FCount) FCurrent = FCount - 1;
}
