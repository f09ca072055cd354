#include "platform/shared/backend_table.h"

#include "platform/headless/headless_platform.h"

bool HeadlessAvailable() { return true; }

// Running out of memory throws, as everywhere below the public interface, which turns it into
// its status.
bool OpenHeadlessBackend(const BackendRequest& request, OpenedBackend* out) {
  auto platform =
      NewHeadlessPlatform(request.columns ? request.columns : 80, request.rows ? request.rows : 25);
  out->services = *HeadlessServices(platform.get());
  out->release = [](void* own) { FreeHeadlessPlatform(static_cast<HeadlessPlatform*>(own)); };
  out->own = platform.release();
  return true;
}
