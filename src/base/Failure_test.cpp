/*
 * Checks the text of each failure number and the translation of foreign exceptions. One table
 * drives both StandardDescription and Raise, then a small helper throws different things and hands
 * back what CurrentFailure makes of them.
 */
#include "RU380Labels/base/Failure.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

namespace ru380labels {
namespace {

// The texts users read in reports and transcripts, by failure number.
TEST(Failure, StandardDescriptionsByNumber) {
    const std::pair<int32_t, const char*> cases[] = {
        {err::InvalidProcedureCall, "Invalid procedure call or argument"},
        {err::Overflow, "Overflow"},
        {err::OutOfMemory, "Out of memory"},
        {err::SubscriptOutOfRange, "Subscript out of range"},
        {err::TypeMismatch, "Type mismatch"},
        {err::ObjectNotSet, "Object variable or With block variable not set"},
        {err::InvalidUseOfNull, "Invalid use of Null"},
        {err::ObjectRequired, "Object required"},
        {err::NotSupported, "Object doesn't support this property or method"},
        {err::AutomationError, "Automation error"},
        {1, ""},
    };
    // Number 1 has no standard text, yet Raise must still throw it, with an empty description.
    for (const auto& [number, text] : cases) {
        EXPECT_EQ(StandardDescription(number), text) << number;
        try {
            Raise(number, "Here");
        } catch (const Failure& f) {
            EXPECT_EQ(f.Number(), number);
            EXPECT_EQ(f.Description(), text);
            EXPECT_EQ(f.Source(), "Here");
        }
    }
    // What a library throws becomes a failure too.
    const auto from = [](auto thrown) {
        // CurrentFailure rethrows the active exception, so it has to be called here, within the
        // handler.
        try {
            thrown();
        } catch (...) {
            return CurrentFailure();
        }
        // Reached only if the callable threw nothing; number 0 then fails the checks below.
        return Failure(0, "", "");
    };
    const Failure memory = from([] { throw std::bad_alloc(); });
    EXPECT_EQ(memory.Number(), 7);
    EXPECT_EQ(memory.Description(), "Out of memory");
    // A standard exception keeps its what() text but takes number 440.
    const Failure library = from([] { throw std::runtime_error("vector too long"); });
    EXPECT_EQ(library.Number(), 440);
    EXPECT_EQ(library.Description(), "vector too long");
    // An int is no std::exception, so it lands in the last handler and gets the standard text.
    const Failure unknown = from([] { throw 42; });
    EXPECT_EQ(unknown.Number(), 440);
    EXPECT_EQ(unknown.Description(), "Automation error");
    EXPECT_EQ(unknown.Source(), "RU380Labels");
}

}  // namespace
}  // namespace ru380labels
