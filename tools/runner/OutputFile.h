#pragma once
// An output file written under a temporary name beside its final path and
// renamed into place once complete, so that a failed export leaves nothing.
#include <string>

class TOutputFile {
 public:
  // Creates the temporary file with the ordinary permissions (0666 less the
  // umask). Throws std::runtime_error ("cannot write PATH: reason").
  explicit TOutputFile(std::string finalPath);
  // Without Commit, removes the temporary file.
  ~TOutputFile();
  TOutputFile(const TOutputFile&) = delete;
  TOutputFile& operator=(const TOutputFile&) = delete;

  const std::string& FinalPath() const { return FFinal; }
  int Fd() const { return FFd; }
  // Hands the descriptor to a library that closes it itself.
  int ReleaseFd();
  // Writes all of data; throws on failure.
  void Write(const void* data, std::size_t size);
  // Closes the file (unless released) and renames it into place.
  void Commit();
  [[noreturn]] void Fail(const std::string& why) const;

 private:
  std::string FFinal;
  std::string FTemp;
  int FFd = -1;
  bool FCommitted = false;
};
