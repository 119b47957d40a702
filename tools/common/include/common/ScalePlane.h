#pragma once
// One colour channel of a block of pixels as 8-bit samples, the form in which
// libswscale scales each channel by itself (no trip through a YUV colour
// space), and the owner of a scaler context.
#include <cstdint>
#include <memory>
#include <new>

extern "C" {
#include <libavutil/mem.h>
#include <libswscale/swscale.h>
}

// Rows of Stride bytes, aligned for libswscale's vector code.
struct TPlane {
  TPlane(int w, int h) : Width(w), Height(h), Stride((w + 63) / 64 * 64) {
    Data.reset(static_cast<std::uint8_t*>(av_malloc(std::size_t(Stride) * std::size_t(h))));
    if (!Data) throw std::bad_alloc();
  }
  std::uint8_t* Row(int y) { return Data.get() + std::size_t(y) * std::size_t(Stride); }

  struct TFree {
    void operator()(std::uint8_t* p) const { av_free(p); }
  };
  int Width, Height, Stride;
  std::unique_ptr<std::uint8_t, TFree> Data;
};

struct TSwsFree {
  void operator()(SwsContext* p) const { sws_freeContext(p); }
};
