// Animated GIF through giflib, written frame by frame. Viewers stretch delays
// under 20 ms to 100 ms, so by default every second tick's frame is shown for
// 20 ms (the later frame of each pair; an unpaired last frame on its own),
// which plays in real time; with everyFrame each frame gets 10 ms. At a chosen
// frame rate, every frame is written, lasting from its start to the next
// frame's in whole hundredths of a second. Each frame stores what changed
// (GifFrames), laid over the frames before it.
#include <gif_lib.h>

#include <array>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "media/FrameWriter.h"
#include "media/GifFrames.h"
#include "media/OutputFile.h"

namespace {

class TGifWriter : public IFrameWriter {
 public:
  TGifWriter(const std::string& path, const TFrameWriterOptions& options)
      : FFile(path, StandardOutputOptions(options.StandardOutput)),
        FEveryFrame(options.EveryFrame || options.Fps > 0),
        FFps(options.Fps) {
    // giflib writes through Output into the safe output file, which also
    // keeps a failed write's reason.
    FBuffer.reserve(kBufferSize);
    int error = 0;
    FGif = EGifOpen(this, Output, &error);
    if (!FGif) Failed(error);
    // A colour table of each size a frame may need: 2, 4, ... 256 entries.
    for (std::size_t bits = 1; bits <= 8; ++bits) {
      FMaps[bits - 1] = GifMakeMapObject(1 << bits, nullptr);
      if (!FMaps[bits - 1]) throw std::bad_alloc();
    }
  }
  ~TGifWriter() override {
    if (FGif) EGifCloseFile(FGif, nullptr);
    for (ColorMapObject* map : FMaps)
      if (map) GifFreeMapObject(map);
  }

  void Add(const TBitmap& frame) override {
    CheckFrameSize(FWidth, FHeight, frame);
    if (FAdded == 0) Start();
    ++FAdded;
    if (FFps > 0) return WriteFrame(frame.Data(), int(StartCs(FAdded) - StartCs(FAdded - 1)));
    if (FEveryFrame) return WriteFrame(frame.Data(), 1);
    if (FAdded % 2 == 0) {
      FHasPending = false;
      return WriteFrame(frame.Data(), 2);
    }
    // Kept until the next frame shows whether this one closes the export.
    std::memcpy(FPending.data(), frame.Data(), FPending.size() * sizeof(std::uint32_t));
    FHasPending = true;
  }

  void Finish() override {
    if (FAdded == 0) FFile.Fail("no frame to write");
    if (FHasPending) WriteFrame(FPending.data(), 2);
    int error = 0;
    GifFileType* gif = FGif;
    FGif = nullptr;
    if (EGifCloseFile(gif, &error) != GIF_OK) Failed(error);
    Flush();
    if (FWriteErrno != 0) FFile.FailWithErrno(FWriteErrno);
    FFile.Commit();
  }

  std::int64_t Frames() const override { return FWritten; }

 private:
  void Start() {
    const std::size_t pixels = std::size_t(FWidth) * std::size_t(FHeight);
    FFrames = std::make_unique<TGifFrames>(FWidth, FHeight);
    if (!FEveryFrame) FPending.resize(pixels);
    EGifSetGifVersion(FGif, true);
    if (EGifPutScreenDesc(FGif, FWidth, FHeight, 8, 0, nullptr) != GIF_OK) Failed(FGif->Error);
    PutLoopForever();
  }

  // The NETSCAPE2.0 application block with loop count 0: play for ever.
  void PutLoopForever() {
    static const GifByteType kName[] = "NETSCAPE2.0";
    static const GifByteType kLoop[] = {1, 0, 0};
    if (EGifPutExtensionLeader(FGif, APPLICATION_EXT_FUNC_CODE) != GIF_OK ||
        EGifPutExtensionBlock(FGif, 11, kName) != GIF_OK ||
        EGifPutExtensionBlock(FGif, 3, kLoop) != GIF_OK ||
        EGifPutExtensionTrailer(FGif) != GIF_OK)
      Failed(FGif->Error);
  }

  void WriteFrame(const std::uint32_t* pixels, int delayCentiseconds) {
    ++FWritten;
    const TGifImage& image = FFrames->Next(pixels);
    ColorMapObject* map = MapFor(image.Colours.size() + (image.Transparent >= int(image.Colours.size()) ? 1 : 0));
    for (int i = 0; i < map->ColorCount; ++i) {
      const std::uint32_t c = std::size_t(i) < image.Colours.size() ? image.Colours[std::size_t(i)] : 0;
      map->Colors[i] = {GifByteType(c >> 16), GifByteType(c >> 8), GifByteType(c)};
    }
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSE_DO_NOT;
    control.DelayTime = delayCentiseconds;
    control.TransparentColor = image.Transparent >= 0 ? image.Transparent : NO_TRANSPARENT_COLOR;
    GifByteType extension[4];
    EGifGCBToExtension(&control, extension);
    if (EGifPutExtension(FGif, GRAPHICS_EXT_FUNC_CODE, 4, extension) != GIF_OK ||
        EGifPutImageDesc(FGif, image.Left, image.Top, image.Width, image.Height, false, map) != GIF_OK)
      Failed(FGif->Error);
    for (int y = 0; y < image.Height; ++y) {
      auto* row = const_cast<GifPixelType*>(image.Indices.data() + std::size_t(y) * std::size_t(image.Width));
      if (EGifPutLine(FGif, row, image.Width) != GIF_OK) Failed(FGif->Error);
    }
  }

  // The smallest colour table that holds entries colours.
  ColorMapObject* MapFor(std::size_t entries) const {
    std::size_t bits = 1;
    while ((std::size_t(1) << bits) < entries) ++bits;
    return FMaps[bits - 1];
  }

  // giflib's sink: collects its many small blocks into larger writes. A
  // failure is kept and makes giflib fail; nothing is thrown through it.
  static int Output(GifFileType* gif, const GifByteType* data, int size) {
    auto* self = static_cast<TGifWriter*>(gif->UserData);
    if (self->FWriteErrno != 0) return 0;
    if (self->FBuffer.size() + std::size_t(size) > kBufferSize) self->Flush();
    self->FBuffer.insert(self->FBuffer.end(), data, data + size);
    return self->FWriteErrno == 0 ? size : 0;
  }

  void Flush() {
    if (FWriteErrno == 0) FWriteErrno = WriteAll(FFile.Fd(), FBuffer.data(), FBuffer.size());
    FBuffer.clear();
  }

  std::int64_t StartCs(std::int64_t frame) const { return frame * 100 / FFps; }

  [[noreturn]] void Failed(int error) const {
    if (FWriteErrno != 0) FFile.FailWithErrno(FWriteErrno);
    if (error == E_GIF_ERR_NOT_ENOUGH_MEM) throw std::bad_alloc();
    FFile.Fail(std::string("GIF encoder: ") + GifErrorString(error));
  }

  static constexpr std::size_t kBufferSize = 64 * 1024;

  TOutputFile FFile;
  std::vector<GifByteType> FBuffer;
  int FWriteErrno = 0;
  bool FEveryFrame;
  std::int64_t FFps;
  GifFileType* FGif = nullptr;
  std::array<ColorMapObject*, 8> FMaps{};
  std::unique_ptr<TGifFrames> FFrames;
  std::vector<std::uint32_t> FPending;
  bool FHasPending = false;
  std::int64_t FAdded = 0;
  std::int64_t FWritten = 0;
  int FWidth = 0, FHeight = 0;
};

}  // namespace

std::unique_ptr<IFrameWriter> OpenGifWriter(const std::string& path,
                                            const TFrameWriterOptions& options) {
  return std::make_unique<TGifWriter>(path, options);
}
