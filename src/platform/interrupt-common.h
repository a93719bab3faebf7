#pragma once

// For the platform bodies of the interrupt handler: calls removeOne, which
// must be safe inside a signal handler or a console handler's thread, for
// each file of the step in progress.
void removeInterruptedStepFiles(void (*removeOne)(const char* path));
