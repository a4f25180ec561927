#pragma once
// The small modal window that shows "Updating..." near the cursor while the copied format is
// written into fields. All its work runs as it activates: it writes the format into each field,
// tells the data server of each change with the server's event handling off, names each field
// in the status bar, stays up at least kMinimumDisplay milliseconds of platform time and then
// hides itself, which ends the caller's modal show.
#include <string>
#include <vector>

#include "RU380Labels/base/Variant.h"
#include "RU380Labels/host/DataServer.h"
#include "RU380Labels/host/SmartText.h"
#include "RU380Labels/ui/Form.h"
#include "RU380Labels/ui/Label.h"

namespace ru380labels {

inline constexpr int32_t kMinimumDisplay = 150;  // milliseconds
inline constexpr uint32_t kWaitStep = 30;        // milliseconds between checks
inline constexpr int16_t kArrowHourglassPointer = 13;

class frmUpdateFormat : public ui::Form {
public:
    frmUpdateFormat();
    ~frmUpdateFormat() override;

    Variant Initialise(Ref<host::IKXDwgApp>& oIKXApp);
    const std::string& Format() const { return m_sFormat; }
    void Format(const std::string& sFormat) { m_sFormat = sFormat; }
    void AddField(Ref<host::SmartTextField>& oField);
    void ClearFieldCollection();
    int32_t FieldCount() const { return static_cast<int32_t>(m_colFields.size()); }

    ui::Label Label1;

protected:
    void OnLoad() override;
    void OnActivate() override;

private:
    void UpdateFields();
    void UpdateField(Ref<host::SmartTextField>& oField);

    Ref<host::IKXDwgApp> m_oIKXApp;
    std::vector<Ref<host::SmartTextField>> m_colFields;
    std::string m_sFormat;
};

}  // namespace ru380labels
