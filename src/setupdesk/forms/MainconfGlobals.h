#pragma once
// The configurator's process-wide objects: the buffer the calculation-module
// upload copies a module into and reads back in chunks, and the paths of the
// current-values files (the one being written, the one opened for display).
// The mode captions are in CaptionSets.h.
#include <sstream>
#include <string>

namespace setupdesk {

extern std::stringstream ModuleUploadStream;
extern std::string CurrentValuesDataPath;
extern std::string CurrentValuesViewPath;

}  // namespace setupdesk
