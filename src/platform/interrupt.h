#pragma once

// Installs the Ctrl+C handler. On Ctrl+C it removes the scratch file,
// writes the message to standard error (as a text stream would: on Windows
// with CR LF line ends) and ends the process with status 2. Both texts must
// be in static storage and stay as given: the handler reads them at any
// moment of the run. The platform's default handling is back in force from
// the moment the handler is entered. Output files are flushed line by line by
// their writers, so nothing written before the interrupt is lost.
void installInterruptHandler(const char* scratchFile, const char* message);
