#pragma once
// Committed data that lasts (`--data FILE`) and the plant written out again with it (`export`).
#include <ostream>
#include <string>

#include "RU380Labels/reference_host/ReferenceHost.h"

namespace ru380labels::labelhost {

// Opens the data store in `dataFile` for a host whose plant is loaded and lays the stored changes
// over it; from then on the host's commits are kept there. The changes that have no place in the
// plant are named on `err`, once per file in a process however many hosts open it. Raises a
// Failure when the file cannot be used.
void OpenData(reference::ReferenceHost& host, const std::string& dataFile, std::ostream& err);

// Raises reference::InputError when a data store to be read is not there.
void RequireData(const std::string& dataFile);

// `labelhost export PLANT [--data FILE] -o NEW_PLANT`: the plant file with the stored changes in
// it, everything else as it was. A value the plant format cannot hold is named on `err` and the
// plant keeps its own. Answers the exit code.
int RunExport(const std::string& plantPath, const std::string& dataFile, const std::string& outPath, std::ostream& out,
              std::ostream& err);

// `labelhost export --dexpi ORIGINAL.xml PLANT [--data FILE] -o NEW.xml`: the original P&ID with
// the value of each field changed since its import (that of the drawing's case) and each units
// field's units put back into the generic attribute it came from, and the label texts that
// showed the old value showing the new one; nothing else of the file changes. A value the format
// cannot take, or a unit it has no name for, is named on `err` and left as it was. PLANT must be
// the original's import. Answers the exit code.
int RunExportDexpi(const std::string& originalPath, const std::string& plantPath, const std::string& dataFile,
                   const std::string& outPath, std::ostream& out, std::ostream& err);

}  // namespace ru380labels::labelhost
