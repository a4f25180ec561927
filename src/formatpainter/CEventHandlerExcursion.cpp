/*
 * Start keeps the state that SetEnabled hands back, and Finish sets it again. Holding the server
 * reference is what marks an excursion as running.
 */
#include "RU380Labels/formatpainter/CEventHandlerExcursion.h"

#include "RU380Labels/commands/ErrorReporting.h"

namespace ru380labels {

namespace {
const Trap kStartTrap{"CEventHandlerExcursion::Start"};
const Trap kFinishTrap{"CEventHandlerExcursion::Finish"};
const Trap kTerminateTrap{"CEventHandlerExcursion::Class_Terminate"};
}  // namespace

CEventHandlerExcursion::~CEventHandlerExcursion() {
    Trapped(kTerminateTrap, [&] { Finish(); });
}

void CEventHandlerExcursion::Start(Ref<host::IKXDwgApp>& oIKXApp, bool& bState) {
    Trapped(kStartTrap, [&] {
        // Without this, a second Start would overwrite `m_bPrevState` with the state set by the
        // first, and the original would be lost.
        if (Running()) Finish();
        m_oIKXApp = oIKXApp;
        m_bPrevState = m_oIKXApp->EventHandling()->SetEnabled(bState);
    });
}

void CEventHandlerExcursion::Finish() {
    // When restoring fails the server stays held, so the excursion's end tries again.
    Trapped(kFinishTrap, [&] {
        if (Running()) m_oIKXApp->EventHandling()->SetEnabled(m_bPrevState);
        m_oIKXApp.Release();
    });
}

}  // namespace ru380labels
