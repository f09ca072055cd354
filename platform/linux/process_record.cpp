#include "platform/linux/process_record.h"

namespace {
// Constant-initialized: a signal that comes before main finds it ready.
constinit ProcessRecord record;
}  // namespace

ProcessRecord& Process() { return record; }
