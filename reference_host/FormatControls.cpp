/*
 * Keeps two texts per control, the one being edited and the last one the value formatter took, and
 * passes geometry and visibility to the site when there is one. Text set by code and text typed by
 * the user both go through Edit, which tries the text on a sample value before choosing it. Siting
 * also ties the site's lost focus to the handlers the control has collected. The installer at the
 * end makes the four kinds creatable by class name.
 */
#include "RU380Labels/reference_host/FormatControls.h"

#include <cmath>

#include "RU380Labels/reference_host/Faults.h"
#include "RU380Labels/reference_host/ReferenceHost.h"
#include "RU380Labels/reference_host/ValueFormatter.h"

namespace ru380labels::reference {

RefFormatControl::RefFormatControl(Kind kind) : kind_(kind) {}

RefFormatControl::~RefFormatControl() = default;

namespace {
// Rounds to the nearest twip, halves away from zero: 1334.5 gives 1335, where a plain cast would
// cut it to 1334.
int32_t Twips(float value) { return static_cast<int32_t>(std::lround(value)); }
}  // namespace

bool RefFormatControl::Visible() {
    FaultPoint("FormatControl.Visible");
    return site_ ? site_->Visible() : visible_;
}
void RefFormatControl::Visible(bool value) {
    FaultPoint("FormatControl.Visible");
    // With a site, only the site is changed. The control's own value stays as it was and is what a
    // read gives once the site is gone.
    if (site_) {
        site_->Visible(value);
    } else {
        visible_ = value;
    }
}
int32_t RefFormatControl::Left() {
    FaultPoint("FormatControl.Left");
    return site_ ? Twips(site_->Left()) : left_;
}
void RefFormatControl::Left(int32_t twips) {
    FaultPoint("FormatControl.Left");
    if (site_) {
        site_->Left(static_cast<float>(twips));
    } else {
        left_ = twips;
    }
}
int32_t RefFormatControl::Top() {
    FaultPoint("FormatControl.Top");
    return site_ ? Twips(site_->Top()) : top_;
}
void RefFormatControl::Top(int32_t twips) {
    FaultPoint("FormatControl.Top");
    if (site_) {
        site_->Top(static_cast<float>(twips));
    } else {
        top_ = twips;
    }
}
int32_t RefFormatControl::Width() {
    FaultPoint("FormatControl.Width");
    return site_ ? Twips(site_->Width()) : width_;
}
void RefFormatControl::Width(int32_t twips) {
    FaultPoint("FormatControl.Width");
    // Tested before the site is looked at, so a negative width is refused on and off a form; zero
    // passes.
    if (twips < 0) Raise(380, "FormatControl", "Invalid property value");
    if (site_) {
        site_->Width(static_cast<float>(twips));
    } else {
        width_ = twips;
    }
}
int32_t RefFormatControl::Height() {
    FaultPoint("FormatControl.Height");
    return site_ ? Twips(site_->Height()) : height_;
}
void RefFormatControl::Height(int32_t twips) {
    FaultPoint("FormatControl.Height");
    if (twips < 0) Raise(380, "FormatControl", "Invalid property value");
    if (site_) {
        site_->Height(static_cast<float>(twips));
    } else {
        height_ = twips;
    }
}

std::string RefFormatControl::Format() {
    FaultPoint("FormatControl.Format");
    return chosen_;
}

void RefFormatControl::FormatText(const std::string& format) {
    FaultPoint("FormatControl.FormatText");
    Edit(format);
}

std::string RefFormatControl::FormatText() {
    FaultPoint("FormatControl.FormatText");
    return edited_;
}

void RefFormatControl::OnLostFocus(std::function<void()> handler) {
    FaultPoint("FormatControl.OnLostFocus");
    // An empty function is dropped here because calling it later would throw.
    if (handler) handlers_.push_back(std::move(handler));
}

void RefFormatControl::Sited(ui::OutsideControl* site) {
    // The old subscription goes first, so a control moved to another site, or to none, no longer
    // answers the former one.
    lostFocus_.Reset();
    site_ = site;
    if (!site_) return;
    lostFocus_ = site_->LostFocus.Subscribe([this] {
        // Runs over a copy, since a handler may add another and so reallocate the list. One added
        // meanwhile is first called at the next loss of focus.
        const auto handlers = handlers_;
        for (const auto& h : handlers) h();
    });
}

void RefFormatControl::UserType(const std::string& text) { Edit(text); }

std::string RefFormatControl::DisplayText() { return edited_; }

// Formats a fixed sample of the control's kind and drops the result: only whether a Failure is
// raised counts. Other exceptions pass through to the caller.
bool RefFormatControl::Accepts(const std::string& format) const {
    ReferenceValueFormatter f;
    try {
        switch (kind_) {
        case Kind::Integer: f.FormatInteger(Variant(int32_t{1234}), "", "", "", format); break;
        case Kind::Real: f.FormatReal(Variant(1234.5), "", "", "", format); break;
        case Kind::Date: f.FormatDate(Variant(MakeDate(2026, 3, 15)), format); break;
        case Kind::Boolean: f.FormatBoolean(Variant(true), format); break;
        }
        return true;
    } catch (const Failure&) {
        return false;
    }
}

// If "0.0" is chosen and a refused text follows, FormatText gives the new text while Format still
// gives "0.0".
void RefFormatControl::Edit(const std::string& text) {
    edited_ = text;
    // A text that is no format of this kind is being edited but not chosen.
    if (Accepts(text)) chosen_ = text;
}

void InstallFormatControlClasses(ReferenceHost& host) {
    auto& p = *host.platform;
    const auto add = [&](const char* className, RefFormatControl::Kind kind) {
        // The kind is captured by value because the factory function outlives this call.
        p.RegisterClass(className, [kind] { return Ref<IObject>(MakeRef<RefFormatControl>(kind)); });
    };
    add(host::kIntegerFormatControlClass, RefFormatControl::Kind::Integer);
    add(host::kRealFormatControlClass, RefFormatControl::Kind::Real);
    add(host::kDateFormatControlClass, RefFormatControl::Kind::Date);
    add(host::kBoolFormatControlClass, RefFormatControl::Kind::Boolean);
}

}  // namespace ru380labels::reference
