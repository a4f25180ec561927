#pragma once
#include <ostream>
#include <string>

namespace ru380labels::labelhost {

struct ServeOptions {
    std::string plant;
    std::string address = "127.0.0.1";
    int port = 0;  // 0: a free one
    bool open = false;
    std::string data;    // the data store; empty: the plant's own under the user's data folder
    bool fresh = false;  // the plant's own data store starts empty
};

// The data store serve keeps a plant's edits in when none is named: PLANT's stem and a hash of its
// full path, under $XDG_DATA_HOME/RU380Labels (else ~/.local/share/RU380Labels), made when missing.
std::string DefaultDataFile(const std::string& plant);

// `labelhost serve PLANT [--port N] [--address A] [--open] [--data FILE | --fresh]`: loads the
// plant and lays the data store's kept edits over it, prints the page's
// address with its access token on one line, and serves until SIGINT or SIGTERM; the component
// runs on this thread, the server on others. Answers the exit code; bad input raises
// reference::InputError.
int RunServe(const ServeOptions& options, std::ostream& out, std::ostream& err);

}  // namespace ru380labels::labelhost
