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

// The sizes of the frames a graph takes, one per input.
struct TInputSize {
  int Width, Height;
  bool operator==(const TInputSize&) const = default;
};

}  // namespace

// A filter graph from buffer sources (the description's inputs "in0", "in1",
// ...) to one sink, for frames of the sizes it was built for. Each Run gives
// every input one frame, the next in time, and takes the frame that comes out.
class TPhotoPalettes::TGraph {
 public:
  TGraph(const std::string& description, const std::vector<TInputSize>& sizes) : FSizes(sizes) {
    FGraph.reset(avfilter_graph_alloc());
    if (!FGraph) throw std::bad_alloc();
    FGraph->nb_threads = 1;
    TInOut outputs;
    for (std::size_t i = 0; i < sizes.size(); ++i) outputs = AddSource(i, std::move(outputs));
    Check(avfilter_graph_create_filter(&FSink, avfilter_get_by_name("buffersink"), "out", nullptr, nullptr,
                                       FGraph.get()),
          "sink");
    Connect(description, std::move(outputs));
    for (const TInputSize& size : sizes) FFrames.push_back(NewFrame(size.Width, size.Height));
    FResult.reset(av_frame_alloc());
    if (!FResult) throw std::bad_alloc();
  }

  // Whether the graph takes frames of these sizes; one that failed a run
  // takes none (frames may be left inside it).
  bool Takes(const std::vector<TInputSize>& sizes) const { return !FFailed && sizes == FSizes; }

  // The frame for input i, to be filled before Run (a buffer of its own
  // again when the graph still holds the last one).
  AVFrame* Input(std::size_t i) {
    Check(av_frame_make_writable(FFrames[i].get()), "frame");
    return FFrames[i].get();
  }

  // The frame out, valid until the next Run.
  const AVFrame* Run() {
    FFailed = true;  // until the frame is out
    for (std::size_t i = 0; i < FSources.size(); ++i) {
      FFrames[i]->pts = FNextPts;
      Check(av_buffersrc_write_frame(FSources[i], FFrames[i].get()), "frame in");
    }
    ++FNextPts;
    av_frame_unref(FResult.get());
    Check(av_buffersink_get_frame(FSink, FResult.get()), "frame out");
    FFailed = false;
    return FResult.get();
  }

 private:
  using TInOut = std::unique_ptr<AVFilterInOut, TInOutFree>;

  // Source i, named "in<i>", put before the open outputs so far.
  TInOut AddSource(std::size_t i, TInOut outputs) {
    const std::string name = "in" + std::to_string(i);
    const std::string args = "video_size=" + std::to_string(FSizes[i].Width) + "x" +
                             std::to_string(FSizes[i].Height) + ":pix_fmt=" + std::to_string(int(kFormat)) +
                             ":time_base=1/100:pixel_aspect=1/1";
    AVFilterContext* source = nullptr;
    Check(avfilter_graph_create_filter(&source, avfilter_get_by_name("buffer"), name.c_str(), args.c_str(),
                                       nullptr, FGraph.get()),
          "source");
    FSources.push_back(source);
    TInOut out(avfilter_inout_alloc());
    if (!out) throw std::bad_alloc();
    out->name = av_strdup(name.c_str());
    out->filter_ctx = source;
    out->next = outputs.release();
    return out;
  }

  // The description between the sources and the sink, the graph then checked.
  void Connect(const std::string& description, TInOut outputs) {
    TInOut inputs(avfilter_inout_alloc());
    if (!inputs) throw std::bad_alloc();
    inputs->name = av_strdup("out");
    inputs->filter_ctx = FSink;
    AVFilterInOut* in = inputs.release();
    AVFilterInOut* out = outputs.release();
    const int parsed = avfilter_graph_parse_ptr(FGraph.get(), description.c_str(), &in, &out, nullptr);
    avfilter_inout_free(&in);
    avfilter_inout_free(&out);
    Check(parsed, "filter");
    Check(avfilter_graph_config(FGraph.get(), nullptr), "filter graph");
  }

  std::unique_ptr<AVFilterGraph, TGraphFree> FGraph;
  std::vector<AVFilterContext*> FSources;
  AVFilterContext* FSink = nullptr;
  std::vector<TInputSize> FSizes;
  std::vector<TFrame> FFrames;
  TFrame FResult;
  std::int64_t FNextPts = 0;
  bool FFailed = false;
};

namespace {

void Fill(AVFrame* frame, const TPixelBlock& block) {
  for (int y = 0; y < block.Height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(frame->data[0] + std::ptrdiff_t(y) * frame->linesize[0]);
    const std::uint32_t* in = block.Pixels + std::ptrdiff_t(y) * block.Stride;
    for (int x = 0; x < block.Width; ++x) row[x] = in[x] | kOpaque;
  }
}

// The palette as paletteuse takes it: 16 x 16 entries, the free one clear.
void Fill(AVFrame* frame, const TPhotoPalette& palette) {
  for (int i = 0; i < 256; ++i) {
    auto* row = reinterpret_cast<std::uint32_t*>(frame->data[0] + std::ptrdiff_t(i / 16) * frame->linesize[0]);
    const bool used = i < palette.Count && i != palette.Transparent;
    row[i % 16] = used ? palette.Colours[std::size_t(i)] | kOpaque : 0;
  }
}

// The graph kept in graph, built again when the sizes change.
template <class TGraphType>
TGraphType& GraphFor(std::unique_ptr<TGraphType>& graph, const char* description,
                     const std::vector<TInputSize>& sizes) {
  if (!graph || !graph->Takes(sizes)) {
    graph.reset();  // a failed build leaves none
    graph = std::make_unique<TGraphType>(description, sizes);
  }
  return *graph;
}

}  // namespace

TPhotoPalettes::TPhotoPalettes() = default;
TPhotoPalettes::~TPhotoPalettes() = default;

TPhotoPalette TPhotoPalettes::Make(const TPixelBlock& block) {
  TGraph& graph = GraphFor(FMaker, "[in0] palettegen=max_colors=256:reserve_transparent=1:stats_mode=single [out]",
                           {{block.Width, block.Height}});
  Fill(graph.Input(0), block);
  const AVFrame* out = graph.Run();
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

void TPhotoPalettes::Dither(const TPixelBlock& block, const TPhotoPalette& palette, std::uint8_t* indices) {
  TGraph& graph = GraphFor(FDitherer, "[in0][in1] paletteuse=dither=sierra2_4a:diff_mode=none:new=1 [out]",
                           {{block.Width, block.Height}, {16, 16}});
  Fill(graph.Input(0), block);
  Fill(graph.Input(1), palette);
  const AVFrame* out = graph.Run();
  for (int y = 0; y < block.Height; ++y)
    std::memcpy(indices + std::ptrdiff_t(y) * block.Width, out->data[0] + std::ptrdiff_t(y) * out->linesize[0],
                std::size_t(block.Width));
}
