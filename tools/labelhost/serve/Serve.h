#pragma once
#include <ostream>
#include <string>

namespace ru380labels::labelhost {

struct ServeOptions {
    std::string plant;
    std::string address = "127.0.0.1";
    int port = 0;  // 0: a free one
    bool open = false;
};

// `labelhost serve PLANT [--port N] [--address A] [--open]`: loads the plant, prints the page's
// address with its access token on one line, and serves until SIGINT or SIGTERM; the component
// runs on this thread, the server on others. Answers the exit code; bad input raises
// reference::InputError.
int RunServe(const ServeOptions& options, std::ostream& out, std::ostream& err);

}  // namespace ru380labels::labelhost
