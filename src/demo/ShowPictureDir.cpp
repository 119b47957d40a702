/*
 * Finds the show's bitmaps by testing candidate directories in turn. One is accepted only if every
 * name from SampleShowFiles is a regular file in it, so a partial set is passed over. Filesystem
 * errors arrive as error codes and merely rule a candidate out.
 */
#include "demo/ShowPictureDir.h"

#include "demo/Unit1.h"

namespace fs = std::filesystem;

fs::path ProgramDir() {
  std::error_code ec;
  // On Linux this link names the running executable. If it cannot be read, the empty result makes
  // FindShowPictures stop after the current directory.
  const fs::path program = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : program.parent_path();
}

namespace {

bool HoldsEveryShowPicture(const fs::path& dir) {
  std::error_code ec;
  for (const std::string& file : SampleShowFiles())
    if (!fs::is_regular_file(dir / file, ec)) return false;
  return true;
}

}  // namespace

std::optional<fs::path> FindShowPictures(const fs::path& besideProgram) {
  std::error_code ec;
  const fs::path here = fs::current_path(ec);
  if (!ec && HoldsEveryShowPicture(here)) return here;
  if (besideProgram.empty()) return std::nullopt;
  if (HoldsEveryShowPicture(besideProgram)) return besideProgram;
  const fs::path installed = (besideProgram / QUENDLE_SHOW_PICTURES_FROM_BIN).lexically_normal();
  if (HoldsEveryShowPicture(installed)) return installed;
  return std::nullopt;
}
