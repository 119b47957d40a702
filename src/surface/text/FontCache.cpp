#include "surface/text/FontCache.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_DRIVER_H
#include FT_MODULE_H
#include FT_SYSTEM_H

#include <cstdlib>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "surface/text/FontFiles.h"

namespace quendle {

namespace {

struct TOpenFace {
  TFontFileRef File;
  FT_Face Face = nullptr;
};

// FreeType's memory callbacks: plain malloc, as FT_Init_FreeType would use.
void* Allocate(FT_Memory, long size) { return std::malloc(std::size_t(size)); }
void Free(FT_Memory, void* block) { std::free(block); }
void* Reallocate(FT_Memory, long, long newSize, void* block) {
  return std::realloc(block, std::size_t(newSize));
}
FT_MemoryRec_ gMallocMemory{nullptr, Allocate, Free, Reallocate};

// Pins the hinting engines, which FREETYPE_PROPERTIES could otherwise choose:
// the classic TrueType interpreter (a 1-bit screen font's hinting) and Adobe's
// engine for the PostScript-flavoured formats. Drivers that are not built in
// simply refuse the property.
void PinHinting(FT_Library library) {
  FT_UInt interpreter = TT_INTERPRETER_VERSION_35;
  FT_Property_Set(library, "truetype", "interpreter-version", &interpreter);
  FT_UInt engine = FT_HINTING_ADOBE;
  for (const char* driver : {"cff", "type1", "t1cid"})
    FT_Property_Set(library, driver, "hinting-engine", &engine);
}

class TFontCache {
 public:
  TFontCache() {
    // FT_Init_FreeType would apply FREETYPE_PROPERTIES from the environment;
    // building the library from its parts does not.
    if (FT_New_Library(&gMallocMemory, &FLibrary) == 0) {
      FT_Add_Default_Modules(FLibrary);
      PinHinting(FLibrary);
    }
    FConfig = FcInitLoadConfigAndFonts();
  }

  ~TFontCache() {
    FSized.clear();
    for (TOpenFace& open : FFaces) FT_Done_Face(open.Face);
    if (FLibrary) FT_Done_Library(FLibrary);
    if (FConfig) FcConfigDestroy(FConfig);
  }

  TFontCache(const TFontCache&) = delete;
  TFontCache& operator=(const TFontCache&) = delete;

  TSizedFace* SizedFace(const TFont& font) {
    const int face = FaceFor(font.Name);
    if (face < 0) return nullptr;
    auto found = FSized.find({face, font.Height});
    if (found == FSized.end()) {
      auto sized = std::make_unique<TSizedFace>(FFaces[std::size_t(face)].Face, font.Height);
      found = FSized.emplace(std::pair{face, font.Height}, std::move(sized)).first;
    }
    return found->second->IsValid() ? found->second.get() : nullptr;
  }

  const std::string& FilePath(const TFont& font) {
    static const std::string kNone;
    const int face = FaceFor(font.Name);
    return face < 0 ? kNone : FFaces[std::size_t(face)].File.Path;
  }

 private:
  // Index into FFaces of the face for the name, -1 when none; looked up once.
  int FaceFor(const std::string& name) {
    auto found = FFaceByName.find(name);
    if (found == FFaceByName.end()) found = FFaceByName.emplace(name, OpenFirstUsable(name)).first;
    return found->second;
  }

  int OpenFirstUsable(const std::string& name) {
    if (!FLibrary) return -1;
    for (const TFontFileRef& file : FontFileCandidates(FConfig, name)) {
      const int open = OpenFace(file);
      if (open >= 0) return open;
    }
    return -1;
  }

  int OpenFace(const TFontFileRef& file) {
    for (std::size_t i = 0; i < FFaces.size(); ++i)
      if (FFaces[i].File == file) return int(i);
    FT_Face face = nullptr;
    if (FT_New_Face(FLibrary, file.Path.c_str(), file.Index, &face) != 0) return -1;
    if (!FT_IS_SCALABLE(face)) {
      FT_Done_Face(face);
      return -1;
    }
    FFaces.push_back({file, face});
    return int(FFaces.size() - 1);
  }

  FT_Library FLibrary = nullptr;
  FcConfig* FConfig = nullptr;
  std::vector<TOpenFace> FFaces;
  std::unordered_map<std::string, int> FFaceByName;
  std::map<std::pair<int, int>, std::unique_ptr<TSizedFace>> FSized;  // by face and height
};

std::unique_ptr<TFontCache>& CacheSlot() {
  static std::unique_ptr<TFontCache> cache;
  return cache;
}

TFontCache& Cache() {
  std::unique_ptr<TFontCache>& slot = CacheSlot();
  if (!slot) slot = std::make_unique<TFontCache>();
  return *slot;
}

}  // namespace

TSizedFace* SizedFaceFor(const TFont& font) { return Cache().SizedFace(font); }

const std::string& FontFileFor(const TFont& font) { return Cache().FilePath(font); }

void ReleaseFontCache() { CacheSlot().reset(); }

}  // namespace quendle
