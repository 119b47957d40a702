#include "media/PhotoPalette.h"

#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/frame.h>
}

#include "common/AvError.h"

namespace {

// Native-endian 0xAARRGGBB words: our pixels with an opaque alpha.
constexpr AVPixelFormat kFormat = AV_PIX_FMT_RGB32;
constexpr std::uint32_t kOpaque = 0xFF000000u;

struct TFrameFree {
  void operator()(AVFrame* f) const { av_frame_free(&f); }
};
using TFrame = std::unique_ptr<AVFrame, TFrameFree>;

struct TGraphFree {
  void operator()(AVFilterGraph* g) const { avfilter_graph_free(&g); }
};

struct TInOutFree {
  void operator()(AVFilterInOut* io) const { avfilter_inout_free(&io); }
};

[[noreturn]] void Fail(const std::string& what, int error) {
  throw std::runtime_error("GIF palette: " + what + ": " + AvErrorText(error));
}

void Check(int status, const char* what) {
  if (status < 0) Fail(what, status);
}

TFrame NewFrame(int w, int h) {
  TFrame frame(av_frame_alloc());
  if (!frame) throw std::bad_alloc();
  frame->width = w;
  frame->height = h;
  frame->format = kFormat;
  Check(av_frame_get_buffer(frame.get(), 0), "frame");
  return frame;
}

TFrame FrameOf(const TPixelBlock& block) {
  TFrame frame = NewFrame(block.Width, block.Height);
  for (int y = 0; y < block.Height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(frame->data[0] + std::ptrdiff_t(y) * frame->linesize[0]);
    const std::uint32_t* in = block.Pixels + std::ptrdiff_t(y) * block.Stride;
    for (int x = 0; x < block.Width; ++x) row[x] = in[x] | kOpaque;
  }
  return frame;
}

// The palette as paletteuse takes it: 16 x 16 entries, the free one clear.
TFrame FrameOf(const TPhotoPalette& palette) {
  TFrame frame = NewFrame(16, 16);
  for (int i = 0; i < 256; ++i) {
    auto* row = reinterpret_cast<std::uint32_t*>(frame->data[0] + std::ptrdiff_t(i / 16) * frame->linesize[0]);
    const bool used = i < palette.Count && i != palette.Transparent;
    row[i % 16] = used ? palette.Colours[std::size_t(i)] | kOpaque : 0;
  }
  return frame;
}

// A filter graph from buffer sources (one per frame given, in the order of
// the description's inputs "in0", "in1", ...) to one sink; runs each frame
// through it and returns the first frame out.
TFrame RunGraph(const std::string& description, const std::vector<AVFrame*>& frames) {
  std::unique_ptr<AVFilterGraph, TGraphFree> graph(avfilter_graph_alloc());
  if (!graph) throw std::bad_alloc();
  graph->nb_threads = 1;
  std::vector<AVFilterContext*> sources;
  AVFilterInOut* outputs = nullptr;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    const std::string name = "in" + std::to_string(i);
    const std::string args = "video_size=" + std::to_string(frames[i]->width) + "x" +
                             std::to_string(frames[i]->height) + ":pix_fmt=" + std::to_string(int(kFormat)) +
                             ":time_base=1/100:pixel_aspect=1/1";
    AVFilterContext* source = nullptr;
    Check(avfilter_graph_create_filter(&source, avfilter_get_by_name("buffer"), name.c_str(), args.c_str(),
                                       nullptr, graph.get()),
          "source");
    sources.push_back(source);
    AVFilterInOut* out = avfilter_inout_alloc();
    if (!out) throw std::bad_alloc();
    out->name = av_strdup(name.c_str());
    out->filter_ctx = source;
    out->next = outputs;
    outputs = out;
  }
  std::unique_ptr<AVFilterInOut, TInOutFree> openOutputs(outputs);
  AVFilterContext* sink = nullptr;
  Check(avfilter_graph_create_filter(&sink, avfilter_get_by_name("buffersink"), "out", nullptr, nullptr,
                                     graph.get()),
        "sink");
  std::unique_ptr<AVFilterInOut, TInOutFree> inputs(avfilter_inout_alloc());
  if (!inputs) throw std::bad_alloc();
  inputs->name = av_strdup("out");
  inputs->filter_ctx = sink;
  AVFilterInOut* in = inputs.release();
  AVFilterInOut* out = openOutputs.release();
  const int parsed = avfilter_graph_parse_ptr(graph.get(), description.c_str(), &in, &out, nullptr);
  avfilter_inout_free(&in);
  avfilter_inout_free(&out);
  Check(parsed, "filter");
  Check(avfilter_graph_config(graph.get(), nullptr), "filter graph");
  for (std::size_t i = 0; i < frames.size(); ++i) {
    frames[i]->pts = 0;
    Check(av_buffersrc_write_frame(sources[i], frames[i]), "frame in");
    Check(av_buffersrc_close(sources[i], 1, AV_BUFFERSRC_FLAG_PUSH), "end of frames");
  }
  TFrame result(av_frame_alloc());
  if (!result) throw std::bad_alloc();
  Check(av_buffersink_get_frame(sink, result.get()), "frame out");
  return result;
}

}  // namespace

TPhotoPalette MakePhotoPalette(const TPixelBlock& block) {
  TFrame frame = FrameOf(block);
  const TFrame out = RunGraph("[in0] palettegen=max_colors=256:reserve_transparent=1:stats_mode=full [out]",
                              {frame.get()});
  TPhotoPalette palette;
  palette.Count = 256;
  palette.Transparent = -1;
  for (int i = 0; i < 256; ++i) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(out->data[0] + std::ptrdiff_t(i / 16) * out->linesize[0]);
    const std::uint32_t c = row[i % 16];
    palette.Colours[std::size_t(i)] = c & 0xFFFFFFu;
    if ((c & kOpaque) == 0 && palette.Transparent < 0) palette.Transparent = i;
  }
  if (palette.Transparent < 0) palette.Transparent = 255;
  return palette;
}

void DitherToPalette(const TPixelBlock& block, const TPhotoPalette& palette, std::uint8_t* indices) {
  TFrame frame = FrameOf(block);
  TFrame colours = FrameOf(palette);
  const TFrame out = RunGraph("[in0][in1] paletteuse=dither=sierra2_4a:diff_mode=none [out]",
                              {frame.get(), colours.get()});
  for (int y = 0; y < block.Height; ++y)
    std::memcpy(indices + std::ptrdiff_t(y) * block.Width, out->data[0] + std::ptrdiff_t(y) * out->linesize[0],
                std::size_t(block.Width));
}
