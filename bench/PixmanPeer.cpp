// The primitives through pixman, on x8r8g8b8 images over plain buffers. pixman
// has no bitwise AND: MULTIPLY stands in, which gives the same pixels wherever
// the destination is a black-and-white mask (as in every masked effect). Its
// figures are polygon fans rasterised into a 1-bit mask, as a client without
// an ellipse primitive would draw them; its text composites our own glyphs.
#include <pixman.h>

#include <cmath>

#include "Primitives.h"
#include "quendle/surface/text/Font.h"
#include "surface/text/FontCache.h"
#include "surface/text/Utf8.h"

namespace bench {

namespace {

// Triangles in a full turn; Fan takes a proportional share for a smaller arc, so a quarter turn
// gets 64.
constexpr int kFanSegments = 256;

// The image borrows the bitmap's pixels, so the bitmap must outlive it. The stride here is in
// bytes, while pixman_fill and pixman_blt in Run count 32-bit words.
pixman_image_t* WrapBits(TBitmap& b) {
  return pixman_image_create_bits(PIXMAN_x8r8g8b8, b.Width(), b.Height(), b.Data(),
                                  b.Width() * 4);
}

pixman_point_fixed_t FixedPoint(double x, double y) {
  return pixman_point_fixed_t{pixman_double_to_fixed(x), pixman_double_to_fixed(y)};
}

// Triangles from the centre of the ellipse inscribed in s over the parametric
// angles [from, to] (radians, counter-clockwise on screen).
std::vector<pixman_triangle_t> Fan(TSize s, double from, double to) {
  const double cx = s.W / 2.0, cy = s.H / 2.0, a = s.W / 2.0, b = s.H / 2.0;
  // Rounded up, and at least one, so that a tiny or zero arc still yields a triangle.
  const int n = std::max(1, int(std::ceil(kFanSegments * (to - from) / (2 * M_PI))));
  std::vector<pixman_triangle_t> fan;
  for (int i = 0; i < n; ++i) {
    // One triangle's end angle is computed just as the next one's start, so neighbours share an
    // edge with no gap between them.
    const double t0 = from + (to - from) * i / n, t1 = from + (to - from) * (i + 1) / n;
    fan.push_back(pixman_triangle_t{FixedPoint(cx, cy),
                                    FixedPoint(cx + a * std::cos(t0), cy - b * std::sin(t0)),
                                    FixedPoint(cx + a * std::cos(t1), cy - b * std::sin(t1))});
  }
  return fan;
}

// The constructor prepares transforms, fans and glyphs once, so that Run does nothing but draw and
// can be repeated on the same state.
class TPixmanPrimitive : public IPrimitive {
 public:
  TPixmanPrimitive(const TPrimCase& c, TPrimScene& scene) : FCase(c), FScene(scene) {
    FSrc = WrapBits(scene.Src);
    FDst = WrapBits(scene.Dst);
    const pixman_color_t white{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
    const pixman_color_t red{0xFFFF, 0, 0, 0xFFFF};
    FSolid = pixman_image_create_solid_fill(c.Op == TPrimOp::Text ? &red : &white);
    switch (c.Op) {
      case TPrimOp::StretchUp:
      case TPrimOp::StretchDown: SetScale(); break;
      case TPrimOp::StretchMirror: SetMirror(); break;
      case TPrimOp::Ellipse: FFan = Fan(c.Dst, 0, 2 * M_PI); break;
      case TPrimOp::Pie: FFan = Fan(c.Dst, 0, PieParameter()); break;
      case TPrimOp::Text: PrepareGlyphs(); break;
      default: break;
    }
  }

  ~TPixmanPrimitive() override {
    // The cache exists for the text case alone. Releasing the wrapped images leaves the scene's
    // pixels alone, as the bitmaps own them.
    if (FCache) pixman_glyph_cache_destroy(FCache);
    pixman_image_unref(FSolid);
    pixman_image_unref(FDst);
    pixman_image_unref(FSrc);
  }

  void Run() override {
    const int w = FCase.Dst.W, h = FCase.Dst.H;
    switch (FCase.Op) {
      case TPrimOp::Fill:
        pixman_fill(FScene.Dst.Data(), w, 32, 0, 0, w, h, kFillColor);
        break;
      case TPrimOp::Copy:
        pixman_blt(FScene.Src.Data(), FScene.Dst.Data(), FCase.Src.W, w, 32, 32, 0, 0, 0, 0, w, h);
        break;
      case TPrimOp::And:
        // Both images lack alpha and count as opaque, so the blend reduces to source times
        // destination: white (255) keeps the source value, black (0) gives 0.
        pixman_image_composite32(PIXMAN_OP_MULTIPLY, FSrc, nullptr, FDst, 0, 0, 0, 0, 0, 0, w, h);
        break;
      case TPrimOp::StretchUp:
      case TPrimOp::StretchDown:
      case TPrimOp::StretchMirror:
        // The scaling or mirroring comes from the transform set on FSrc at construction.
        pixman_image_composite32(PIXMAN_OP_SRC, FSrc, nullptr, FDst, 0, 0, 0, 0, 0, 0, w, h);
        break;
      case TPrimOp::Ellipse:
      case TPrimOp::Pie:
        pixman_composite_triangles(PIXMAN_OP_OVER, FSolid, FDst, PIXMAN_a1, 0, 0, 0, 0,
                                   int(FFan.size()), FFan.data());
        break;
      case TPrimOp::Text:
        // Clears the text cell first, so that each run draws its glyphs on black and not over the
        // previous run's.
        pixman_fill(FScene.Dst.Data(), w, 32, FCell.Left, FCell.Top, int(FCell.Width()),
                    int(FCell.Height()), clBlack);
        pixman_composite_glyphs_no_mask(PIXMAN_OP_OVER, FSolid, FDst, 0, 0, 0, 0, FCache,
                                        int(FGlyphs.size()), FGlyphs.data());
        break;
    }
  }

 private:
  // A pixman transform maps destination to source, hence source over destination: 100 pixels
  // stretched to 200 give a factor of 0.5.
  void SetScale() {
    pixman_transform_t t;
    pixman_transform_init_scale(&t, pixman_double_to_fixed(double(FCase.Src.W) / FCase.Dst.W),
                                pixman_double_to_fixed(double(FCase.Src.H) / FCase.Dst.H));
    pixman_image_set_transform(FSrc, &t);
    pixman_image_set_filter(FSrc, PIXMAN_FILTER_NEAREST, nullptr, 0);
  }

  void SetMirror() {
    pixman_transform_t t;
    pixman_transform_init_identity(&t);
    // Maps x to W - x. With a width of 10, the first pixel's centre 0.5 lands on 9.5, which is
    // source pixel 9.
    t.matrix[0][0] = -pixman_fixed_1;
    t.matrix[0][2] = pixman_int_to_fixed(FCase.Src.W);
    pixman_image_set_transform(FSrc, &t);
    pixman_image_set_filter(FSrc, PIXMAN_FILTER_NEAREST, nullptr, 0);
  }

  // The parametric angle of the ellipse point on the radial through the guide point.
  double PieParameter() const {
    const TPoint p = PieGuidePoint(FCase.Dst);
    const double dx = p.X - FCase.Dst.W / 2.0, dy = FCase.Dst.H / 2.0 - p.Y;
    // Dividing by the axes turns the ellipse into a circle before the angle is taken. In a 200 x
    // 100 box, an offset of (50, 25) gives 0.25 and 0.25, so 45 degrees. Full axes serve as well
    // as halves, since only the ratio counts.
    double t = std::atan2(dy / FCase.Dst.H, dx / FCase.Dst.W);
    // atan2 gives negative angles below the centre; a full turn is added so that Fan sweeps
    // counter-clockwise from 0.
    return t < 0 ? t + 2 * M_PI : t;
  }

  // Our face's glyphs as a8 images in a pixman glyph cache, laid out once.
  void PrepareGlyphs() {
    TFont font;
    font.Height = -15;
    TSizedFace* face = SizedFaceFor(font);
    const TTextExtent cell = TextExtent(font, kText);
    FCell = RectFromExtent(1, 1, cell.Width, cell.Height);
    // Created before the face is checked, so that without a face Run still has a cache to pass,
    // with zero glyphs.
    FCache = pixman_glyph_cache_create();
    if (!face) return;
    // pixman accepts insertions only into a frozen cache, and evicts nothing while it is frozen.
    pixman_glyph_cache_freeze(FCache);
    int pen = 1;
    const int baseline = 1 + face->Ascent();
    ForEachCodePoint(kText, [&](char32_t cp) {
      const TGlyphImage& g = face->Glyph(cp, TFontStyle::Regular);
      // A glyph without pixels, such as a space, is not drawn but still advances the pen.
      if (g.Width > 0 && g.Rows > 0) {
        // The key is this object plus the code point, so a repeated character reuses its first
        // image.
        const void* cached = pixman_glyph_cache_lookup(FCache, this, (void*)(std::uintptr_t)cp);
        if (!cached) cached = InsertGlyph(cp, g);
        FGlyphs.push_back(pixman_glyph_t{pen, baseline, cached});
      }
      pen += g.Advance;
    });
    pixman_glyph_cache_thaw(FCache);
  }

  const void* InsertGlyph(char32_t cp, const TGlyphImage& g) {
    // pixman wants rows in whole 32-bit words, so the width is rounded up to a multiple of 4: 5
    // becomes 8.
    const int stride = (g.Width + 3) & ~3;
    std::vector<std::uint8_t> a8(std::size_t(stride) * std::size_t(g.Rows));
    for (int y = 0; y < g.Rows; ++y)
      for (int x = 0; x < g.Width; ++x)
        a8[std::size_t(y * stride + x)] = g.Ink[std::size_t(y * g.Width + x)] ? 0xFF : 0;
    pixman_image_t* image = pixman_image_create_bits(
        PIXMAN_a8, g.Width, g.Rows, reinterpret_cast<std::uint32_t*>(a8.data()), stride);
    // pixman subtracts the origin from the glyph's position, so -Left moves it right by Left and
    // Top lifts it above the baseline. The cache copies the image, which lets both it and the a8
    // buffer go on return.
    const void* cached =
        pixman_glyph_cache_insert(FCache, this, (void*)(std::uintptr_t)cp, -g.Left, g.Top, image);
    pixman_image_unref(image);
    return cached;
  }

  TPrimCase FCase;
  TPrimScene& FScene;
  pixman_image_t *FSrc = nullptr, *FDst = nullptr, *FSolid = nullptr;
  std::vector<pixman_triangle_t> FFan;
  pixman_glyph_cache_t* FCache = nullptr;
  std::vector<pixman_glyph_t> FGlyphs;
  TRect FCell;
};

}  // namespace

// The primitive keeps a reference to the scene, which must outlive it; the case is copied.
std::unique_ptr<IPrimitive> MakePixmanPrimitive(const TPrimCase& c, TPrimScene& scene) {
  return std::make_unique<TPixmanPrimitive>(c, scene);
}

}  // namespace bench
