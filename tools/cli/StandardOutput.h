#pragma once
// The program's standard output, checked: a full disk, a closed pipe or a
// closed descriptor is a failure the program reports (status 1), never a
// loss it keeps quiet about.
#include <streambuf>

// A buffer over a descriptor that remembers the first failed write (its
// errno) and from then on takes nothing more.
class TCheckedOutput : public std::streambuf {
 public:
  explicit TCheckedOutput(int fd) : FFd(fd) { setp(FBuffer, FBuffer + sizeof FBuffer); }
  ~TCheckedOutput() override { sync(); }
  TCheckedOutput(const TCheckedOutput&) = delete;
  TCheckedOutput& operator=(const TCheckedOutput&) = delete;

  // The errno of the first failed write; 0 while every write went out.
  int Error() const { return FError; }

 protected:
  int_type overflow(int_type c) override;
  int sync() override;

 private:
  bool Drain();

  int FFd;
  int FError = 0;
  char FBuffer[1 << 16];
};

// Flushes std::cout; the errno of a failed write to it so far, or 0.
int StandardOutputError();
