// Where labelhost's output files go: run as the program, on real files, links, FIFOs and devices.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <nlohmann/json.hpp>
#include <set>
#include <vector>
#include <sstream>
#include <string>

#include "RU380Labels/reference_host/registry/RegistryTestSupport.h"

namespace ru380labels::labelhost {
namespace {
// A namespace of its own, so that sources built together with this one cannot collide with it.
namespace output_file_test {

namespace fs = std::filesystem;
using reference::TempFolder;

const std::string kPlant = std::string(RU380_SOURCE_DIR) + "/samples/plant.json";
// The example P&ID lives beside the project, never in it; RU380_DEXPI_DIR may name its folder.
const std::string kExample = std::string(std::getenv("RU380_DEXPI_DIR") ? std::getenv("RU380_DEXPI_DIR")
                                                                         : RU380_SOURCE_DIR "/../shared/data/dexpi") +
                             "/C01V04-VER.EX01.xml";
const std::string kPid = "<PlantModel><Equipment ID=\"E\"><GenericAttributes><GenericAttribute "
                         "Name=\"TagNameAssignmentClass\" Value=\"P1\"/></GenericAttributes></Equipment></PlantModel>";

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream os;
    os << in.rdbuf();
    return os.str();
}

struct Ran {
    int code = -1;
    std::string out, err;
};

// Runs labelhost in `folder` with `args`; standard output and error go to files outside it.
Ran InFolder(const std::string& folder, const std::string& args) {
    TempFolder streams;
    const std::string command = "cd " + folder + " && " + RU380_LABELHOST + " " + args + " >" + streams.File("out") +
                                " 2>" + streams.File("err") + " </dev/null";
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(streams.File("out")), Slurp(streams.File("err"))};
}

// Names in `folder` other than `expected`, such as a temporary file left behind.
std::vector<std::string> Stray(const std::string& folder, std::set<std::string> expected) {
    std::vector<std::string> stray;
    for (const auto& e : fs::directory_iterator(folder))
        if (!expected.count(e.path().filename().string())) stray.push_back(e.path().filename().string());
    return stray;
}

bool IsSvg(const std::string& text) { return text.find("<svg") != std::string::npos && text.find("</svg>") != std::string::npos; }

struct OutputCase {
    const char* what;
    std::function<bool(const std::string& dir)> setUp;  // false: this machine cannot make the case
    std::string args;                                   // DIR stands for the case's folder
    int code;
    std::string err;                                    // how standard error starts (DIR as above)
    std::function<void(const std::string& dir, const Ran& run)> check;
    std::set<std::string> files;                        // what the folder holds afterwards
};

std::string Replace(std::string text, const std::string& dir) {
    for (size_t at; (at = text.find("DIR")) != std::string::npos;) text.replace(at, 3, dir);
    return text;
}

TEST(OutputFile, WhereTheOutputGoesAndWhatIsRefused) {
    const auto none = [](const std::string&) { return true; };
    const auto file = [](const std::string& name, const std::string& text) {
        return [=](const std::string& dir) { return static_cast<bool>(std::ofstream(dir + "/" + name) << text); };
    };
    const OutputCase cases[] = {
        {"a new file", none, "render " + kPlant + " -o out.svg", 0, "",
         [](const std::string& dir, const Ran& r) {
             EXPECT_TRUE(IsSvg(Slurp(dir + "/out.svg")));
             EXPECT_EQ(r.out, "drew \"PID-C01V04\" into out.svg\n");
         },
         {"out.svg"}},
        {"a file written over keeps its permissions",
         [](const std::string& dir) {
             std::ofstream(dir + "/out.svg") << "old";
             fs::permissions(dir + "/out.svg", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
             return true;
         },
         "render " + kPlant + " -o DIR/out.svg", 0, "",
         [](const std::string& dir, const Ran&) {
             EXPECT_TRUE(IsSvg(Slurp(dir + "/out.svg")));
             EXPECT_EQ(fs::status(dir + "/out.svg").permissions(),
                       fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
         },
         {"out.svg"}},
        {"a symlink is written through and stays a link",
         [](const std::string& dir) {
             fs::create_directory(dir + "/real");
             std::ofstream(dir + "/real/picture.svg") << "old";
             fs::create_symlink("real/picture.svg", dir + "/out.svg");
             return true;
         },
         "render " + kPlant + " -o out.svg", 0, "",
         [](const std::string& dir, const Ran&) {
             EXPECT_TRUE(fs::is_symlink(dir + "/out.svg"));
             EXPECT_TRUE(IsSvg(Slurp(dir + "/real/picture.svg")));
             EXPECT_EQ(Stray(dir + "/real", {"picture.svg"}), std::vector<std::string>{});
         },
         {"out.svg", "real"}},
        {"a dangling symlink makes the file it names",
         [](const std::string& dir) {
             fs::create_symlink("made.svg", dir + "/out.svg");
             return true;
         },
         "render " + kPlant + " -o DIR/out.svg", 0, "",
         [](const std::string& dir, const Ran&) { EXPECT_TRUE(IsSvg(Slurp(dir + "/made.svg"))); },
         {"out.svg", "made.svg"}},
        {"a link planted where the old temporary file went is not followed",
         [](const std::string& dir) {
             std::ofstream(dir + "/victim") << "keep";
             fs::create_symlink("victim", dir + "/out.svg.part");
             return true;
         },
         "render " + kPlant + " -o out.svg", 0, "",
         [](const std::string& dir, const Ran&) {
             EXPECT_EQ(Slurp(dir + "/victim"), "keep");
             EXPECT_TRUE(IsSvg(Slurp(dir + "/out.svg")));
         },
         {"out.svg", "out.svg.part", "victim"}},
        {"a folder", [](const std::string& dir) { return fs::create_directory(dir + "/out.svg"); },
         "render " + kPlant + " -o out.svg", 1, "labelhost: out.svg: cannot write the picture: it is a folder, not a file\n",
         nullptr, {"out.svg"}},
        {"a FIFO", [](const std::string& dir) { return ::mkfifo((dir + "/out.svg").c_str(), 0600) == 0; },
         "render " + kPlant + " -o DIR/out.svg", 1,
         "labelhost: DIR/out.svg: cannot write the picture: it is a FIFO, not a file\n",
         [](const std::string& dir, const Ran&) { EXPECT_EQ(fs::status(dir + "/out.svg").type(), fs::file_type::fifo); },
         {"out.svg"}},
        // Made as /dev/full is, where the program can make device nodes.
        {"a device",
         [](const std::string& dir) { return ::mknod((dir + "/full").c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0; },
         "render " + kPlant + " -o full", 1, "labelhost: full: cannot write the picture: it is a device, not a file\n",
         [](const std::string& dir, const Ran&) { EXPECT_EQ(fs::status(dir + "/full").type(), fs::file_type::character); },
         {"full"}},
        {"a link to a device",
         [](const std::string& dir) { fs::create_symlink("/dev/null", dir + "/null"); return true; },
         "render " + kPlant + " -o null", 1, "labelhost: null: cannot write the picture: it is a device, not a file\n",
         [](const std::string&, const Ran&) { EXPECT_EQ(fs::status("/dev/null").type(), fs::file_type::character); },
         {"null"}},
        {"a folder that does not exist", none, "render " + kPlant + " -o no/out.svg", 1,
         "labelhost: no/out.svg: cannot write the picture: the folder no does not exist\n", nullptr, {}},
        {"the plant it draws", file("plant.json", Slurp(kPlant)), "render plant.json -o plant.json", 1,
         "labelhost: plant.json: cannot write the picture: it is plant.json, one of the inputs\n",
         [](const std::string& dir, const Ran&) { EXPECT_EQ(Slurp(dir + "/plant.json"), Slurp(kPlant)); },
         {"plant.json"}},
        {"a link to the P&ID it imports",
         [](const std::string& dir) {
             std::ofstream(dir + "/pid.xml") << kPid;
             fs::create_symlink("pid.xml", dir + "/plant.json");
             return true;
         },
         "import pid.xml -o plant.json", 1,
         "labelhost: plant.json: cannot write the plant file: it is pid.xml, one of the inputs\n",
         [](const std::string& dir, const Ran&) { EXPECT_EQ(Slurp(dir + "/pid.xml"), kPid); },
         {"pid.xml", "plant.json"}},
        {"a render step over its own scenario",
         file("s.json", R"({"steps": [{"render": "s.json"}]})"), "run " + kPlant + " s.json", 1,
         "labelhost: s.json: cannot write the picture: it is s.json, one of the inputs\n", nullptr, {"s.json"}},
        {"standard output", none, "render " + kPlant + " -o -", 0, "drew \"PID-C01V04\" into standard output\n",
         [](const std::string&, const Ran& r) { EXPECT_TRUE(IsSvg(r.out)); }, {}},
        {"an import to standard output says what it did on standard error", file("pid.xml", kPid),
         "import pid.xml -o -", 0, "imported 1 labels with 1 attribute fields (0 with units) into standard output\n",
         [](const std::string&, const Ran& r) {
             EXPECT_EQ(nlohmann::json::parse(r.out, nullptr, false)["documents"].size(), 1u) << r.out;
         },
         {"pid.xml"}},
        // The tour's sections draw windows; without a folder for pictures they go nowhere.
        {"a tour of the imported example without --pictures",
         [](const std::string& dir) {
             if (!fs::exists(kExample)) return false;
             return InFolder(dir, "import " + kExample + " -o pid.json").code == 0;
         },
         "tour --plant pid.json", 0, "", nullptr, {"pid.json"}},
        {"a tour with --pictures makes the folder", none, "tour --pictures shots/new", 0, "",
         [](const std::string& dir, const Ran&) {
             EXPECT_TRUE(IsSvg(Slurp(dir + "/shots/new/01-before.svg")));
             EXPECT_TRUE(IsSvg(Slurp(dir + "/shots/new/15-after.svg")));
         },
         {"shots"}},
        {"pictures in a file", file("shots", ""), "tour --pictures shots", 1, "labelhost: shots: is no folder for pictures\n",
         nullptr, {"shots"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        if (!c.setUp(dir.Path())) {
            std::cout << "not tried here: " << c.what << "\n";
            continue;
        }
        const Ran r = InFolder(dir.Path(), Replace(c.args, dir.Path()));
        EXPECT_EQ(r.code, c.code) << r.err;
        if (c.code == 0 && c.err.empty()) EXPECT_EQ(r.err, "");
        else EXPECT_EQ(r.err.substr(0, Replace(c.err, dir.Path()).size()), Replace(c.err, dir.Path()));
        if (c.check) c.check(dir.Path(), r);
        EXPECT_EQ(Stray(dir.Path(), c.files), std::vector<std::string>{});
    }
}

}  // namespace output_file_test
}  // namespace
}  // namespace ru380labels::labelhost
