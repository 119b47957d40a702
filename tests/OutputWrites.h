#pragma once
// One write through each of the tools' outputs, for the tests of where and
// how they write: a script's snapshot, a contact sheet, an export. Each
// returns the message it failed with, "" when it succeeded.
#include <sstream>
#include <string>

#include "script/Export.h"
#include "script/Runner.h"
#include "script/Sheet.h"

// A few frames of one effect in a small box.
inline const std::string kSmallShow =
    "box 40 30\npicture 40 30\nset Step 4\nstart SpinVir\ntick 5\n";

inline std::string SnapshotTo(const std::string& path) {
  std::istringstream in(kSmallShow + "snapshot " + path + "\n");
  std::ostringstream out, err;
  RunScript(in, out, err, TRunOptions{});
  return err.str();
}

inline std::string SheetTo(const std::string& path) {
  try {
    WriteContactSheet(path);
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}

inline std::string ExportTo(const std::string& path) {
  std::ostringstream err;
  TExportOptions options;
  options.Output = path;
  return ExportScript(kSmallShow, options, err) == 0 ? "" : err.str();
}
