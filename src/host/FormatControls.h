#pragma once
// The four format controls of the generic services library: the field dialog hosts the one that
// suits the field's data type and reads back the format the user chose.
#include <cstdint>
#include <functional>
#include <string>

#include "RU380Labels/Export.h"
#include "RU380Labels/base/Ref.h"

namespace ru380labels::host {

inline constexpr const char* kRealFormatControlClass = "KXCGenericSvcsCtl.KXCRealFormatCtl";
inline constexpr const char* kIntegerFormatControlClass = "KXCGenericSvcsCtl.KXCIntegerFormatCtl";
inline constexpr const char* kDateFormatControlClass = "KXCGenericSvcsCtl.KXCDateFormatCtl";
inline constexpr const char* kBoolFormatControlClass = "KXCGenericSvcsCtl.KXCBoolFormatCtl";

// Hosted on the field dialog's format page; geometry in twips, as the toolkit's controls.
class RU380LABELS_API FormatControl : public virtual IObject {
public:
    virtual bool Visible() = 0;              // shown only on the page that hosts it
    virtual void Visible(bool value) = 0;
    virtual int32_t Left() = 0;              // placed by the dialog's layout
    virtual void Left(int32_t twips) = 0;
    virtual int32_t Top() = 0;
    virtual void Top(int32_t twips) = 0;
    virtual int32_t Width() = 0;             // the dialog sizes its page around it
    virtual void Width(int32_t twips) = 0;
    virtual int32_t Height() = 0;
    virtual void Height(int32_t twips) = 0;
    virtual std::string Format() = 0;                        // the format the user has chosen
    virtual void FormatText(const std::string& format) = 0;  // shows a format for editing
    virtual std::string FormatText() = 0;                    // the format being edited
    // Raised when the control loses the focus.
    virtual void OnLostFocus(std::function<void()> handler) = 0;
};

}  // namespace ru380labels::host
