#pragma once
// Switches the data server's event handling to a wanted state and later puts back the state it
// found; an excursion that is never finished puts it back when it goes away.
#include "RU380Labels/base/Ref.h"
#include "RU380Labels/host/DataServer.h"

namespace ru380labels {

class CEventHandlerExcursion {
public:
    CEventHandlerExcursion() = default;
    ~CEventHandlerExcursion();
    CEventHandlerExcursion(const CEventHandlerExcursion&) = delete;
    CEventHandlerExcursion& operator=(const CEventHandlerExcursion&) = delete;

    // A running excursion is finished first. Reports its failures ("CEventHandlerExcursion::Start").
    void Start(Ref<host::IKXDwgApp>& oIKXApp, bool& bState);
    // Reports its failures ("CEventHandlerExcursion::Finish").
    void Finish();

    bool Running() const { return !m_oIKXApp.IsNothing(); }

private:
    Ref<host::IKXDwgApp> m_oIKXApp;
    bool m_bPrevState = true;
};

}  // namespace ru380labels
