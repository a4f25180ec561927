#pragma once
// The HTTP side of `labelhost serve`: the page's files, the stream of changes (Server-Sent
// Events) and the action endpoint. Every request must carry the access token and name the
// server's own address in Host (and Origin, when it has one); bodies are small JSON that is
// checked before it is queued. It never touches the component: it only talks to the channel.
#include <memory>
#include <string>

#include "labelhost/serve/Channel.h"

namespace ru380labels::labelhost::serve {

class HttpFront {
public:
    // At most this many pages stream changes at once; one more is told so.
    static constexpr int kMaxStreams = 8;

    HttpFront(Channel& channel, std::string token);
    ~HttpFront();
    HttpFront(const HttpFront&) = delete;
    HttpFront& operator=(const HttpFront&) = delete;

    // Binds to the address and port (0: a free one) and answers the port; raises
    // reference::InputError when it cannot.
    int Bind(const std::string& address, int port);
    // Serves until Stop; run it on a thread of its own.
    void Listen();
    void Stop();

    // The cookie that carries the token after the first request, named after the port so that
    // servers on other ports of the same address keep theirs.
    std::string CookieName() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// A fresh random access token: 32 hexadecimal digits from the system's random source.
std::string NewToken();

}  // namespace ru380labels::labelhost::serve
