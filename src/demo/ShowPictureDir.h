#pragma once
// Where the sample show's bitmaps are. The show opens them by relative names,
// so a program started from another directory looks for them beside itself:
// the current directory first, then the program's own.
#include <filesystem>
#include <optional>

// The directory of the running program; empty when it cannot be told.
std::filesystem::path ProgramDir();

// The directory that holds every one of the show's bitmaps: the current one
// first, then besideProgram; none when neither does.
std::optional<std::filesystem::path> FindShowPictures(const std::filesystem::path& besideProgram);
