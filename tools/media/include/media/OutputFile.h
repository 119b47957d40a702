#pragma once
// The one way the tools write a file: under a fresh temporary name beside the
// final path, created exclusively (O_CREAT | O_EXCL | O_NOFOLLOW, so nothing
// planted at that name can redirect the write), and renamed into place once
// complete. A failed or interrupted write leaves the previous file whole and
// nothing behind; a reader of the final path sees the old file or the new one,
// never a part.
//
// A path that names something other than a regular file (a character or
// block device, a FIFO, a socket, or a link to one) is written directly, as
// cp or a shell's redirection would: there is nothing to rename, and a device
// or pipe would otherwise be replaced by a regular file. What went into it
// cannot be taken back, and a failure says so. A directory is refused.
//
// Use: construct, write with Write (or through Fd, which stays ours: never
// close it), then Commit. When Seekable, Fd is a seekable descriptor at offset
// 0, readable too; otherwise (standard output, a file written directly) it
// takes its bytes in order only. Destroying it without Commit removes the
// temporary file.
#include <cstddef>
#include <string>

#include "media/OutputCleanup.h"

struct TOutputFileOptions {
  // The name in messages, when not the path itself (a frame written in a
  // temporary directory is named by its place in the final one).
  std::string ShownAs;
  // Flushes the data to disk before the rename, so that a crash cannot leave
  // an empty file under the final name. Off for files in a temporary
  // directory that is flushed as a whole.
  bool Sync = true;
  // Writes straight to standard output instead (the command line's "-"): no
  // temporary, nothing to rename, and a failure cannot take back what went out.
  bool StandardOutput = false;
};

// The options of a file that goes to standard output (when toStandardOutput).
inline TOutputFileOptions StandardOutputOptions(bool toStandardOutput = true) {
  TOutputFileOptions options;
  options.StandardOutput = toStandardOutput;
  return options;
}

class TOutputFile {
 public:
  // Creates the temporary file with the ordinary permissions (0666 less the
  // umask). Throws std::runtime_error ("cannot write PATH: reason").
  explicit TOutputFile(std::string finalPath, TOutputFileOptions options = {});
  ~TOutputFile();
  TOutputFile(const TOutputFile&) = delete;
  TOutputFile& operator=(const TOutputFile&) = delete;

  const std::string& FinalPath() const { return FFinal; }
  int Fd() const { return FFd; }
  // Whether Fd can go back (pwrite, lseek, reading back what was written).
  bool Seekable() const { return FDirectKind == nullptr; }
  // Writes all of data; throws on failure.
  void Write(const void* data, std::size_t size);
  // Flushes (with Sync), closes and renames the file into place; throws on failure.
  void Commit();
  // Throws "cannot write NAME: why".
  [[noreturn]] void Fail(const std::string& why) const;
  // The same with strerror(error) as the reason.
  [[noreturn]] void FailWithErrno(int error) const;

 private:
  bool OpenDirectly();

  std::string FFinal;
  TOutputFileOptions FOptions;
  // What is written directly ("standard output", "a FIFO", ...); null for a
  // temporary file.
  const char* FDirectKind = nullptr;
  bool FSyncDirect = false;  // a block device: flushed like a file
  std::string FTemp;
  TTemporaryMark FMark;
  int FFd = -1;
  bool FCommitted = false;
};

// Writes all of data to fd, resuming after interruptions. Returns 0, or the
// errno of the failure (for callbacks that must not throw).
int WriteAll(int fd, const void* data, std::size_t size);

// A name beside path that no one uses yet is likely to be free:
// path + ".part-" + random letters (a long last component shortened).
std::string TemporaryNameBeside(const std::string& path);

// Flushes a directory's entries (a rename in it) to disk; errors are ignored,
// as the rename itself has already happened.
void SyncDirectoryOf(const std::string& path);
