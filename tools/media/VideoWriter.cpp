// Video files through FFmpeg's libraries: H.264 in MP4 (index at the front)
// and Matroska, VP9 in WebM, with a sound track if one is given (AAC, Opus in
// WebM). Each frame given is one frame of the video at the writer's frame
// rate. Frames are converted and encoded on a worker thread (and the
// encoders' own threads) while the caller draws the next ones; the worker
// encodes the sound of each frame after its picture. A run of identical
// frames is converted once, and at a variable rate stored once.
#include <memory>
#include <string>

#include "media/FrameQueue.h"
#include "media/FrameWriter.h"
#include "media/OutputFile.h"
#include "media/SoundStream.h"
#include "media/VideoEncoder.h"
#include "media/VideoFile.h"

namespace {

// Enough for drawing and encoding to overlap; more would only hold memory.
constexpr int kFramesInFlight = 3;

const char* MuxerName(TOutputKind kind) {
  switch (kind) {
    case TOutputKind::Webm: return "webm";
    case TOutputKind::Mkv: return "matroska";
    default: return "mp4";
  }
}

TVideoCodec CodecOf(TOutputKind kind) {
  return kind == TOutputKind::Webm ? TVideoCodec::Vp9 : TVideoCodec::H264;
}

TAudioCodec AudioCodecOf(TOutputKind kind) {
  return kind == TOutputKind::Webm ? TAudioCodec::Opus : TAudioCodec::Aac;
}

class TVideoWriter : public IFrameWriter {
 public:
  TVideoWriter(const std::string& path, TOutputKind kind, int fps, int crf,
               const std::optional<TSoundTrackOptions>& sound, bool variableRate)
      : FFile(path), FCodec(CodecOf(kind)), FFps(fps), FCrf(crf), FVariableRate(variableRate) {
    Guarded([&] { FVideo = std::make_unique<TVideoFile>(FFile.Fd(), MuxerName(kind), FFile.Seekable()); });
    // The sound file's own errors say which file could not be read.
    if (sound)
      FSound = std::make_unique<TSoundStream>(*sound, AudioCodecOf(kind), fps,
                                              FVideo->WantsGlobalHeader());
  }

  void Add(const TBitmap& frame) override { AddRepeated(frame, 1); }

  void AddRepeated(const TBitmap& frame, std::int64_t count) override {
    if (count <= 0) return;
    CheckFrameSize(FWidth, FHeight, frame);
    if (!FQueue) Start();
    Guarded([&] { FQueue->Push(frame, count); });
    FFrames += FVariableRate ? 1 : count;
    FShownFrames += count;
  }

  std::int64_t Frames() const override { return FFrames; }

  void Finish() override {
    if (!FQueue) FFile.Fail("no frame to write");
    Guarded([&] {
      FQueue->Close();
      if (FSound) {
        FSound->EncodeUntilFrame(FShownFrames, true, FSoundSink);
        FSound->Flush(FSoundSink);
      }
      FFrames += FEncoder->Flush(FSink);
      FVideo->End();
    });
    FFile.Commit();
  }

 private:
  void Start() {
    if (FWidth % 2 != 0 || FHeight % 2 != 0)
      FFile.Fail("a video frame needs even sides, and this one is " + std::to_string(FWidth) +
                 " x " + std::to_string(FHeight) +
                 " (choose an even size, or write .webp, .gif or a directory)");
    Guarded([&] {
      TVideoSettings settings;
      settings.Codec = FCodec;
      settings.Width = FWidth;
      settings.Height = FHeight;
      settings.Fps = FFps;
      settings.Crf = FCrf;
      settings.GlobalHeader = FVideo->WantsGlobalHeader();
      settings.VariableRate = FVariableRate;
      FEncoder = std::make_unique<TVideoEncoder>(settings);
      const int stream = FVideo->AddStream(FEncoder->Context());
      if (FSound) {
        const int soundStream = FVideo->AddStream(FSound->Context());
        FSoundSink = [this, soundStream](AVPacket* packet) {
          FVideo->Write(soundStream, packet, FSound->Context()->time_base);
        };
      }
      FVideo->Begin();
      FSink = [this, stream](AVPacket* packet) {
        FVideo->Write(stream, packet, FEncoder->Context()->time_base);
      };
      FQueue = std::make_unique<TFrameQueue>(
          FWidth, FHeight, kFramesInFlight,
          [this](const std::uint32_t* pixels, std::int64_t index, std::int64_t count) {
            FEncoder->Encode(pixels, index, count, FSink);
            if (FSound) FSound->EncodeUntilFrame(index + count, false, FSoundSink);
          });
    });
  }

  // Library failures as "cannot write PATH: ...".
  template <class F>
  void Guarded(F&& f) {
    try {
      f();
    } catch (const std::bad_alloc&) {
      throw;  // told as such by the caller
    } catch (const std::exception& e) {
      FFile.Fail(e.what());
    }
  }

  // Destroyed in reverse: the worker stops before the encoder and the file go,
  // and the file is closed before its temporary name is removed.
  TOutputFile FFile;
  TVideoCodec FCodec;
  int FFps, FCrf;
  bool FVariableRate;
  std::unique_ptr<TVideoFile> FVideo;
  std::unique_ptr<TVideoEncoder> FEncoder;
  TVideoEncoder::TPacketSink FSink;
  std::unique_ptr<TSoundStream> FSound;
  TAudioEncoder::TPacketSink FSoundSink;
  std::unique_ptr<TFrameQueue> FQueue;
  int FWidth = 0, FHeight = 0;
  std::int64_t FFrames = 0;       // stored in the file
  std::int64_t FShownFrames = 0;  // at the frame rate: the video's length
};

}  // namespace

std::optional<std::string> CheckCrf(TOutputKind kind, int crf) {
  if (crf < 0) return std::nullopt;
  if (!IsVideo(kind)) return std::string("--crf is for video outputs (.mp4, .webm, .mkv)");
  const TCrfRange range = CrfRangeOf(CodecOf(kind));
  if (crf > range.Highest)
    return "--crf of " + std::string(kind == TOutputKind::Webm ? "VP9" : "H.264") + " is " +
           std::to_string(range.Lowest) + " to " + std::to_string(range.Highest);
  return std::nullopt;
}

std::unique_ptr<IFrameWriter> OpenVideoWriter(const std::string& path, TOutputKind kind, int fps,
                                              int crf,
                                              const std::optional<TSoundTrackOptions>& sound,
                                              bool variableRate) {
  return std::make_unique<TVideoWriter>(path, kind, fps, crf, sound, variableRate);
}
