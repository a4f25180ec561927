#pragma once
// A test on a fresh reference host: an empty journal, no fault planned, no error service yet.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RU380Labels/commands/ErrorReporting.h"
#include "RU380Labels/reference_host/Faults.h"
#include "RU380Labels/reference_host/Journal.h"
#include "RU380Labels/reference_host/ReferenceHost.h"

namespace ru380labels::reference {

class HostTest : public ::testing::Test {
protected:
    HostTest() {
        UnloadErrorService();
        TheFaults().Disarm();
        TheJournal().Clear();
    }
    ~HostTest() override {
        TheFaults().Disarm();
        UnloadErrorService();
    }

    static std::vector<JournalEntry> Reports() { return TheJournal().OfKind("ReportError"); }
    // The kinds of the journal entries that are among `kinds`, in order.
    static std::vector<std::string> KindsAmong(const std::vector<std::string>& kinds) {
        std::vector<std::string> r;
        for (const auto& k : TheJournal().Kinds())
            for (const auto& w : kinds)
                if (k == w) r.push_back(k);
        return r;
    }

    ReferenceHost host;
};

}  // namespace ru380labels::reference
