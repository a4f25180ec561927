#pragma once
#include <ostream>
#include <string>

namespace ru380labels::labelhost {

// The bundled sample plant: beside the program's build tree or in the source tree.
std::string SamplePlantPath();

// Runs the built-in tour of every command built so far on a plant. Answers the exit code.
int RunTour(const std::string& plantPath, std::ostream& out, bool json);

}  // namespace ru380labels::labelhost
