#pragma once
// The shared context of one run of the Format Painter: the host objects, the copied format and
// the data type of the field it came from; it turns a located graphic into a field object and
// applies the copied format to one field or many through the update window.
#include <cstdint>
#include <memory>
#include <string>

#include "RU380Labels/base/Ref.h"
#include "RU380Labels/host/DataServer.h"
#include "RU380Labels/host/DrawingEngine.h"
#include "RU380Labels/host/SmartText.h"

namespace ru380labels {

class frmUpdateFormat;

// Whether a field of this data type has a display format to copy: real, integer, date, Boolean.
bool HasCopyableFormat(int32_t dataType);

class CBaseCommand : public virtual IObject {
public:
    CBaseCommand() = default;
    ~CBaseCommand() override;

    // Failures are reported and raised again as "Invalid arguments" with the same number.
    void Initialize(Ref<host::CommandControl>& oCommand, Ref<host::MouseControl>& oMouse);
    void Terminate();  // releases every host object it holds

    Ref<host::MouseControl> Mouse() const { return m_oMouse; }
    bool Done();
    void Done(bool value);
    Ref<host::IKXDwgApp> IKXDwgApp() const { return m_oIKXDwgApp; }
    Ref<host::RADApplication> RADApp() const { return m_oRADApp; }
    const std::string& SourceFormat() const { return m_sSourceFormat; }
    int32_t SourceDataType() const { return m_lSourceDataType; }

    // No trap: failures go to the caller.
    bool SetSource(Ref<host::SmartTextField>& oField);
    // Nothing for Nothing, for a text box that is no value field, or one the library cannot
    // attach to; a graphic that is no text box raises 13. No trap.
    Ref<host::SmartTextField> FieldFromGraphic(Ref<host::DrawingObject>& oUnk);

    // Both report their failures and return.
    void UpdateSingleField(Ref<host::SmartTextField> oField);
    void UpdateMultipleFields(Ref<host::DrawingObjects>& oTextBoxes);

private:
    std::unique_ptr<frmUpdateFormat> CreateUpdateForm();
    void PlaceNearCursor(frmUpdateFormat& oForm);

    Ref<host::CommandControl> m_oCommand;
    Ref<host::MouseControl> m_oMouse;
    Ref<host::RADApplication> m_oRADApp;
    Ref<host::IKXDwgApp> m_oIKXDwgApp;
    Ref<host::DocumentRecord> m_oDocRecord;  // the document active at Initialize; kept only
    std::string m_sSourceFormat;
    int32_t m_lSourceDataType = 0;
};

}  // namespace ru380labels
