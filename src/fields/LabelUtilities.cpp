/*
 * Walks the symbols of a sheet and rewrites their field and units texts while screen updating and
 * event handling are off, then restores both and repaints. The work runs in guarded steps: set up,
 * walk, restore, repaint. A failed step does not stop the later ones, except that the walk needs a
 * complete set-up. The units-field lookup is separate and searches the symbol that holds an
 * attached field.
 */
#include "RU380Labels/fields/LabelUtilities.h"

#include "RU380Labels/base/Text.h"
#include "RU380Labels/commands/ErrorReporting.h"
#include "RU380Labels/fields/MKXFields.h"
#include "RU380Labels/host/ClientObjects.h"
#include "RU380Labels/host/Platform.h"

namespace ru380labels {

namespace {

// One field object and one units-field object serve a whole refresh, each made at first need.
struct RefreshObjects {
    Ref<host::SmartTextField> field;
    Ref<host::SmartTextUnitsField> units;
};

// The field test comes first, so a text box passing both tests would be handled as a field; one
// passing neither is left alone.
void RefreshTextBox(const Ref<host::DrawingObject>& object, RefreshObjects& objects,
                    host::LabelDisplayOptions& options, Ref<host::ValueFormatter>& formatter) {
    std::string id;
    if (IsField(object, id)) {
        if (objects.field.IsNothing())
            objects.field = host::CreateObject<host::SmartTextField>(host::kSmartTextFieldClass);
        objects.field->Attach(CastRef<host::TextBox>(object));
        objects.field->Refresh(options, formatter);
        objects.field->Detach();
    } else if (IsUnitsField(object, id)) {
        if (objects.units.IsNothing())
            objects.units = host::CreateObject<host::SmartTextUnitsField>(host::kSmartTextUnitsFieldClass);
        objects.units->Attach(CastRef<host::TextBox>(object));
        objects.units->Refresh();
        objects.units->Detach();
    }
}

}  // namespace

void RefreshLabels(const Ref<host::IKXDwgApp>& server, const Ref<host::DrawingDocument>& document,
                   host::LabelDisplayOptions& options) {
    const Trap trap{"RefreshLabels"};
    Ref<host::RADApplication> application;
    Ref<host::ValueFormatter> formatter;
    bool screenSwitched = false, screenUpdating = false;
    bool eventsSwitched = false, eventsWereEnabled = false;

    const bool setUp = Trapped(trap, [&] {
        application = server->Application();
        formatter = host::CreateObject<host::ValueFormatter>(host::kValueFormatterClass);
        formatter->DataServices(server->DataServices());
        screenUpdating = application->ScreenUpdating();
        application->ScreenUpdating(false);
        // Set only once the switch went through, so an earlier failure, such as in making the
        // formatter, leaves nothing to restore.
        screenSwitched = true;
        // SetEnabled hands back the earlier state, so events that were off before the refresh stay
        // off after it.
        eventsWereEnabled = server->EventHandling()->SetEnabled(false);
        eventsSwitched = true;
    });

    if (setUp) {
        // One trap spans the whole walk: a failure that reaches it ends the walk, and texts
        // already rewritten stay.
        Trapped(trap, [&] {
            const auto objects = document->ActiveSheet()->DrawingObjects();
            // Counted in 32 bits: a sheet of more than 32767 objects is refreshed like any other.
            const int32_t count = objects->Count();
            RefreshObjects reused;
            for (int32_t i = 1; i <= count; ++i) {
                const auto item = objects->Item(i);
                if (item->Type() != host::kTypeSymbol) continue;
                const auto children = item->DrawingObjects();
                const int32_t childCount = children->Count();
                for (int32_t j = 1; j <= childCount; ++j) {
                    const auto child = children->Item(j);
                    if (child->Type() == host::kTypeTextBox) RefreshTextBox(child, reused, options, formatter);
                }
            }
        });
    }

    // Each restore has its own guard, so a failure in one keeps neither the other nor the repaint
    // from running.
    if (screenSwitched) IgnoringFailures([&] { application->ScreenUpdating(screenUpdating); });
    if (eventsSwitched) IgnoringFailures([&] { server->EventHandling()->SetEnabled(eventsWereEnabled); });
    IgnoringFailures([&] { RepaintDocument(document); });
}

void RepaintDocument(const Ref<host::DrawingDocument>& document) {
    Ref<host::Windows> windows;
    int32_t count = 0;
    // If the window list or its count fails, count stays 0 and the loop does nothing.
    IgnoringFailures([&] {
        windows = document->Windows();
        count = windows->Count();
    });
    for (int32_t i = 1; i <= count; ++i) IgnoringFailures([&] { windows->Item(i)->Repaint(); });
}

Ref<host::SmartTextUnitsField> FindUnitsFieldByIDInInstancedLabel(const Ref<host::SmartTextField>& field) {
    Ref<host::SmartTextUnitsField> result;
    Trapped(Trap{"FindUnitsFieldByIDInInstancedLabel", Trap::Help::FromFailure}, [&] {
        const std::string wanted = Trim(field->UnitsFieldId());
        const auto objects = field->TextBox()->Symbol()->DrawingObjects();
        const int32_t count = objects->Count();
        for (int32_t i = 1; i <= count; ++i) {
            const auto object = objects->Item(i);
            std::string id;
            if (object->Type() != host::kTypeTextBox || !IsUnitsField(object, id)) continue;
            // A new object for each candidate, since the match goes to the caller still attached
            // to its text box.
            auto units = host::CreateObject<host::SmartTextUnitsField>(host::kSmartTextUnitsFieldClass);
            units->Attach(CastRef<host::TextBox>(object));
            // Letter case counts: " A " finds "A" but "a" does not. Two blank identifiers match.
            if (Trim(id) == wanted) {
                result = units;
                return;
            }
        }
    });
    return result;
}

}  // namespace ru380labels
