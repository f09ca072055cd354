// The beep on Windows: the system's Beep, which returns when the tone has ended; under Wine (or
// where Beep fails) a sine tone through the wave output (WINMM), which Wine plays through its own
// driver; a sleep as long as the tone where neither can sound. Never a busy wait.
#include <windows.h>
// After windows.h, which it needs.
#include <mmsystem.h>

#include <chrono>
#include <cmath>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/windows/windows_platform.h"

namespace {

constexpr int kRate = 22050;

std::mutex& SoundLock() {
  static std::mutex* const lock = new std::mutex;  // one tone at a time in the process
  return *lock;
}

bool PlayWave(int frequency, int durationMs) {
  WAVEFORMATEX format{};
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = 1;
  format.nSamplesPerSec = kRate;
  format.wBitsPerSample = 16;
  format.nBlockAlign = 2;
  format.nAvgBytesPerSec = kRate * 2;
  HANDLE done = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  if (done == nullptr) return false;
  HWAVEOUT device = nullptr;
  if (waveOutOpen(&device, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(done), 0,
                  CALLBACK_EVENT) != MMSYSERR_NOERROR) {
    CloseHandle(done);
    return false;
  }
  std::vector<short> samples(static_cast<size_t>(kRate) * durationMs / 1000);
  for (size_t i = 0; i < samples.size(); ++i)
    samples[i] =
        static_cast<short>(8000.0 * std::sin(2.0 * 3.14159265358979 * frequency * i / kRate));
  WAVEHDR header{};
  header.lpData = reinterpret_cast<LPSTR>(samples.data());
  header.dwBufferLength = static_cast<DWORD>(samples.size() * sizeof(short));
  bool played = false;
  if (waveOutPrepareHeader(device, &header, sizeof header) == MMSYSERR_NOERROR) {
    if (waveOutWrite(device, &header, sizeof header) == MMSYSERR_NOERROR) {
      // The event is set at the open, then when the buffer is done; a driver that never says so
      // is given the tone's length and a second more.
      const DWORD limit = GetTickCount() + static_cast<DWORD>(durationMs) + 1000;
      while (!(header.dwFlags & WHDR_DONE)) {
        const DWORD now = GetTickCount();
        if (static_cast<LONG>(limit - now) <= 0) break;
        WaitForSingleObject(done, limit - now);
      }
      played = (header.dwFlags & WHDR_DONE) != 0;
      if (!played) waveOutReset(device);
    }
    waveOutUnprepareHeader(device, &header, sizeof header);
  }
  waveOutClose(device);
  CloseHandle(done);
  return played;
}

}  // namespace

void WindowsBeep(int frequency, int durationMs) {
  if (durationMs <= 0) return;
  std::lock_guard<std::mutex> hold(SoundLock());
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(durationMs);
  // Beep sounds through the sound device on Windows itself, and may return early where there is
  // none: the rest of the tone's time is slept. Wine's only writes a bell to the console.
  const bool valid = frequency >= 37 && frequency <= 32767;
  if (valid && !RunningUnderWine() &&
      Beep(static_cast<DWORD>(frequency), static_cast<DWORD>(durationMs))) {
    std::this_thread::sleep_until(end);
    return;
  }
  if (valid && waveOutGetNumDevs() > 0 && PlayWave(frequency, durationMs)) return;
  std::this_thread::sleep_until(end);
}
