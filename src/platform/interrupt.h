#pragma once

// Installs the Ctrl+C handler. On Ctrl+C it removes the scratch file (a name
// in static storage: the handler reads it at any moment of the run),
// writes "\n\n! Interrupted by user\n" to standard error and ends the process
// with status 2; the platform's default handling is back in force from the
// moment the handler is entered. Output files are flushed line by line by
// their writers, so nothing written before the interrupt is lost.
void installInterruptHandler(const char* scratchFile);
