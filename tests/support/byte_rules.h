// The output rules taken one byte at a time, with no stretch of characters handled at once: what
// the fast form of the rules must do, write for write. The same signature as RunPrintRequest.
#pragma once

#include <cstdint>

#include "screen/text/print_rules.h"

void ByteAtATimeRequest(PrintTarget* target, bool* pendingLineFeed, const std::uint8_t* bytes,
                        int count);
