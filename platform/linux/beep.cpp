// The beep: a 1000 Hz tone through SDL audio. The sound device is opened for each beep and closed
// after it, so between beeps no audio thread is left waking. Without a sound device the
// terminal's bell rings and the request still waits for the length of the tone.
#include "platform/linux/beep.h"

#include <chrono>
#include <cmath>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/linux/process_record.h"
#include "platform/linux/quiet_stderr.h"
#include "platform/sdl_window/sdl.h"
#include "platform/terminal/terminal.h"

namespace {

ProcessRecord::Sound& Sound() { return Process().sound; }

SDL_AudioDeviceID OpenAudio(SDL_AudioSpec* obtained) {
  QuietStderr quiet;
  if (!quiet.Quiet() || SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return 0;
  SDL_AudioSpec wanted{};
  wanted.freq = 44100;
  wanted.format = AUDIO_F32SYS;
  wanted.channels = 1;
  wanted.samples = 1024;
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, obtained, 0);
  if (!device) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  return device;
}

void CloseAudio(SDL_AudioDeviceID device) {
  QuietStderr quiet;
  SDL_CloseAudioDevice(device);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void MakeTone(int frequency, int durationMs, int rate) {
  ProcessRecord::Sound& tone = Sound();
  if (tone.frequency == frequency && tone.durationMs == durationMs && tone.rate == rate) return;
  const int count = rate * durationMs / 1000;
  tone.frequency = 0;  // no tone while it is made: its memory may not be there (that throws)
  tone.samples.assign(static_cast<size_t>(count), 0.0f);
  for (int i = 0; i < count; ++i)
    tone.samples[i] = 0.25f * static_cast<float>(std::sin(2.0 * M_PI * frequency * i / rate));
  tone.frequency = frequency;
  tone.durationMs = durationMs;
  tone.rate = rate;
}

}  // namespace

void PlayBeep(int frequency, int durationMs) {
  std::lock_guard<std::mutex> hold(Sound().lock);
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(durationMs);
  SDL_AudioSpec obtained{};
  const SDL_AudioDeviceID device = OpenAudio(&obtained);
  if (!device) {
    RingTerminalBell();
    std::this_thread::sleep_until(end);
    return;
  }
  // The device is closed however the beep ends, a tone without memory for its samples included.
  struct OpenDevice {
    SDL_AudioDeviceID id;
    ~OpenDevice() { CloseAudio(id); }
  } open{device};
  MakeTone(frequency, durationMs, obtained.freq);
  const std::vector<float>& samples = Sound().samples;
  SDL_QueueAudio(device, samples.data(), static_cast<Uint32>(samples.size() * sizeof(float)));
  SDL_PauseAudioDevice(device, 0);
  std::this_thread::sleep_until(end);
  // The device may still hold the tail of the tone in its own buffer.
  while (SDL_GetQueuedAudioSize(device) > 0 &&
         std::chrono::steady_clock::now() < end + std::chrono::milliseconds(500))
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // ... and the last buffer it took is still being played.
  if (obtained.freq > 0)
    std::this_thread::sleep_for(std::chrono::milliseconds(1000 * obtained.samples / obtained.freq));
}
