#include "picture/ColourProfile.h"

#include <lcms2.h>

#include <array>
#include <memory>
#include <vector>

namespace quendle {

namespace {

// Little CMS state for one conversion: a context of its own (pictures are
// decoded on several threads), which keeps the library's last complaint.
struct TCms {
  TCms() : Context(cmsCreateContext(nullptr, this)) {
    if (Context) cmsSetLogErrorHandlerTHR(Context, &TCms::Log);
  }
  ~TCms() {
    if (Transform) cmsDeleteTransform(Transform);
    if (Source) cmsCloseProfile(Source);
    if (Srgb) cmsCloseProfile(Srgb);
    if (Context) cmsDeleteContext(Context);
  }
  TCms(const TCms&) = delete;
  TCms& operator=(const TCms&) = delete;

  static void Log(cmsContext context, cmsUInt32Number, const char* text) {
    static_cast<TCms*>(cmsGetContextUserData(context))->Complaint = text ? text : "";
  }
  std::string Why(const std::string& what) const {
    return Complaint.empty() ? what : what + " (" + Complaint + ")";
  }

  cmsContext Context = nullptr;
  cmsHPROFILE Source = nullptr, Srgb = nullptr;
  cmsHTRANSFORM Transform = nullptr;
  std::string Complaint;
};

// A four-character signature of the profile's header, read from its bytes: a
// profile may hold any value there, and Little CMS hands it on as an
// enumeration that cannot hold every value.
std::uint32_t HeaderSignature(TBytes profile, std::size_t at) {
  if (profile.size() < at + 4) return 0;
  return std::uint32_t(profile[at]) << 24 | std::uint32_t(profile[at + 1]) << 16 |
         std::uint32_t(profile[at + 2]) << 8 | std::uint32_t(profile[at + 3]);
}

constexpr std::size_t kDeviceClassAt = 12;
constexpr std::size_t kColourSpaceAt = 16;

bool IsUsableClass(std::uint32_t c) {
  return c == cmsSigInputClass || c == cmsSigDisplayClass || c == cmsSigOutputClass ||
         c == cmsSigColorSpaceClass;
}

// Whether the transform keeps a grid of colours spread over the cube: then
// the profile is sRGB's (or as good as), and the picture is left as stored.
bool KeepsColours(cmsHTRANSFORM transform) {
  std::vector<std::uint32_t> grid;
  for (int r = 0; r < 256; r += 17)
    for (int g = 0; g < 256; g += 17)
      for (int b = 0; b < 256; b += 17) grid.push_back(RGBColor(std::uint8_t(r), std::uint8_t(g), std::uint8_t(b)));
  std::vector<std::uint32_t> out(grid);
  cmsDoTransform(transform, grid.data(), out.data(), cmsUInt32Number(grid.size()));
  return out == grid;
}

// A grey profile: each pixel's grey (R = G = B in a grey picture; the green
// channel otherwise) through it, one row at a time.
void ConvertGrey(cmsHTRANSFORM transform, TDecodedImage& image) {
  std::vector<std::uint8_t> grey(std::size_t(image.Width));
  for (int y = 0; y < image.Height; ++y) {
    std::uint32_t* row = image.Pixels.data() + std::size_t(y) * std::size_t(image.Width);
    for (int x = 0; x < image.Width; ++x) grey[std::size_t(x)] = GreenOf(row[x]);
    cmsDoTransform(transform, grey.data(), row, cmsUInt32Number(image.Width));
  }
}

}  // namespace

std::optional<std::string> ConvertToSrgb(TDecodedImage& image, TBytes profile) {
  if (profile.size() > kMaxProfileBytes)
    return "it is larger than the limit of " + std::to_string(kMaxProfileBytes) + " bytes";
  TCms cms;
  if (!cms.Context) throw std::bad_alloc();
  cms.Source = cmsOpenProfileFromMemTHR(cms.Context, profile.data(), cmsUInt32Number(profile.size()));
  if (!cms.Source) return cms.Why("it is not a valid ICC profile");
  if (!IsUsableClass(HeaderSignature(profile, kDeviceClassAt)))
    return std::string("it is no colour space of a picture");
  const std::uint32_t space = HeaderSignature(profile, kColourSpaceAt);
  if (space != cmsSigRgbData && space != cmsSigGrayData)
    return std::string("it is for another colour space than RGB or grey");
  cms.Srgb = cmsCreate_sRGBProfileTHR(cms.Context);
  if (!cms.Srgb) throw std::bad_alloc();
  const bool grey = space == cmsSigGrayData;
  cms.Transform = cmsCreateTransformTHR(cms.Context, cms.Source, grey ? TYPE_GRAY_8 : TYPE_BGRA_8, cms.Srgb,
                                        TYPE_BGRA_8, INTENT_PERCEPTUAL, 0);
  if (!cms.Transform) return cms.Why("it is broken");
  if (grey) {
    ConvertGrey(cms.Transform, image);
  } else if (!KeepsColours(cms.Transform)) {
    // In place: the formats are the same, and the unused fourth byte stays.
    cmsDoTransform(cms.Transform, image.Pixels.data(), image.Pixels.data(), cmsUInt32Number(image.Pixels.size()));
  }
  return std::nullopt;
}

}  // namespace quendle
