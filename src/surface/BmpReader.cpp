// TEMPORARY placeholder: replaced by the real reader.
#include "surface/BmpReader.h"
#include "surface/Exceptions.h"
std::vector<std::uint8_t> ReadWholeFile(const std::string& f) { throw EFOpenError(FileOpenErrorMessage(f)); }
TDecodedImage DecodeBmp(std::span<const std::uint8_t>) { throw EInvalidGraphic(kInvalidBitmapMessage); }
