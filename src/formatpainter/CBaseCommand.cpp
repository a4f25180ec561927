/*
 * Carries the state that the steps of one painting run share. Initialize fetches the host objects
 * and has to succeed before the methods that use them. SetSource records a format with its data
 * type; the update methods then open a new window, give it that format and the fields to change,
 * place it and show it. Failures in Done and the updates end in a report, while SetSource and
 * FieldFromGraphic let theirs through.
 */
#include "RU380Labels/formatpainter/CBaseCommand.h"

#include "RU380Labels/commands/ErrorReporting.h"
#include "RU380Labels/fields/MKXFields.h"
#include "RU380Labels/formatpainter/frmUpdateFormat.h"
#include "RU380Labels/host/Platform.h"

namespace ru380labels {

namespace {
constexpr const char* kBaseCommandSource = "CBaseCommand";
const Trap kBaseCommandInitializeTrap{"CBaseCommand::Initialize", Trap::Help::None, kBaseCommandSource};
const Trap kDoneTrap{"CBaseCommand::Done", Trap::Help::None, kBaseCommandSource};
// These two report under their bare names with the failure's own source.
const Trap kSingleTrap{"UpdateSingleField"};
const Trap kMultipleTrap{"UpdateMultipleFields"};

// Serves both as the smallest Left and Top and as the gap kept when the window is pulled back from
// the right or bottom edge.
constexpr float kScreenMargin = 120;  // twips
}  // namespace

bool HasCopyableFormat(int32_t dataType) {
    return dataType == host::datatype::Real || dataType == host::datatype::Integer ||
           dataType == host::datatype::Date || dataType == host::datatype::Boolean;
}

CBaseCommand::~CBaseCommand() { Terminate(); }

void CBaseCommand::Initialize(Ref<host::CommandControl>& oCommand, Ref<host::MouseControl>& oMouse) {
    try {
        // Each step builds on earlier ones: the control leads to both applications, and the active
        // document is the key into the object map. A failure midway leaves the references already
        // taken in place until Terminate.
        m_oCommand = oCommand;
        m_oRADApp = m_oCommand->HostApplication()->RADApplication();
        m_oIKXDwgApp = m_oCommand->HostApplication()->DBserver();
        m_oDocRecord = CastRef<host::DocumentRecord>(m_oIKXDwgApp->ObjectMap()->Item(m_oRADApp->ActiveDocument()));
        m_oMouse = oMouse;
        m_oMouse->Setting63(false);
    } catch (...) {
        const Failure failure = CurrentFailure();
        Report(kBaseCommandInitializeTrap, failure);
        throw Failure(failure.Number(), kBaseCommandSource, "Invalid arguments");
    }
}

// Also run by the destructor. The copied format and its data type are not reset here.
void CBaseCommand::Terminate() {
    m_oDocRecord.Release();
    m_oIKXDwgApp.Release();
    m_oRADApp.Release();
    m_oMouse.Release();
    m_oCommand.Release();
}

// A failed read answers false, so to the caller it looks the same as a command that is still
// going.
bool CBaseCommand::Done() {
    bool done = false;
    Trapped(kDoneTrap, [&] { done = m_oCommand->Done(); });
    return done;
}

void CBaseCommand::Done(bool value) {
    Trapped(kDoneTrap, [&] { m_oCommand->Done(value); });
}

bool CBaseCommand::SetSource(Ref<host::SmartTextField>& oField) {
    const int32_t dataType = oField->DataType();
    // A refusal keeps the earlier source: after "0.0" was copied from a real field, a text field
    // changes nothing.
    if (!HasCopyableFormat(dataType)) return false;
    // The type is taken only once the format has been read, so a failure leaves both as they were.
    std::string format = oField->Format();
    m_lSourceDataType = dataType;
    m_sSourceFormat = std::move(format);
    return true;
}

// `oUnk` works in both directions: once the cast succeeds, the caller's reference is replaced by
// the text box, even if the result is then Nothing. IsField is asked first, so no field object is
// created for other text boxes.
Ref<host::SmartTextField> CBaseCommand::FieldFromGraphic(Ref<host::DrawingObject>& oUnk) {
    if (oUnk.IsNothing()) return {};
    const auto textBox = CastRef<host::TextBox>(oUnk);
    oUnk = textBox;
    std::string id;
    if (!IsField(textBox, id)) return {};
    auto field = host::CreateObject<host::SmartTextField>(host::kSmartTextFieldClass);
    if (!field->Attach(textBox)) return {};
    return field;
}

// Does not compare data types; CPaintFormatState::MouseUp does so before calling.
void CBaseCommand::UpdateSingleField(Ref<host::SmartTextField> oField) {
    Trapped(kSingleTrap, [&] {
        auto form = CreateUpdateForm();
        form->Format(m_sSourceFormat);
        form->AddField(oField);
        PlaceNearCursor(*form);
        form->Show(true);
    });
}

void CBaseCommand::UpdateMultipleFields(Ref<host::DrawingObjects>& oTextBoxes) {
    Trapped(kMultipleTrap, [&] {
        auto form = CreateUpdateForm();
        form->Format(m_sSourceFormat);
        const int32_t count = oTextBoxes->Count();
        // The collection counts from 1. An item that is no text box raises out of the loop into
        // the trap, and then no window opens for the others either.
        for (int32_t i = 1; i <= count; ++i) {
            Ref<host::DrawingObject> item = CastRef<host::TextBox>(oTextBoxes->Item(i));
            auto field = FieldFromGraphic(item);
            if (field && field->DataType() == m_lSourceDataType) form->AddField(field);
        }
        // Leaves only the lambda; with no matching field there is nothing to show.
        if (form->FieldCount() <= 0) return;
        PlaceNearCursor(*form);
        form->Show(true);
    });
}

std::unique_ptr<frmUpdateFormat> CBaseCommand::CreateUpdateForm() {
    auto form = std::make_unique<frmUpdateFormat>();
    form->Initialise(m_oIKXDwgApp);
    return form;
}

void CBaseCommand::PlaceNearCursor(frmUpdateFormat& oForm) {
    auto& platform = *host::Platform();
    const auto tppX = static_cast<float>(platform.TwipsPerPixelX());
    const auto tppY = static_cast<float>(platform.TwipsPerPixelY());
    const host::Point cursor = platform.GetCursorPos();
    // The cursor is in pixels and the form in twips: pixel 100 at 15 twips per pixel gives 1500.
    oForm.Left(static_cast<float>(cursor.x) * tppX);
    oForm.Top(static_cast<float>(cursor.y) * tppY);
    if (oForm.Top() < kScreenMargin) oForm.Top(kScreenMargin);
    if (oForm.Left() < kScreenMargin) oForm.Left(kScreenMargin);
    const auto screenWidth = static_cast<float>(platform.ScreenWidth());
    const auto screenHeight = static_cast<float>(platform.ScreenHeight());
    // These checks run after the margin checks and so have the last word. With a screen of 28800
    // and a width of 1785, a Left of 28500 would end at 30285, so it becomes 28800 - 1785 - 120 =
    // 26895.
    if (oForm.Width() + oForm.Left() > screenWidth) oForm.Left(screenWidth - oForm.Width() - kScreenMargin);
    if (oForm.Height() + oForm.Top() > screenHeight) oForm.Top(screenHeight - oForm.Height() - kScreenMargin);
}

}  // namespace ru380labels
