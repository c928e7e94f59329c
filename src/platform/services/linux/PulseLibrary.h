#pragma once

#include <pulse/pulseaudio.h>

namespace services {

// clang-format off
#define CIALO_PULSE_FUNCTIONS(F) \
  F(pa_threaded_mainloop_new) \
  F(pa_threaded_mainloop_start) \
  F(pa_threaded_mainloop_stop) \
  F(pa_threaded_mainloop_free) \
  F(pa_threaded_mainloop_lock) \
  F(pa_threaded_mainloop_unlock) \
  F(pa_threaded_mainloop_get_api) \
  F(pa_context_new) \
  F(pa_context_set_state_callback) \
  F(pa_context_connect) \
  F(pa_context_get_state) \
  F(pa_context_disconnect) \
  F(pa_context_unref) \
  F(pa_stream_new) \
  F(pa_stream_set_state_callback) \
  F(pa_stream_set_write_callback) \
  F(pa_stream_connect_playback) \
  F(pa_stream_get_state) \
  F(pa_stream_get_sample_spec) \
  F(pa_stream_flush) \
  F(pa_stream_write) \
  F(pa_stream_disconnect) \
  F(pa_stream_unref) \
  F(pa_operation_cancel) \
  F(pa_operation_unref) \
  F(pa_sample_spec_valid) \
  F(pa_usec_to_bytes)
// clang-format on

// The sound server's client library, opened when the first sound is prepared
// rather than when the program starts: with the codec libraries it brings
// along, loading it would add over a millisecond to the first frame.
struct PulseLibrary {
#define CIALO_PULSE_POINTER(name) decltype(&::name) name = nullptr;
  CIALO_PULSE_FUNCTIONS(CIALO_PULSE_POINTER)
#undef CIALO_PULSE_POINTER
};

// The library, opened on the first call; null where it is not installed.
const PulseLibrary* pulseLibrary();

}  // namespace services
