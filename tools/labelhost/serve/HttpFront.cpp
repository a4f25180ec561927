/*
 * Serves the page over HTTP and turns its requests into calls on the channel. Each request first
 * passes Admit, which checks Host, Origin and token; after that a route answers with a file, the
 * state, the event stream or the result of posting an action. Bind must come before Listen,
 * because it fills the names Admit accepts and the port that names the cookie. Apart from the
 * stream counter, which is atomic, the front's own data is only read while requests are served.
 */
#include "labelhost/serve/HttpFront.h"

#include <httplib.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <random>
#include <set>

#include "RU380Labels/reference_host/JsonInput.h"
#include "labelhost/serve/Actions.h"
#include "labelhost/serve/WebFiles.h"

namespace ru380labels::labelhost::serve {

namespace {

// Compares without stopping at the first difference, so timing tells nothing of the token.
bool SameSecret(const std::string& a, const std::string& b) {
    // The loop below indexes both strings with one counter, so it needs equal lengths. An empty
    // token given by the caller ends here as well, as long as the real one is not empty.
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    for (size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

// Walks a Cookie header part by part. In "a=1; b=2" the first part is "a=1" and the second " b=2",
// whose leading blank is cut before the name is compared. A name that is not found gives an empty
// string, which Admit treats as no token.
std::string CookieValue(const std::string& header, const std::string& name) {
    for (size_t at = 0; at < header.size();) {
        size_t end = header.find(';', at);
        if (end == std::string::npos) end = header.size();
        std::string part = header.substr(at, end - at);
        const size_t first = part.find_first_not_of(' ');
        part = first == std::string::npos ? std::string() : part.substr(first);
        // The "=" is compared along with the name, so a cookie for port 80 is not taken for one
        // for port 8080, whose name starts the same.
        if (part.compare(0, name.size() + 1, name + "=") == 0) return part.substr(name.size() + 1);
        at = end + 1;
    }
    return {};
}

void Refuse(httplib::Response& res, int status, const std::string& message) {
    res.status = status;
    res.set_content(message + "\n", "text/plain; charset=utf-8");
}

}  // namespace

struct HttpFront::Impl {
    Impl(Channel& c, std::string t) : channel(c), token(std::move(t)) {}
    // Held by reference, so the channel must outlive the front.
    Channel& channel;
    std::string token;
    httplib::Server server;
    int port = 0;
    // Both sets are empty until Bind, and Admit would refuse every request before then.
    std::set<std::string> hosts, origins;
    std::string primary;  // the address and port it listens on, as a Host header names them
    std::atomic<int> streams{0};

    std::string Cookie() const { return "labelhost_token_" + std::to_string(port); }

    // Host and Origin first: a page of another site, or one reached by a name that only
    // resolves here (DNS rebinding), gets nothing, not even word of a missing token.
    bool Admit(const httplib::Request& req, httplib::Response& res) const {
        // The comparison is exact and includes the port, so a Host without the port is not found
        // unless Bind entered it that way, which it does not.
        if (!hosts.count(req.get_header_value("Host"))) {
            Refuse(res, 403, "This server answers requests to " + primary + " only.");
            return false;
        }
        // A request without an Origin header passes this step and still needs the token.
        if (req.has_header("Origin") && !origins.count(req.get_header_value("Origin"))) {
            Refuse(res, 403, "Requests from another origin are refused.");
            return false;
        }
        // The first non-empty source counts: the query, then the header, then the cookie. A wrong
        // token in the query is refused even when the cookie holds the right one.
        std::string given = req.get_param_value("token");
        if (given.empty()) given = req.get_header_value("X-Labelhost-Token");
        if (given.empty()) given = CookieValue(req.get_header_value("Cookie"), Cookie());
        if (!SameSecret(given, token)) {
            Refuse(res, 403, "The access token is missing or wrong: open the address labelhost serve printed.");
            return false;
        }
        return true;
    }

    void Routes() {
        // Sent with every answer. The policy allows scripts and styles only as files from this
        // server, so inline script or style in the page would not work; images may also be data:
        // URLs.
        server.set_default_headers({
            {"Content-Security-Policy",
             "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self' data:; connect-src 'self'; "
             "base-uri 'none'; form-action 'none'; frame-ancestors 'none'"},
            {"X-Content-Type-Options", "nosniff"},
            {"Referrer-Policy", "no-referrer"},
            {"Cache-Control", "no-store"},
        });
        server.set_payload_max_length(kMaxBody);
        // Each streaming page holds a thread; the rest answer requests. Idle connections let go
        // of theirs soon. Every answer closes its connection: a connection kept alive and idle
        // holds its thread until its timeout even once the server stops, which made every stop
        // wait two seconds while a page was open; on this machine's loopback a new one costs little.
        server.new_task_queue = [] { return new httplib::ThreadPool(kMaxStreams + 8); };
        server.set_keep_alive_timeout(2);
        server.set_keep_alive_max_count(1);
        // Handled tells httplib that the answer is complete, so no route runs after Admit has
        // refused.
        server.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
            return Admit(req, res) ? httplib::Server::HandlerResponse::Unhandled : httplib::Server::HandlerResponse::Handled;
        });
        server.Get("/", [this](const httplib::Request& req, httplib::Response& res) {
            const WebFile* page = FindWebFile("index.html");
            res.set_content(std::string(page->data, page->size), page->type);
            // The cookie is set only when the token came in the address. The page's later requests
            // for files, events and actions then carry it by themselves. HttpOnly hides it from
            // scripts, and SameSite=Strict keeps browsers from sending it with requests started by
            // other sites.
            if (req.has_param("token"))
                res.set_header("Set-Cookie", Cookie() + "=" + token + "; Path=/; HttpOnly; SameSite=Strict");
        });
        // The pattern takes lower-case letters and one ending, so a path with ".." or a further
        // slash does not match. For "/web/app.js" the first group is "app.js".
        server.Get(R"(/web/([a-z]+\.(js|css)))", [](const httplib::Request& req, httplib::Response& res) {
            const WebFile* file = FindWebFile(req.matches[1]);
            if (!file) return Refuse(res, 404, "No such file.");
            res.set_content(std::string(file->data, file->size), file->type);
        });
        server.Get("/state", [this](const httplib::Request&, httplib::Response& res) {
            // Version 0, no lines and no wait ask for everything at once. Before the first Publish
            // the screen is empty, and null is sent in its place to keep the JSON valid.
            const auto u = channel.Newer(0, 0, std::chrono::milliseconds(0));
            res.set_content("{\"screen\":" + (u.screen.empty() ? std::string("null") : u.screen) + ",\"transcript\":" +
                                nlohmann::json(u.lines).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "}",
                            "application/json");
        });
        server.Get("/events", [this](const httplib::Request&, httplib::Response& res) { Stream(res); });
        server.Post("/action", [this](const httplib::Request& req, httplib::Response& res) { Act(req, res); });
    }

    void Stream(httplib::Response& res) {
        // Counting first and comparing afterwards makes the claim one atomic step, so two pages
        // arriving together cannot both take the last place. With a limit of 8, the ninth counts
        // to 9, gives its place back and is refused.
        if (++streams > kMaxStreams) {
            --streams;
            return Refuse(res, 503, "Too many pages are open on this server; close one and reload.");
        }
        struct Seen {
            uint64_t version = 0;
            size_t lines = 0;
        };
        // Stream returns before the provider is called, and httplib calls the provider again and
        // again, so the position lives on the heap and is shared with the lambda.
        auto seen = std::make_shared<Seen>();
        res.set_chunked_content_provider(
            "text/event-stream",
            [this, seen](size_t, httplib::DataSink& sink) {
                // The first call starts from zero and thus sends the whole screen and transcript;
                // later calls send only what is newer. The wait holds this pool thread for up to
                // two seconds.
                const auto u = channel.Newer(seen->version, seen->lines, std::chrono::seconds(2));
                // The page is told of the end by an event of its own, so it can tell a stopped
                // server from a lost connection.
                if (u.stopped) {
                    const std::string bye = "event: stopped\ndata: {}\n\n";
                    sink.write(bye.data(), bye.size());
                    sink.done();
                    return true;
                }
                std::string out;
                // An event ends at a blank line, so the data must stay on one line. PageHost dumps
                // the screen without indentation, and JSON escapes line breaks inside texts.
                if (!u.screen.empty()) out += "event: screen\ndata: " + u.screen + "\n\n";
                if (!u.lines.empty())
                    out += "event: transcript\ndata: " +
                           nlohmann::json(u.lines).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n\n";
                // Something is written every two seconds at least: a page that has gone is noticed by the
                // failed write, and its thread freed.
                if (out.empty()) out = ": nothing new\n\n";
                // The position moves on before the write. If the write fails the stream ends, and
                // a page that connects again starts from zero, so nothing is lost to it.
                seen->version = u.version;
                seen->lines = u.transcriptSize;
                return sink.write(out.data(), out.size());
            },
            [this](bool) { --streams; });
    }

    void Act(const httplib::Request& req, httplib::Response& res) {
        // A prefix test, so "application/json; charset=utf-8" passes too. A plain HTML form cannot
        // send this type.
        if (req.get_header_value("Content-Type").rfind("application/json", 0) != 0)
            return Refuse(res, 415, "An action is sent as application/json.");
        if (req.body.size() > kMaxBody) return Refuse(res, 413, "The action is too large.");
        // With exceptions switched off, bad JSON gives a discarded value, which the next line
        // turns into a 400.
        const auto action = nlohmann::json::parse(req.body, nullptr, false);
        if (action.is_discarded()) return Refuse(res, 400, "The action is no JSON.");
        // Must come before Post: the channel and PageHost read the members expecting this shape.
        if (const auto problem = CheckAction(action); !problem.empty()) return Refuse(res, 400, "Bad action: " + problem + ".");
        // 202 says only that the action waits. What comes of it, a refusal by PageHost included,
        // reaches the page through the event stream.
        switch (channel.Post(action)) {
        case Channel::Posted::Queued: res.status = 202; res.set_content("{\"queued\":true}", "application/json"); return;
        case Channel::Posted::Full: return Refuse(res, 429, "Too many actions are waiting; try again.");
        case Channel::Posted::Stopped: return Refuse(res, 503, "The server is stopping.");
        }
    }
};

// The routes are in place before Bind or Listen can be called, so no request meets a server
// without them.
HttpFront::HttpFront(Channel& channel, std::string token) : impl_(std::make_unique<Impl>(channel, std::move(token))) {
    impl_->Routes();
}

HttpFront::~HttpFront() = default;

int HttpFront::Bind(const std::string& address, int port) {
    // Both ways of binding end in one number: the port on success, and zero or less on failure,
    // which the next check turns into an InputError.
    const int bound = port == 0 ? impl_->server.bind_to_any_port(address) : impl_->server.bind_to_port(address, port)
                                                                               ? port
                                                                               : -1;
    if (bound <= 0) throw reference::InputError("cannot listen on " + address + " port " + std::to_string(port));
    impl_->port = bound;
    const std::string p = ":" + std::to_string(bound);
    // An IPv6 address stands in brackets in a Host header: "::1" on port 8080 becomes
    // "[::1]:8080".
    const std::string named = address.find(':') != std::string::npos ? "[" + address + "]" : address;
    impl_->primary = named + p;
    // The loopback names are accepted beside the bound address. When they are the same, the sets
    // drop the duplicate.
    for (const std::string& h : {named, std::string("127.0.0.1"), std::string("localhost"), std::string("[::1]")}) {
        impl_->hosts.insert(h + p);
        impl_->origins.insert("http://" + h + p);
    }
    return bound;
}

// Blocks its thread until Stop, and needs an earlier successful Bind.
void HttpFront::Listen() { impl_->server.listen_after_bind(); }

// A stream asleep in Channel::Newer wakes at once only if the channel is stopped too; otherwise it
// sleeps out its wait.
void HttpFront::Stop() { impl_->server.stop(); }

std::string HttpFront::CookieName() const { return impl_->Cookie(); }

std::string NewToken() {
    std::random_device random;
    std::string token;
    for (int i = 0; i < 4; ++i) {
        // Eight digits and the closing zero. The padding in %08x keeps leading zeros, so four
        // parts always give 32 digits, none of which needs escaping in an address or a cookie.
        char part[9];
        std::snprintf(part, sizeof part, "%08x", static_cast<unsigned>(random()));
        token += part;
    }
    return token;
}

}  // namespace ru380labels::labelhost::serve
