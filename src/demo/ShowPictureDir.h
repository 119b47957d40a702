#pragma once
// Where the sample show's bitmaps are. The show opens them by relative names,
// so a program started from another directory looks for them elsewhere: the
// current directory first, then the program's own, then where an installation
// puts them (share/quendle beside the program's bin/).
#include <filesystem>
#include <optional>

// The directory of the running program; empty when it cannot be told.
std::filesystem::path ProgramDir();

// The directory that holds every one of the show's bitmaps: the current one
// first, then besideProgram, then the installed data directory as seen from
// besideProgram; none when none does.
std::optional<std::filesystem::path> FindShowPictures(const std::filesystem::path& besideProgram);
