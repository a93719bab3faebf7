#pragma once

#include <string>
#include <vector>

// Installs the Ctrl+C handler. On Ctrl+C it removes the scratch file,
// writes the message to standard error (as a text stream would: on Windows
// with CR LF line ends) and ends the process with status 2. Both texts must
// be in static storage and stay as given: the handler reads them at any
// moment of the run. The platform's default handling is back in force from
// the moment the handler is entered. Output files are flushed line by line by
// their writers, so nothing written before the interrupt is lost.
void installInterruptHandler(const char* scratchFile, const char* message);

// The files the step in progress makes, removed too when an interrupt
// ends the run through that handler, so that a step cut short leaves none
// of them half made; an empty list when no such step runs. A path too
// long to keep (more than a few hundred bytes) is left alone rather than
// cut, and only the first few paths are kept.
void setInterruptedStepFiles(const std::vector<std::string>& paths);

// For a program that cleans up after itself instead: an interrupt only
// raises a flag, which the program reads between its steps and then ends in
// its own way. Interrupts are Ctrl+C, on POSIX also SIGTERM and SIGHUP, on
// Windows also Ctrl+Break; a signal ignored when the program started (as
// under nohup) stays ignored. A tool running at that moment gets the
// interrupt itself, from the same terminal or console, and ends.
void watchForInterrupt();
bool interruptRequested();
