// qb-server: the local development game server (see DevServer.h and the README).
//
//   qb-server [--data DIR] [--port N] [--client-settings FILE] [--seed N] [--tutorial-download]
//             [--clock-offset S] [--extract-scale N] [--reply-delay ROUTE=MS]
//
// Prints "qb-server: ready on https://127.0.0.1:<port>" once it serves, and stops on
// SIGINT or SIGTERM.
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <cstring>
#include <iostream>
#include <string>

#include "DevServer.h"
#include "platform/engine/Settings.h"

namespace {

// Sends the reason and the whole option list to stderr and returns 2, so a caller can refuse an
// option in one statement with `return usage(...)`. It does not exit by itself.
int usage(const char* why) {
    std::cerr << "qb-server: " << why << "\n"
              << "usage: qb-server [--data DIR] [--port N] [--client-settings FILE] [--seed N] [--tutorial-download]\n"
              << "                 [--clock-offset S] [--extract-scale N] [--reply-delay ROUTE=MS]\n"
              << "  --data DIR              data folder (key, certificate, content, players); default qb-server-data\n"
              << "  --port N                port on 127.0.0.1 (default: a free one)\n"
              << "  --client-settings FILE  write the client's settings file there on start\n"
              << "  --seed N                seed of the server's draws (default 1)\n"
              << "  --tutorial-download     answer a new player's first download with the tutorial's bundles only\n"
              << "  --clock-offset S        the server's clock moved by S seconds (qb-client takes the same\n"
              << "                          option): a walk at an instant a test chooses, a daily reset on cue\n"
              << "  --extract-scale N       a player's own extractions run N times the content's time, which the\n"
              << "                          partners who join share (default 1; the play walks lengthen it)\n"
              << "  --reply-delay ROUTE=MS  the reply to ROUTE (e.g. u/t) leaves MS milliseconds after the request\n"
              << "                          was applied (repeatable): a slow network at a chosen moment\n"
              << "The signing values are the client's settings SECRET_SALT and SECRET_TS_DIFF\n"
              << "(environment QB_SECRET_SALT, QB_SECRET_TS_DIFF, or the file $QB_SETTINGS_FILE).\n";
    return 2;
}

}  // namespace

// Parses every option before anything is built, so a bad one ends the process with no server
// created. Exit status is 2 for a refused option, 1 for an exception from the server block, and 0
// after a stop signal or --help.
int main(int argc, char** argv) {
    qbserver::ServerOptions options;
    std::string clientSettings;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the next argument and advances i past it, so the loop does not read it again as an
        // option. A leading dash is not special, which lets `--clock-offset -3600` work. At the
        // end of the line it gives nullptr, so each branch tests v before using it.
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (a == "--data") {
            const char* v = value();
            if (!v || !*v) return usage("--data needs a folder");
            options.dataDir = v;
        } else if (a == "--port") {
            const char* v = value();
            char* end = nullptr;
            long port = v ? std::strtol(v, &end, 10) : -1;
            // With no value, end is still null; testing !v first keeps *end from being read.
            // Trailing text as in "80x" leaves *end at 'x' and is refused.
            if (!v || *end || port < 0 || port > 65535) return usage("--port needs a number from 0 to 65535");
            options.port = static_cast<int>(port);
        } else if (a == "--client-settings") {
            const char* v = value();
            if (!v || !*v) return usage("--client-settings needs a path");
            clientSettings = v;
        } else if (a == "--seed") {
            const char* v = value();
            char* end = nullptr;
            unsigned long seed = v ? std::strtoul(v, &end, 10) : 0;
            // The bound is checked on the wider type, before the cast to 32 bits could drop high
            // bits.
            if (!v || !*v || *end || seed > 0xffffffffUL) return usage("--seed needs a whole number from 0 to 4294967295");
            options.seed = static_cast<uint32_t>(seed);
        } else if (a == "--clock-offset") {
            const char* v = value();
            char* end = nullptr;
            const long long shift = v ? std::strtoll(v, &end, 10) : 0;
            // The bound of 2^40 seconds either way keeps the later addition to the current time
            // far from overflow. Input too large for strtoll comes back as its extreme value and
            // fails here too.
            if (!v || !*v || *end || shift < -(1LL << 40) || shift > (1LL << 40))
                return usage("--clock-offset needs whole seconds");
            // Captures shift by value because the local is gone once this branch ends. The time is
            // read on each call, so the moved clock keeps running: 3600 stays one hour ahead.
            options.clock = [shift] { return static_cast<int64_t>(std::time(nullptr)) + shift; };
        } else if (a == "--extract-scale") {
            const char* v = value();
            char* end = nullptr;
            const long scale = v ? std::strtol(v, &end, 10) : 0;
            if (!v || !*v || *end || scale < 1 || scale > 1000) return usage("--extract-scale needs a whole number from 1 to 1000");
            options.playerExtractScale = scale;
        } else if (a == "--reply-delay") {
            const char* v = value();
            const std::string text = v ? v : "";
            const auto eq = text.find('=');
            char* end = nullptr;
            const long ms = eq == std::string::npos ? -1 : std::strtol(text.c_str() + eq + 1, &end, 10);
            // "u/t=250" has eq 3 and parses 250 from index 4. The size test is needed for "u/t=",
            // where strtol would give 0 with *end at the terminator and pass as no delay.
            if (eq == std::string::npos || eq == 0 || eq + 1 == text.size() || *end || ms < 0 || ms > 600000)
                return usage("--reply-delay needs ROUTE=MS, MS from 0 to 600000");
            options.replyDelays[text.substr(0, eq)] = std::chrono::milliseconds(ms);
        } else if (a == "--tutorial-download") {
            options.reducedTutorialDownload = true;
        } else if (a == "--help" || a == "-h") {
            // The status 2 is dropped here, since asking for help is not an error.
            usage("the local development game server");
            return 0;
        } else {
            return usage(("unknown option " + a).c_str());
        }
    }
    if (const char* file = std::getenv("QB_SETTINGS_FILE"); file && *file) engine::Settings::load(file);

    // The signals wait for sigwait below, so no handler runs on a server thread.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Must come before the server is constructed: new threads inherit this mask, and sigwait needs
    // the signals blocked. One that arrives during start-up stays pending and ends the wait at
    // once.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // Writing to a connection the peer has closed would otherwise kill the process; now the write
    // fails with an error instead.
    signal(SIGPIPE, SIG_IGN);

    try {
        qbserver::DevServer server(options);
        // Written before the ready line, so a script that waits for that line finds the file in
        // place.
        if (!clientSettings.empty()) server.writeClientSettings(clientSettings);
        server.start();
        // std::endl flushes, so a parent process reading through a pipe sees the line immediately.
        std::cout << "qb-server: ready on " << server.baseUrl() << " (data " << options.dataDir << ")" << std::endl;
        int sig = 0;
        sigwait(&stopSignals, &sig);
        std::cerr << "qb-server: stopping on signal " << sig << std::endl;
        server.stop();
    } catch (const std::exception& ex) {
        std::cerr << "qb-server: cannot start: " << ex.what() << std::endl;
        return 1;
    }
    return 0;
}
