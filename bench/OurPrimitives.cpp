// The primitives through our own surface: the calls the renderers make.
#include "ByteBound.h"
#include "Primitives.h"
#include "quendle/surface/raster/Canvas.h"
#include "quendle/surface/raster/Trace.h"

namespace bench {

namespace {

// Pen, brush and font are set once in the constructor, which leaves Run with little more than the
// drawing call itself. The scene is held by reference and must outlive this object.
class TOurPrimitive : public IPrimitive {
 public:
  TOurPrimitive(const TPrimCase& c, TPrimScene& scene) : FCase(c), FScene(scene) {
    TCanvas* dst = scene.Dst.Canvas();
    dst->Brush.Color = c.Op == TPrimOp::Fill ? kFillColor : clWhite;
    dst->Pen.Color = clWhite;
    if (c.Op == TPrimOp::Text) {
      dst->Brush.Color = clBlack;
      dst->Font.Color = clRed;
      // By the GDI convention a negative height asks for the character height, without the
      // internal leading that a positive one would include.
      dst->Font.Height = -15;
    }
  }

  void Run() override {
    const int w = FCase.Dst.W, h = FCase.Dst.H, sw = FCase.Src.W, sh = FCase.Src.H;
    TCanvas* dst = FScene.Dst.Canvas();
    HDC src = FScene.Src.Canvas()->Handle();
    switch (FCase.Op) {
      case TPrimOp::Fill: dst->FillRect(TRect{0, 0, w, h}); break;
      case TPrimOp::Copy: BitBlt(dst->Handle(), 0, 0, w, h, src, 0, 0, SRCCOPY); break;
      case TPrimOp::And: BitBlt(dst->Handle(), 0, 0, w, h, src, 0, 0, SRCAND); break;
      case TPrimOp::StretchUp:
      case TPrimOp::StretchDown:
        StretchBlt(dst->Handle(), 0, 0, w, h, src, 0, 0, sw, sh, SRCCOPY);
        break;
      case TPrimOp::StretchMirror:
        // Starting at the right edge with a negative width mirrors the image: with w = 100 the
        // columns run from x = 100 back towards 0.
        StretchBlt(dst->Handle(), w, 0, -w, h, src, 0, 0, sw, sh, SRCCOPY);
        break;
      case TPrimOp::Ellipse: dst->Ellipse(0, 0, w, h); break;
      case TPrimOp::Pie: {
        const TPoint p = PieGuidePoint(FCase.Dst);
        // The first radial passes through the middle of the right edge, the second through the
        // guide point.
        dst->Pie(0, 0, w, h, w, h / 2, p.X, p.Y);
        break;
      }
      case TPrimOp::Text: dst->TextOut(1, 1, kText); break;
    }
  }

 private:
  TPrimCase FCase;
  TPrimScene& FScene;
};

}  // namespace

std::unique_ptr<IPrimitive> MakeOurPrimitive(const TPrimCase& c, TPrimScene& scene) {
  return std::make_unique<TOurPrimitive>(c, scene);
}

std::uint64_t PrimitiveBytes(const TPrimCase& c) {
  TPrimScene scene(c);
  TOurPrimitive ours(c, scene);
  TByteCounter counter;
  // Hooked up after construction, so that just the one Run is counted.
  scene.Dst.Canvas()->SetTrace(&counter, "dst");
  ours.Run();
  // The counter is declared after the scene and so destroyed before it; the canvas must not keep a
  // pointer to it.
  scene.Dst.Canvas()->SetTrace(nullptr, "");
  return counter.Bytes;
}

}  // namespace bench
