/*
 * Collects an export in a temporary directory beside the final name, which Commit flushes and
 * moves into place; without a Commit the destructor removes it. CheckTarget guards the final name
 * both at construction and again just before the replacement, since its content may change in
 * between. FMark lets a signal clean up the temporary directory, and signals are held wherever the
 * disk and the mark would disagree for a moment.
 */
#include "media/OutputDirectory.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "media/OutputFile.h"

namespace {

struct TDirCloser {
  void operator()(DIR* d) const { closedir(d); }
};
using TDir = std::unique_ptr<DIR, TDirCloser>;

// Turns "out//" into "out" but keeps "/" itself. With a slash at the end, lstat would follow a
// symbolic link that CheckTarget has to see.
std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// Gives an empty string for "/", which the constructor refuses.
std::string LastComponent(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Links are not followed, so a link to a regular file does not count as one.
bool IsRegularFileIn(int dirFd, const char* name) {
  struct stat info {};
  return fstatat(dirFd, name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

TOutputDirectory::TOutputDirectory(std::string finalPath,
                                   std::function<bool(const std::string&)> belongsHere)
    : FShown(std::move(finalPath)),
      FFinal(WithoutTrailingSlashes(FShown)),
      FBelongsHere(std::move(belongsHere)) {
  const std::string last = LastComponent(FFinal);
  if (last.empty() || last == "." || last == "..")
    Fail("name the directory itself (not /, . or ..)");
  unsigned mode = 0777;
  CheckTarget(&mode);
  for (int attempt = 0; FTemp.empty(); ++attempt) {
    const std::string name = TemporaryNameBeside(FFinal);
    // Held from mkdir until the mark is set, so no signal can leave behind a directory that
    // nothing knows of.
    TSignalsHeld held;
    if (mkdir(name.c_str(), 0777) != 0) {
      if (errno != EEXIST || attempt >= 100) Fail(std::strerror(errno));
      continue;
    }
    try {
      FMark = TTemporaryMark(name, TTemporaryKind::Directory);
    } catch (...) {
      // The destructor does not run when the constructor throws, so the directory is removed here.
      rmdir(name.c_str());
      throw;
    }
    FTemp = name;
  }
  // The umask narrows the mode given to mkdir but not the one given to chmod, so a previous
  // directory's permissions carry over exactly.
  if (mode != 0777) chmod(FTemp.c_str(), mode);
}

TOutputDirectory::~TOutputDirectory() {
  if (FCommitted) return;
  FMark.Release();
  RemoveTemporaryDirectory(FTemp.c_str());
}

void TOutputDirectory::Fail(const std::string& why) const {
  throw std::runtime_error("cannot write " + FShown + ": " + why);
}

// What is at the final name now. mode receives a previous directory's
// permissions.
TOutputDirectory::TTarget TOutputDirectory::CheckTarget(unsigned* mode) const {
  struct stat info {};
  if (lstat(FFinal.c_str(), &info) != 0) {
    if (errno == ENOENT) return TTarget::Absent;
    Fail(std::strerror(errno));
  }
  if (S_ISLNK(info.st_mode)) Fail("a symbolic link (give the directory it points to)");
  if (!S_ISDIR(info.st_mode)) Fail(std::strerror(ENOTDIR));
  TDir dir(opendir(FFinal.c_str()));
  if (!dir) Fail(std::strerror(errno));
  while (const dirent* entry = readdir(dir.get())) {
    const char* name = entry->d_name;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
    if (!FBelongsHere(name) || !IsRegularFileIn(dirfd(dir.get()), name))
      Fail("the directory holds other files than an export's (choose a new or an empty directory)");
  }
  if (mode) *mode = info.st_mode & 07777;
  return TTarget::Replaceable;
}

// One flush for the whole directory instead of one per file.
void TOutputDirectory::SyncFiles() const {
  const int fd = open(FTemp.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) Fail(std::strerror(errno));
  const bool synced = syncfs(fd) == 0 && fsync(fd) == 0;
  // Saved first, because close may overwrite errno.
  const int error = errno;
  close(fd);
  if (!synced) Fail(std::strerror(error));
}

void TOutputDirectory::Commit() {
  // Done before the renaming, so that the final name does not come to stand for files not yet on
  // disk.
  SyncFiles();
  {
    // Not cut in two by a signal: the mark's directory changes meaning here.
    TSignalsHeld held;
    Replace();
    // Set only once Replace has returned: if it throws, the destructor still removes the temporary
    // directory.
    FCommitted = true;
    FMark.Release();
  }
  // Flushes the parent directory, where the renaming itself is recorded.
  SyncDirectoryOf(FFinal);
}

void TOutputDirectory::Replace() {
  if (CheckTarget(nullptr) == TTarget::Absent) {
    if (renameat2(AT_FDCWD, FTemp.c_str(), AT_FDCWD, FFinal.c_str(), RENAME_NOREPLACE) == 0) return;
    // The kernel or file system lacks the flag. Plain rename still fails on a directory with
    // entries, though it does replace an empty one.
    if (errno == EINVAL || errno == ENOSYS) {
      if (rename(FTemp.c_str(), FFinal.c_str()) == 0) return;
    }
    if (errno != EEXIST && errno != ENOTEMPTY) Fail(std::strerror(errno));
    CheckTarget(nullptr);  // another run put one there meanwhile
  }
  // Swaps the two names in one step, so the final name is never missing. Afterwards FTemp names
  // the previous directory, hence its removal below.
  if (renameat2(AT_FDCWD, FTemp.c_str(), AT_FDCWD, FFinal.c_str(), RENAME_EXCHANGE) == 0) {
    RemovePrevious(FTemp);
    return;
  }
  if (errno != EINVAL && errno != ENOSYS) Fail(std::strerror(errno));
  // Without an exchange it takes two renames, and the final name is absent between them. If the
  // second fails, the old directory is moved back before the error is reported.
  const std::string aside = TemporaryNameBeside(FFinal + ".old");
  if (rename(FFinal.c_str(), aside.c_str()) != 0) Fail(std::strerror(errno));
  if (rename(FTemp.c_str(), FFinal.c_str()) != 0) {
    const int error = errno;
    rename(aside.c_str(), FFinal.c_str());
    Fail(std::strerror(error));
  }
  RemovePrevious(aside);
}

// Removes the previous run's files and its directory. Whatever else appeared
// in it since the check stays, and with it the directory.
void TOutputDirectory::RemovePrevious(const std::string& dir) const {
  TDir d(opendir(dir.c_str()));
  if (d) {
    while (const dirent* entry = readdir(d.get())) {
      const char* name = entry->d_name;
      if (FBelongsHere(name) && IsRegularFileIn(dirfd(d.get()), name))
        unlinkat(dirfd(d.get()), name, 0);
    }
  }
  // Fails harmlessly on a directory that is not empty. The result is ignored, as the new export is
  // already in place.
  rmdir(dir.c_str());
}
