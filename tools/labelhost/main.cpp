// labelhost: runs the label commands on the reference host, the way the editor would.
#include <iostream>
#include <string>
#include <vector>

#include "labelhost/Scenario.h"
#include "labelhost/SettingsCommand.h"
#include "labelhost/Show.h"
#include "labelhost/Tour.h"
#include "reference_host/PlantFile.h"

namespace {
const char* const kUsage =
    "usage:\n"
    "  labelhost show PLANT                 print the plant as the reference host holds it\n"
    "  labelhost run PLANT SCENARIO [--json] run a scenario and print what happened\n"
    "  labelhost tour [--plant PLANT] [--json] run the built-in tour on the sample plant\n"
    "  labelhost settings [--store FILE] [set NAME VALUE]  list or write the editor's settings\n";

int Usage(const std::string& complaint) {
    std::cerr << "labelhost: " << complaint << "\n" << kUsage;
    return 2;
}
}  // namespace

int main(int argc, char** argv) {
    using namespace ru380labels;
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return Usage("say what to do");
    const std::string verb = args.front();
    args.erase(args.begin());
    bool json = false;
    std::vector<std::string> rest;
    std::string plant;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--json" && verb != "settings") {
            json = true;
        } else if (args[i] == "--plant" && verb == "tour") {
            if (i + 1 >= args.size()) return Usage("--plant needs a file");
            plant = args[++i];
        } else {
            rest.push_back(args[i]);
        }
    }
    try {
        if (verb == "show") {
            if (rest.size() != 1) return Usage("show takes one plant file");
            reference::ReferenceHost host;
            reference::LoadPlantFile(host, rest[0]);
            labelhost::ShowPlant(host, std::cout);
            return 0;
        }
        if (verb == "run") {
            if (rest.size() != 2) return Usage("run takes a plant file and a scenario file");
            reference::ReferenceHost host;
            reference::LoadPlantFile(host, rest[0]);
            labelhost::ScenarioRunner runner(host, std::cout, json);
            runner.RunFile(rest[1]);
            runner.ReleaseAll();
            for (const auto& p : runner.Problems()) std::cerr << "labelhost: " << rest[1] << ": " << p << "\n";
            return runner.Problems().empty() ? 0 : 3;
        }
        if (verb == "tour") {
            if (!rest.empty()) return Usage("tour takes no file but --plant");
            return labelhost::RunTour(plant.empty() ? labelhost::SamplePlantPath() : plant, std::cout, json);
        }
        if (verb == "settings") return labelhost::RunSettingsCommand(rest, std::cout, std::cerr);
        return Usage("unknown command \"" + verb + "\"");
    } catch (const reference::InputError& e) {
        std::cerr << "labelhost: " << e.what() << "\n";
        return 1;
    } catch (const Failure& f) {
        std::cerr << "labelhost: failure " << f.Number() << ": " << f.Description() << "\n";
        return 1;
    }
}
