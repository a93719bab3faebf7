#include <errno.h>

#include "platform/console.h"

// The name err(3) and warn(3) begin their messages with.
std::string programName() { return program_invocation_short_name; }
