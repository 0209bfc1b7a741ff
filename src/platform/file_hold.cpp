// Holding a data file for a read-insert-write, so that games running at once take turns.
#include "platform/backend.h"
#include "platform/platform.h"

void HoldDataFile(const std::string& path) { BackendHoldFile(path); }

void ReleaseDataFile(const std::string& path) { BackendReleaseFile(path); }
