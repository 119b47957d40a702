// JPEG through libjpeg-turbo's libjpeg API: baseline and progressive, grey,
// YCbCr, RGB, CMYK and YCCK. Arithmetic-coded files are refused: only they can
// claim a large picture in a few bytes.
#include <cstdio>
// (jpeglib.h needs FILE declared first)
#include <jerror.h>
#include <jpeglib.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <csetjmp>
#include <cstring>
#include <new>
#include <vector>

#include "picture/Decoders.h"

namespace quendle {

namespace {

constexpr const char* kFormat = "JPEG";
// More scans than this are refused: each may take a pass over the whole picture.
constexpr int kMaxScans = 500;

// libjpeg's error manager first (libjpeg hands it back to the callbacks), the
// way back out, and what went wrong.
struct TJpegJob {
  jpeg_error_mgr Errors;
  jpeg_progress_mgr Progress;
  std::jmp_buf Back;
  TPictureFault Fault;
  const char* Why;
  const TAbandonFlag* Abandon;
  bool Abandoned;
};

TJpegJob& JobOf(j_common_ptr cinfo) { return *reinterpret_cast<TJpegJob*>(cinfo->err); }

[[noreturn]] void Stop(j_common_ptr cinfo, TPictureFault fault, const char* why = "") {
  TJpegJob& job = JobOf(cinfo);
  job.Fault = fault;
  job.Why = why;
  std::longjmp(job.Back, 1);
}

const char* UnsupportedWhat(int code) {
  switch (code) {
    case JERR_BAD_PRECISION: return "samples of other than 8 bits";
    case JERR_SOF_UNSUPPORTED: return "lossless or hierarchical coding";
    case JERR_ARITH_NOTIMPL: return "arithmetic coding";
    default: return "its colour space";
  }
}

TPictureFault FaultOf(int code) {
  switch (code) {
    case JERR_INPUT_EMPTY:
    case JERR_INPUT_EOF:
    case JERR_NO_IMAGE: return TPictureFault::Truncated;
    case JERR_ARITH_NOTIMPL:
    case JERR_BAD_PRECISION:
    case JERR_CCIR601_NOTIMPL:
    case JERR_CONVERSION_NOTIMPL:
    case JERR_NOT_COMPILED:
    case JERR_SOF_UNSUPPORTED: return TPictureFault::Unsupported;
    case JERR_OUT_OF_MEMORY:
    case JERR_NO_BACKING_STORE: return TPictureFault::TooLarge;
    default: return TPictureFault::Corrupt;
  }
}

void OnError(j_common_ptr cinfo) {
  const int code = cinfo->err->msg_code;
  Stop(cinfo, FaultOf(code), FaultOf(code) == TPictureFault::Unsupported ? UnsupportedWhat(code) : "");
}

// Warnings that mean the picture would come out wrong stop the decoding; the
// others (an unknown marker, stray bytes between segments) are let pass as a
// viewer does.
void OnMessage(j_common_ptr cinfo, int level) {
  if (level >= 0) return;
  switch (cinfo->err->msg_code) {
    case JWRN_JPEG_EOF: Stop(cinfo, TPictureFault::Truncated);
    case JWRN_HIT_MARKER:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_MUST_RESYNC: Stop(cinfo, TPictureFault::Corrupt);
    default: break;
  }
}

// Called between rows of blocks and scanlines, in every scan.
void OnProgress(j_common_ptr cinfo) {
  TJpegJob& job = JobOf(cinfo);
  if (job.Abandon && job.Abandon->load(std::memory_order_relaxed)) {
    job.Abandoned = true;
    std::longjmp(job.Back, 1);
  }
  auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
  if (d->input_scan_number > kMaxScans) Stop(cinfo, TPictureFault::Corrupt, "too many scans");
}

[[noreturn]] void FailFromLibjpeg(const TJpegJob& job, const TPictureOptions& options) {
  if (job.Abandoned) throw EPictureAbandoned();
  switch (job.Fault) {
    case TPictureFault::Truncated: FailTruncated(kFormat);
    case TPictureFault::Unsupported: FailUnsupported(kFormat, job.Why);
    case TPictureFault::TooLarge:
      FailPicture(TPictureFault::TooLarge, "the picture needs more memory than the limit of " +
                                               std::to_string(options.MaxPixels) + " pixels allows");
    default: FailCorrupt(kFormat, job.Why);
  }
}

// Every block of every component costs at least one bit in a Huffman-coded
// file (its DC difference), so the blocks cannot outnumber the file's bits.
bool DataHoldsBlocks(const jpeg_decompress_struct& cinfo, std::size_t fileBytes) {
  std::int64_t blocks = 0;
  for (int c = 0; c < cinfo.num_components; ++c)
    blocks += std::int64_t(cinfo.comp_info[c].width_in_blocks) * cinfo.comp_info[c].height_in_blocks;
  return blocks <= std::int64_t(fileBytes) * 8;
}

int OrientationOf(const jpeg_decompress_struct& cinfo) {
  for (jpeg_saved_marker_ptr m = cinfo.marker_list; m; m = m->next)
    if (m->marker == JPEG_APP0 + 1 && m->data_length >= 6 && std::memcmp(m->data, "Exif\0\0", 6) == 0)
      return ExifOrientation(TBytes(m->data, m->data_length));
  return 1;
}

// The ICC profile the APP2 markers hold, put together by libjpeg (which
// checks their numbering); none when they are missing or do not fit.
std::vector<std::uint8_t> ProfileOf(j_decompress_ptr cinfo) {
  JOCTET* data = nullptr;
  unsigned int length = 0;
  if (!jpeg_read_icc_profile(cinfo, &data, &length) || !data) return {};
  std::vector<std::uint8_t> profile(data, data + length);
  std::free(data);
  return profile;
}

bool IsCmyk(J_COLOR_SPACE space) { return space == JCS_CMYK || space == JCS_YCCK; }

// One decoded scanline into a row of pixels. Adobe's CMYK files (the ones
// libjpeg's marker says) store the inks inverted: 255 is no ink.
void ConvertRow(const std::uint8_t* in, std::uint32_t* out, int w, bool cmyk, bool inverted) {
  for (int x = 0; x < w; ++x) {
    if (!cmyk) {
      out[x] = RGBColor(in[0], in[1], in[2]);
      in += 3;
      continue;
    }
    unsigned c = in[0], m = in[1], y = in[2], k = in[3];
    if (!inverted) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
    out[x] = RGBColor(WeighByAlpha(c, k), WeighByAlpha(m, k), WeighByAlpha(y, k));
    in += 4;
  }
}

// The steps that call into libjpeg; its errors come back to the setjmp here
// through longjmp, past no object that needs destroying.
bool RunLibjpeg(jpeg_decompress_struct& cinfo, TJpegJob& job, TBytes file, const TPictureOptions& options,
                TDecodedPicture& out, std::vector<std::uint8_t>& row) {
  if (setjmp(job.Back)) return false;
  jpeg_create_decompress(&cinfo);
  cinfo.mem->max_memory_to_use = long(std::min<std::int64_t>(options.MaxPixels * 4, LONG_MAX));
  cinfo.progress = &job.Progress;
  jpeg_save_markers(&cinfo, JPEG_APP0 + 1, 0xFFFF);
  jpeg_save_markers(&cinfo, JPEG_APP0 + 2, 0xFFFF);
  jpeg_mem_src(&cinfo, file.data(), static_cast<unsigned long>(file.size()));
  jpeg_read_header(&cinfo, TRUE);
  if (cinfo.arith_code) FailUnsupported(kFormat, "arithmetic coding");
  CheckClaimedSize(cinfo.image_width, cinfo.image_height, options);
  CheckDataHolds(kFormat, cinfo.image_width, cinfo.image_height, DataHoldsBlocks(cinfo, file.size()));
  const bool cmyk = IsCmyk(cinfo.jpeg_color_space);
  cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
  jpeg_start_decompress(&cinfo);
  const int w = int(cinfo.output_width), h = int(cinfo.output_height);
  out.Orientation = OrientationOf(cinfo);
  out.Profile = ProfileOf(&cinfo);
  out.Image = ZeroImage(w, h);
  row.resize(std::size_t(w) * std::size_t(cinfo.output_components));
  while (int(cinfo.output_scanline) < h) {
    JSAMPROW rows[1] = {row.data()};
    const int y = int(cinfo.output_scanline);
    if (jpeg_read_scanlines(&cinfo, rows, 1) != 1) Stop(reinterpret_cast<j_common_ptr>(&cinfo), TPictureFault::Truncated);
    ConvertRow(row.data(), out.Image.Pixels.data() + std::size_t(y) * std::size_t(w), w, cmyk,
               cinfo.saw_Adobe_marker);
  }
  jpeg_finish_decompress(&cinfo);
  return true;
}

// Destroys the decompressor however the decoding ends.
struct TJpegDecompressor {
  jpeg_decompress_struct Info{};
  ~TJpegDecompressor() { jpeg_destroy_decompress(&Info); }
};

}  // namespace

TDecodedPicture DecodeJpeg(TBytes file, const TPictureOptions& options) {
  TJpegJob job{};
  TJpegDecompressor decompressor;
  decompressor.Info.err = jpeg_std_error(&job.Errors);
  job.Errors.error_exit = OnError;
  job.Errors.emit_message = OnMessage;
  job.Progress.progress_monitor = OnProgress;
  job.Abandon = options.Abandon;
  TDecodedPicture picture;
  std::vector<std::uint8_t> row;
  if (!RunLibjpeg(decompressor.Info, job, file, options, picture, row)) FailFromLibjpeg(job, options);
  return picture;
}

}  // namespace quendle
