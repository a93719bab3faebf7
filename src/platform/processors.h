#pragma once

// How many processors this process may run on: on POSIX those of its
// affinity mask (or, where that can't be read, those online); on Windows
// those of its processor group that its affinity mask allows. At least 1.
int usableProcessorCount();
