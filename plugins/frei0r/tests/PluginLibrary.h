#pragma once
// A plugin loaded as a host loads it (dlopen, the frei0r entry points by
// name), and instances of it that hand frames back as 0x00RRGGBB pixels.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Frei0rApi.h"

class TPluginLibrary {
 public:
  // name: the plugin's file name without ".so", from the build's plugin directory.
  explicit TPluginLibrary(const std::string& name)
      : FHandle(dlopen((std::string(QUENDLE_FREI0R_DIR) + "/" + name + ".so").c_str(),
                       RTLD_NOW | RTLD_LOCAL)) {
    if (!FHandle) {
      ADD_FAILURE() << "cannot load " << name << ": " << dlerror();
      return;
    }
    Bind(Init, "f0r_init");
    Bind(Deinit, "f0r_deinit");
    Bind(GetPluginInfo, "f0r_get_plugin_info");
    Bind(GetParamInfo, "f0r_get_param_info");
    Bind(Construct, "f0r_construct");
    Bind(Destruct, "f0r_destruct");
    Bind(SetParamValue, "f0r_set_param_value");
    Bind(GetParamValue, "f0r_get_param_value");
    Bind(Update2, "f0r_update2");
    if (Init) Init();
  }
  ~TPluginLibrary() {
    if (Deinit) Deinit();
    if (FHandle) dlclose(FHandle);
  }
  TPluginLibrary(const TPluginLibrary&) = delete;
  TPluginLibrary& operator=(const TPluginLibrary&) = delete;
  bool Loaded() const { return Update2 != nullptr; }

  f0r_plugin_info_t Info() const {
    f0r_plugin_info_t info{};
    GetPluginInfo(&info);
    return info;
  }

  int (*Init)() = nullptr;
  void (*Deinit)() = nullptr;
  void (*GetPluginInfo)(f0r_plugin_info_t*) = nullptr;
  void (*GetParamInfo)(f0r_param_info_t*, int) = nullptr;
  f0r_instance_t (*Construct)(unsigned, unsigned) = nullptr;
  void (*Destruct)(f0r_instance_t) = nullptr;
  void (*SetParamValue)(f0r_instance_t, f0r_param_t, int) = nullptr;
  void (*GetParamValue)(f0r_instance_t, f0r_param_t, int) = nullptr;
  void (*Update2)(f0r_instance_t, double, const std::uint32_t*, const std::uint32_t*,
                  const std::uint32_t*, std::uint32_t*) = nullptr;

 private:
  template <class F>
  void Bind(F& f, const char* symbol) {
    f = reinterpret_cast<F>(dlsym(FHandle, symbol));
    if (!f) ADD_FAILURE() << "no " << symbol;
  }
  void* FHandle;
};

// Host frames: RGBA8888 bytes, converted from and to 0x00RRGGBB pixels.
inline std::vector<std::uint32_t> RgbaFrame(const std::vector<std::uint32_t>& pixels,
                                            std::uint8_t alpha = 0xFF) {
  std::vector<std::uint32_t> frame(pixels.size());
  auto* bytes = reinterpret_cast<std::uint8_t*>(frame.data());
  for (std::uint32_t p : pixels) {
    *bytes++ = std::uint8_t(p >> 16);
    *bytes++ = std::uint8_t(p >> 8);
    *bytes++ = std::uint8_t(p);
    *bytes++ = alpha;
  }
  return frame;
}

// The pixels of a frame the plugin drew; every alpha byte must be opaque.
inline std::vector<std::uint32_t> PixelsOfRgba(const std::vector<std::uint32_t>& frame) {
  std::vector<std::uint32_t> pixels(frame.size());
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(frame.data());
  std::size_t translucent = 0;
  for (std::size_t i = 0; i < frame.size(); ++i, bytes += 4) {
    pixels[i] = (std::uint32_t(bytes[0]) << 16) | (std::uint32_t(bytes[1]) << 8) | bytes[2];
    translucent += bytes[3] != 0xFF;
  }
  EXPECT_EQ(translucent, 0u) << "pixels handed back not opaque";
  return pixels;
}
