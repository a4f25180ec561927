#pragma once
// Label refresh after the display options change, document repaint, and the units field that
// belongs to a value field within its label.
#include "RU380Labels/Export.h"
#include "RU380Labels/base/Ref.h"
#include "RU380Labels/host/DataServer.h"
#include "RU380Labels/host/DrawingEngine.h"
#include "RU380Labels/host/SmartText.h"

namespace ru380labels {

// Rewrites every field and units-field text of the labels on the document's active sheet.
// Reports at most once, always restores screen updating and event handling, always repaints.
RU380LABELS_API void RefreshLabels(const Ref<host::IKXDwgApp>& server, const Ref<host::DrawingDocument>& document,
                   host::LabelDisplayOptions& options);

// Repaints every window of the document; a window that fails is passed over.
RU380LABELS_API void RepaintDocument(const Ref<host::DrawingDocument>& document);

// The units field of the field's label whose identifier matches the field's UnitsFieldId
// (blanks around either ignored; first in drawing-object order), or Nothing.
RU380LABELS_API Ref<host::SmartTextUnitsField> FindUnitsFieldByIDInInstancedLabel(const Ref<host::SmartTextField>& field);

}  // namespace ru380labels
