#pragma once

// Installs the Ctrl+C handler. On Ctrl+C it removes the scratch file,
// writes the message to standard error (as a text stream would: on Windows
// with CR LF line ends) and ends the process with status 2. Both texts must
// be in static storage and stay as given: the handler reads them at any
// moment of the run. The platform's default handling is back in force from
// the moment the handler is entered. Output files are flushed line by line by
// their writers, so nothing written before the interrupt is lost.
void installInterruptHandler(const char* scratchFile, const char* message);

// For a step that stops its own work first (the tool chains of
// tool_chains.h): while deferred, that handler only raises the flag of
// interruptRequested, and the program ends the run with endInterruptedRun
// once the step has stopped. The default handling is back in force from
// the first interrupt on, as with the handler.
void deferInterrupts(bool deferred);

// What the handler does: the scratch file removed, the message, status 2.
[[noreturn]] void endInterruptedRun();

// For a program that cleans up after itself instead: an interrupt only
// raises a flag, which the program reads between its steps and then ends in
// its own way. Interrupts are Ctrl+C, on POSIX also SIGTERM and SIGHUP, on
// Windows also Ctrl+Break; a signal ignored when the program started (as
// under nohup) stays ignored. A tool running at that moment gets the
// interrupt itself, from the same terminal or console, and ends.
void watchForInterrupt();
bool interruptRequested();
