#pragma once
// One instance of an effect's frei0r plugin: its parameters, and the player
// of its transition, made at the first frame (hosts make instances just to
// read the defaults).
//
// Every box of the process shares the application object (its list of
// timers) and the component's random generator, so all that touches a player
// (making, drawing, freeing it) holds one lock: instances on several host
// threads draw one after the other, each with its own generator state, and
// each instance's frames are those it would draw alone.
#include "Frei0rApi.h"

#include <cstdint>
#include <memory>

#include "PluginParams.h"
#include "TransitionPlayer.h"

class TPluginInstance {
 public:
  // The frame sizes an instance takes: each side from 2 to 7680, at most
  // 7680 x 4320 pixels.
  static bool TakesSize(unsigned width, unsigned height);

  TPluginInstance(std::uint8_t effect, unsigned width, unsigned height);
  ~TPluginInstance();
  TPluginInstance(const TPluginInstance&) = delete;
  TPluginInstance& operator=(const TPluginInstance&) = delete;

  TParamValues& Params() { return FParams; }
  // The frame at the host's time from input 1 (going out) and input 2
  // (coming in). Should drawing fail, input 1 is passed on and the reason
  // told once on standard error.
  void Update(double time, const std::uint32_t* in1, const std::uint32_t* in2,
              std::uint32_t* out) noexcept;

 private:
  void Draw(std::int32_t frame, const std::uint32_t* in1, const std::uint32_t* in2,
            std::uint32_t* out);

  std::uint8_t FEffect;
  int FWidth, FHeight;
  TParamValues FParams;
  std::unique_ptr<TTransitionPlayer> FPlayer;
  bool FFailed = false;
};

// What f0r_get_plugin_info tells of the effect's plugin; the texts live as
// long as the plugin.
void DescribePlugin(std::uint8_t effect, f0r_plugin_info_t& info);
