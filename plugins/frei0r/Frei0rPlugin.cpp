// The frei0r entry points of one effect's plugin: this file is built once per
// effect of the table, with QUENDLE_FREI0R_EFFECT set to the effect's code.
#include "Frei0rApi.h"

#include <new>

#include "PluginInstance.h"

#ifndef QUENDLE_FREI0R_EFFECT
#error "QUENDLE_FREI0R_EFFECT names the effect code the plugin plays"
#endif

namespace {

constexpr std::uint8_t kEffect = QUENDLE_FREI0R_EFFECT;

TPluginInstance& InstanceOf(f0r_instance_t instance) {
  return *static_cast<TPluginInstance*>(instance);
}

}  // namespace

extern "C" {

int f0r_init() { return 1; }

void f0r_deinit() {}

void f0r_get_plugin_info(f0r_plugin_info_t* info) {
  if (info) DescribePlugin(kEffect, *info);
}

void f0r_get_param_info(f0r_param_info_t* info, int param_index) {
  if (info) DescribeParam(param_index, *info);
}

f0r_instance_t f0r_construct(unsigned int width, unsigned int height) {
  if (!TPluginInstance::TakesSize(width, height)) return nullptr;
  return new (std::nothrow) TPluginInstance(kEffect, width, height);
}

void f0r_destruct(f0r_instance_t instance) { delete static_cast<TPluginInstance*>(instance); }

void f0r_set_param_value(f0r_instance_t instance, f0r_param_t param, int param_index) {
  if (instance) SetParam(InstanceOf(instance).Params(), param_index, param);
}

void f0r_get_param_value(f0r_instance_t instance, f0r_param_t param, int param_index) {
  if (instance) GetParam(InstanceOf(instance).Params(), param_index, param);
}

void f0r_update(f0r_instance_t instance, double time, const uint32_t* inframe,
                uint32_t* outframe) {
  // A mixer has two inputs: a host calling the one-input update gets the
  // transition from that input to itself.
  if (instance) InstanceOf(instance).Update(time, inframe, inframe, outframe);
}

void f0r_update2(f0r_instance_t instance, double time, const uint32_t* inframe1,
                 const uint32_t* inframe2, const uint32_t* /*inframe3*/, uint32_t* outframe) {
  if (instance) InstanceOf(instance).Update(time, inframe1, inframe2, outframe);
}

}  // extern "C"
