/*
 * Serves one plant to a browser from start to stop. The calling thread loads the plant, lays the
 * data store over it and then runs the page host, while a second thread listens for HTTP requests
 * and a third waits for a stop signal. The three meet in one channel, and stopping it is how a
 * signal ends the run. Signals must be blocked before the threads start, and the port bound before
 * its address is printed.
 */
#include "labelhost/serve/Serve.h"

#include <pthread.h>
#include <spawn.h>
#include <sys/wait.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <thread>

#include "RU380Labels/reference_host/JsonInput.h"
#include "RU380Labels/reference_host/PlantFile.h"
#include "labelhost/Export.h"
#include "labelhost/serve/HttpFront.h"
#include "labelhost/serve/PageHost.h"

extern char** environ;

namespace ru380labels::labelhost {

namespace {

bool Loopback(const std::string& address) {
    return address == "localhost" || address == "::1" || address.rfind("127.", 0) == 0;
}

// Hands the address to the desktop's browser; the server does not wait for it.
void OpenBrowser(const std::string& url, std::ostream& err) {
    pid_t pid = 0;
    const char* argv[] = {"xdg-open", url.c_str(), nullptr};
    // Not with the stop signals blocked, as this thread has them.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    // Without this flag the spawn ignores the mask set above and the child inherits the blocked
    // signals.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    const int spawned = posix_spawnp(&pid, "xdg-open", nullptr, &attributes, const_cast<char* const*>(argv), environ);
    posix_spawnattr_destroy(&attributes);
    if (spawned != 0) {
        err << "labelhost: serve: cannot start xdg-open; open the address above in a browser\n";
        return;
    }
    // Reaps the child so that it does not stay a zombie. The pid is captured by value because the
    // detached thread outlives this call.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
}

}  // namespace

std::string DefaultDataFile(const std::string& plant) {
    namespace fs = std::filesystem;
    fs::path base;
    // An unset, empty or relative XDG_DATA_HOME falls through to HOME.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && fs::path(xdg).is_absolute()) base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home) base = fs::path(home) / ".local" / "share";
    else throw reference::InputError("serve: neither XDG_DATA_HOME nor HOME names a folder for the edits; name one with --data FILE");
    const fs::path folder = base / "RU380Labels";
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) throw reference::InputError("serve: cannot make " + folder.string() + " for the edits: " + ec.message());
    // Two plants of one name in different folders keep their edits apart.
    const fs::path full = plant.empty() || plant == "-" ? fs::path(plant) : fs::weakly_canonical(fs::absolute(plant), ec);
    // For "one/plant.json" the name is "plant-", up to eight hex digits and ".db". A change to the
    // hash or its input renames the store, and edits kept under the old name are no longer found.
    std::ostringstream name;
    name << (plant.empty() ? std::string("sample-plant") : plant == "-" ? std::string("stdin") : fs::path(plant).stem().string())
         << "-" << std::hex << (std::hash<std::string>{}(full.string()) & 0xffffffffu) << ".db";
    return (folder / name.str()).string();
}

int RunServe(const ServeOptions& options, std::ostream& out, std::ostream& err) {
    reference::ReferenceHost host;
    reference::LoadPlantFile(host, options.plant);
    // Refused before anything is deleted, so a store named by the user is left as it was.
    if (options.fresh && !options.data.empty())
        throw reference::InputError("serve: --fresh empties the plant's own data store; to start " + options.data +
                                    " empty, remove it yourself");
    const std::string dataFile = options.data.empty() ? DefaultDataFile(options.plant) : options.data;
    if (options.fresh) {
        std::error_code ec;
        // The suffixes are those SQLite gives its companion files; they go with the store, before
        // it is opened, so no old journal is applied to the new one.
        for (const char* side : {"", "-journal", "-wal", "-shm"}) std::filesystem::remove(dataFile + side, ec);
    }
    OpenData(host, dataFile, err);
    err << "labelhost: serve: the edits are kept in " << dataFile << (options.fresh ? " (started empty)" : "") << "\n";
    if (options.port < 0 || options.port > 65535)
        throw reference::InputError("serve: --port " + std::to_string(options.port) + ": not a port (0 to 65535)");

    // SIGINT and SIGTERM go to one thread that waits for them; every other thread, made after
    // this, has them blocked.
    sigset_t stopSignals, previous;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, &previous);
    // A write to a connection the browser has closed then fails with an error instead of ending
    // the process.
    std::signal(SIGPIPE, SIG_IGN);

    serve::Channel channel;
    const std::string token = serve::NewToken();
    serve::HttpFront front(channel, token);
    int port = 0;
    try {
        // No thread runs yet, so a failed bind needs just the signal mask put back.
        port = front.Bind(options.address, options.port);
    } catch (...) {
        pthread_sigmask(SIG_SETMASK, &previous, nullptr);
        throw;
    }
    if (!Loopback(options.address))
        err << "labelhost: serve: warning: listening on " << options.address
            << ", which other machines may reach; the token is all that guards the plant\n";
    std::thread server([&] { front.Listen(); });
    std::thread signals([&] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        channel.Stop();
    });

    // An IPv6 address needs brackets to set it apart from the port: "::1" becomes "[::1]".
    const std::string hostName = options.address.find(':') != std::string::npos ? "[" + options.address + "]" : options.address;
    out << "labelhost: serving " << reference::InputName(options.plant) << " at http://" << hostName << ":" << port
        << "/?token=" << token << "  (Ctrl-C ends)" << std::endl;
    if (options.open) OpenBrowser("http://" + hostName + ":" + std::to_string(port) + "/?token=" + token, err);

    {
        serve::PageHost page(host, channel);
        page.Run();
    }
    // Stopping the front lets the listening thread finish. Both threads use locals of this
    // function by reference, so they are joined before it returns.
    front.Stop();
    server.join();
    signals.join();
    // A further stop signal sent during shutdown stays pending until this line unblocks it.
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    out << "labelhost: stopped" << std::endl;
    return 0;
}

}  // namespace ru380labels::labelhost
