/*
 * Buffers standard output and keeps the first write error, which StandardOutputError reports after
 * a flush.
 */
#include "cli/StandardOutput.h"

#include <cerrno>
#include <iostream>

#include "media/OutputFile.h"

TCheckedOutput::int_type TCheckedOutput::overflow(int_type c) {
  if (!Drain()) return traits_type::eof();
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  *pptr() = traits_type::to_char_type(c);
  pbump(1);
  return c;
}

int TCheckedOutput::sync() { return Drain() ? 0 : -1; }

bool TCheckedOutput::Drain() {
  if (FError == 0) FError = WriteAll(FFd, pbase(), std::size_t(pptr() - pbase()));
  // The buffer is emptied even after a failure, so overflow and sync never offer the same bytes
  // twice.
  setp(FBuffer, FBuffer + sizeof FBuffer);
  return FError == 0;
}

int StandardOutputError() {
  std::cout.flush();
  if (const auto* checked = dynamic_cast<const TCheckedOutput*>(std::cout.rdbuf()))
    return checked->Error();
  return std::cout.bad() ? EIO : 0;
}
