// The beep: a 1000 Hz tone through SDL audio. The device opens at the first beep and stays open
// until the end. Without a sound device the terminal's bell rings and the request still waits
// for the length of the tone.
#include <SDL.h>

#include <chrono>
#include <cmath>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/linux_platform.h"
#include "platform/quiet_stderr.h"
#include "screen/screen_layer.h"

namespace {

std::mutex beepLock;
SDL_AudioDeviceID device = 0;
SDL_AudioSpec obtained{};
bool tried = false;
std::vector<float> samples;  // one tone, made once per frequency and length
int samplesFrequency = 0, samplesDuration = 0;

void CloseAudio() {
  std::lock_guard<std::mutex> hold(beepLock);
  if (device) SDL_CloseAudioDevice(device);
  device = 0;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool OpenAudio() {
  if (tried) return device != 0;
  tried = true;
  QuietStderr quiet;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  SDL_AudioSpec wanted{};
  wanted.freq = 44100;
  wanted.format = AUDIO_F32SYS;
  wanted.channels = 1;
  wanted.samples = 4096;  // a paused device wakes its thread once a buffer: rarely
  device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
  if (!device) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  RegisterEndHandler(CloseAudio);
  return true;
}

void MakeTone(int frequency, int durationMs) {
  if (samplesFrequency == frequency && samplesDuration == durationMs) return;
  const int count = obtained.freq * durationMs / 1000;
  samples.assign(static_cast<size_t>(count), 0.0f);
  for (int i = 0; i < count; ++i)
    samples[i] = 0.25f * static_cast<float>(std::sin(2.0 * M_PI * frequency * i / obtained.freq));
  samplesFrequency = frequency;
  samplesDuration = durationMs;
}

}  // namespace

void PlayBeep(int frequency, int durationMs) {
  std::unique_lock<std::mutex> hold(beepLock);
  const auto start = std::chrono::steady_clock::now();
  const auto end = start + std::chrono::milliseconds(durationMs);
  if (!OpenAudio()) {
    hold.unlock();
    RingTerminalBell();
    std::this_thread::sleep_until(end);
    return;
  }
  MakeTone(frequency, durationMs);
  SDL_ClearQueuedAudio(device);
  SDL_QueueAudio(device, samples.data(), static_cast<Uint32>(samples.size() * sizeof(float)));
  SDL_PauseAudioDevice(device, 0);
  std::this_thread::sleep_until(end);
  // The device may still hold the tail of the tone in its own buffer.
  while (SDL_GetQueuedAudioSize(device) > 0 &&
         std::chrono::steady_clock::now() < end + std::chrono::milliseconds(500))
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  SDL_PauseAudioDevice(device, 1);
}
