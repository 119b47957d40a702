#pragma once
// A lack of memory while encoding an output, told as such. The writers throw
// std::bad_alloc for their libraries' out-of-memory codes too (libwebp's,
// giflib's, FFmpeg's ENOMEM), so that every encoder's case reads alike.
#include <new>
#include <stdexcept>
#include <string>

// The failure: "not enough memory to encode NAME".
inline std::runtime_error OutOfMemoryEncoding(const std::string& shown) {
  return std::runtime_error("not enough memory to encode " + shown);
}

// Runs encode; a std::bad_alloc from it becomes OutOfMemoryEncoding(shown).
template <class F>
decltype(auto) EncodingIn(const std::string& shown, F&& encode) {
  try {
    return encode();
  } catch (const std::bad_alloc&) {
    throw OutOfMemoryEncoding(shown);
  }
}
