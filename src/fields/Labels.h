#pragma once
// Sending one field change to the data server, and small label helpers.
#include <string>

#include "RU380Labels/Export.h"
#include "RU380Labels/base/Ref.h"
#include "RU380Labels/base/Variant.h"
#include "RU380Labels/host/DataServer.h"
#include "RU380Labels/host/DrawingEngine.h"

namespace ru380labels {

// Commits the changed field record (a units field when `isUnitsField`) as the one change of a
// batch on the application's active document. The label is marked changing meanwhile and the
// mark is cleared on every path, failures included. Always answers an empty value.
RU380LABELS_API Variant TransmitChange(const Ref<host::RADApplication>& application, const Ref<host::IKXDwgApp>& server,
                       const Ref<IObject>& labelRecord, bool& isUnitsField, std::string& fieldId);

// True for a shared document with a name; Nothing answers false without a report.
RU380LABELS_API bool IsValidSharedDocument(const Ref<host::DocumentRecord>& document);

// Removes one pair of surrounding double quotes, in place; answers the result. A text that is a
// single double quote has no pair and stays as it is.
RU380LABELS_API std::string StripQuotes(std::string& text);

}  // namespace ru380labels
