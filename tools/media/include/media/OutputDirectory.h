#pragma once
// A directory of output files written as a whole: the files go into a fresh
// temporary directory beside the final one, which takes the final name only
// once complete. A failed or interrupted run leaves the previous directory
// whole and nothing behind; two runs into one directory cannot mix, the last
// to finish wins.
//
// An existing directory at the final name is replaced only when everything in
// it is a file that belongsHere accepts (files an earlier run wrote), or it is
// empty: anything else is refused, never deleted. A symbolic link at the name
// is refused as well.
//
// The replacement swaps the two directories in one step (renameat2 with
// RENAME_EXCHANGE), then removes the previous files: a crash in between
// leaves the new directory in place and the previous one beside it under the
// temporary name. On a file system without the exchange the previous
// directory is first renamed aside (NAME.old-...), then the new one in: a
// crash between those two renames leaves both whole, under those two names.
#include <functional>
#include <string>

#include "media/OutputCleanup.h"

class TOutputDirectory {
 public:
  // Checks the final path and creates the temporary directory (0777 less the
  // umask, or the previous directory's permissions). Throws
  // std::runtime_error ("cannot write PATH: reason").
  TOutputDirectory(std::string finalPath, std::function<bool(const std::string&)> belongsHere);
  // Without Commit, removes the temporary directory and what is in it.
  ~TOutputDirectory();
  TOutputDirectory(const TOutputDirectory&) = delete;
  TOutputDirectory& operator=(const TOutputDirectory&) = delete;

  // Where the files go until Commit.
  const std::string& Path() const { return FTemp; }
  // The final path as given.
  const std::string& FinalPath() const { return FShown; }
  // Flushes the files to disk and puts the directory in place.
  void Commit();
  [[noreturn]] void Fail(const std::string& why) const;

 private:
  enum class TTarget { Absent, Replaceable };
  TTarget CheckTarget(unsigned* mode) const;
  void SyncFiles() const;
  void Replace();
  void RemovePrevious(const std::string& dir) const;

  std::string FShown;
  std::string FFinal;  // without trailing slashes
  std::function<bool(const std::string&)> FBelongsHere;
  std::string FTemp;
  TTemporaryMark FMark;
  bool FCommitted = false;
};
