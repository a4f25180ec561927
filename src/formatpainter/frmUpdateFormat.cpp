/*
 * Fills a small modal window whose activation does the whole job. The caller hands over the
 * server, the format and the fields first, then shows the form; OnActivate passes the collected
 * fields through UpdateFields to UpdateField, which sets the format and registers the change.
 * Errors are trapped at three levels, so a failing step, status text or field leaves the rest to
 * run.
 */
#include "RU380Labels/formatpainter/frmUpdateFormat.h"

#include "RU380Labels/commands/ErrorReporting.h"
#include "RU380Labels/formatpainter/CEventHandlerExcursion.h"
#include "RU380Labels/formatpainter/CTimeSlice.h"
#include "RU380Labels/host/DrawingEngine.h"
#include "RU380Labels/host/Platform.h"
#include "RU380Labels/ui/CharSetUtils.h"

namespace ru380labels {

namespace {
// Error reports carry these texts as the procedure name and the tests compare them exactly, so the
// prefix stays even though the class is named differently.
const Trap kUpdateFormatActivateTrap{"frmUpdating::Form_Activate"};
const Trap kUpdateFieldsTrap{"frmUpdating::UpdateFields"};
const Trap kUpdateFieldTrap{"frmUpdating::UpdateField"};
}  // namespace

frmUpdateFormat::frmUpdateFormat() : Form("frmUpdateFormat") {
    Caption("Updating Format");
    BorderStyle(ui::BorderStyle::None);
    ControlBox(false);
    MinButton(false);
    MaxButton(false);
    ShowInTaskbar(false);
    StartUpPosition(ui::StartUpPosition::Manual);
    BackColor(ui::color::Desktop);
    Move(0, 0, 1785, 585);

    Label1.Caption("Updating...");
    Label1.Move(240, 120, 3015, 255);
    Label1.BackColor(ui::color::Desktop);
    Label1.ForeColor(ui::color::HighlightText);
    Add(Label1, "Label1");
    EndDesign();
}

frmUpdateFormat::~frmUpdateFormat() {
    m_colFields.clear();
    m_oIKXApp.Release();
}

// Must come before the form is shown: the status bar, event handling and record lookups all go
// through this reference.
Variant frmUpdateFormat::Initialise(Ref<host::IKXDwgApp>& oIKXApp) {
    m_oIKXApp = oIKXApp;
    return Variant();
}

void frmUpdateFormat::AddField(Ref<host::SmartTextField>& oField) { m_colFields.push_back(oField); }

// Hiding the form does not empty the collection, so without this call another activation would
// write to the earlier fields again.
void frmUpdateFormat::ClearFieldCollection() { m_colFields.clear(); }

void frmUpdateFormat::OnLoad() { SetControlsCharset(Controls()); }

void frmUpdateFormat::OnActivate() {
    // Each step runs even when the one before it failed.
    Trapped(kUpdateFormatActivateTrap, [&] { MousePointer(ui::kHourglassPointer); });
    Trapped(kUpdateFormatActivateTrap, [&] { host::Platform()->DoEvents(); });
    // Declared outside the traps so that it lives until the wait below; started before the
    // updates, it counts their time towards the minimum.
    CTimeSlice slice;
    Trapped(kUpdateFormatActivateTrap, [&] {
        int32_t duration = kMinimumDisplay;
        slice.Start(duration);
    });
    CEventHandlerExcursion excursion;
    Trapped(kUpdateFormatActivateTrap, [&] {
        bool enabled = false;
        excursion.Start(m_oIKXApp, enabled);
    });
    Trapped(kUpdateFormatActivateTrap, [&] { UpdateFields(); });
    // Event handling is restored before the wait, so it is not held off while the window merely
    // lingers.
    Trapped(kUpdateFormatActivateTrap, [&] { excursion.Finish(); });
    Trapped(kUpdateFormatActivateTrap, [&] { MousePointer(kArrowHourglassPointer); });
    Trapped(kUpdateFormatActivateTrap, [&] {
        // Sleeping alone covers the minimum after this many waits, so a clock that stands still
        // or fails cannot keep the window up.
        constexpr int kMostWaits = kMinimumDisplay / static_cast<int32_t>(kWaitStep) + 1;
        // 150 / 30 + 1 gives at most 6 waits, 180 ms; updates that took 200 ms need none.
        for (int waits = 0; waits < kMostWaits && !slice.Expired(); ++waits) host::Platform()->Sleep(kWaitStep);
    });
    Trapped(kUpdateFormatActivateTrap, [&] { Hide(); });
}

void frmUpdateFormat::UpdateFields() {
    for (auto& field : m_colFields) {
        // Trapped apart from the update, so a status bar failure still lets the field be written.
        Trapped(kUpdateFieldsTrap, [&] { m_oIKXApp->Application()->StatusBar("Updating " + field->Name()); });
        Trapped(kUpdateFieldsTrap, [&] { UpdateField(field); });
    }
}

void frmUpdateFormat::UpdateField(Ref<host::SmartTextField>& oField) {
    Trapped(kUpdateFieldTrap, [&] {
        oField->Format(m_sFormat);
        const auto textBox = oField->TextBox();
        const auto symbol = textBox->Symbol();
        // The text box's own document receives the change, even when another document is active.
        const auto document = CastRef<host::DrawingDocument>(textBox->Document());
        const auto label = CastRef<host::LabelRecord>(m_oIKXApp->ObjectMap()->Item(symbol));
        const auto fieldRecord = label->FieldRecord(oField->Id());
        const auto transaction = CastRef<host::DocumentTransaction>(m_oIKXApp->ObjectMap()->Item(document));
        Variant unused;
        // No Begin precedes this, so the change applies at once; the format must therefore already
        // be set.
        transaction->AddChange(fieldRecord, unused);
    });
}

}  // namespace ru380labels
