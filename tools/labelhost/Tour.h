#pragma once
#include <ostream>
#include <string>

#include <vector>

namespace ru380labels::labelhost {

struct TourSection {
    const char* title;
    const char* scenario;  // run on a freshly loaded plant
};

// The tour of the example P&ID imported with `labelhost import`, and its document's name, by
// which the tour knows such a plant.
extern const char* const kPidDocument;
const std::vector<TourSection>& PidTourSections();

// The tour of the bundled sample plant.
const std::vector<TourSection>& SampleTourSections();

// The sections the tour runs on a plant: the imported example's own when the plant is one,
// else those of the sample plant. Bad plant input raises reference::InputError.
std::vector<TourSection> TourSectionsFor(const std::string& plantPath);

// The sample plant is built into the program (from samples/plant.json), so that a copied or
// installed labelhost tours it wherever it runs. A tour or a sweep of the tour names it by an
// empty plant path, which is what SamplePlantPath() answers; messages call it kSamplePlantName.
inline constexpr const char* kSamplePlantName = "the sample plant";
std::string SamplePlantPath();
// A tour's plant: the text of the named file (reference::InputError when it cannot be read), or
// the sample plant's for an empty path; and its name for messages.
std::string ReadTourPlant(const std::string& plantPath);
std::string TourPlantName(const std::string& plantPath);

// Runs the built-in tour of every command on a plant. Answers the exit code. With a
// pictures folder, each section leaves a picture of the active sheet before and after it there
// (NN-before.svg, NN-after.svg), and its dialogs' pictures where its scripted user asks.
// With a data store, each section's plant has the changes kept there laid over it, and its commits
// are kept.
int RunTour(const std::string& plantPath, std::ostream& out, bool json, const std::string& pictures = {},
            const std::string& dataFile = {});

}  // namespace ru380labels::labelhost
