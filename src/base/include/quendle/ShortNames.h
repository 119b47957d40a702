#pragma once
// Opt-in: brings the names of quendle's public interface (TQuendle, TBitmap,
// TForm, Exception, Application, clBlack, ...) into the global namespace, for
// code written against them unqualified. Include it once, before or after
// quendle's headers. A host with global names of its own that clash (its own
// Exception, Application or TObject) leaves it out and writes quendle::TQuendle.
namespace quendle {}

using namespace quendle;
