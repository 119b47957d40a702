#pragma once
// The hold times [ and ] step through while the viewer runs: short steps for
// short holds, longer ones for long holds, so a few presses reach any of them.
#include <string>

// The next step above holdMs (the longest step stays), or below it with
// shorter (the shortest stays).
int SteppedHoldMs(int holdMs, bool shorter);

// "Hold 2.5 s": the text the window shows for a hold time.
std::string HoldText(int holdMs);
