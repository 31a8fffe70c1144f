// k5206-sim: a simulated K5206 meter on a pseudo-terminal or a serial port.
//
// Prints the path of the port that the program should open on the first
// line of standard output, then answers the driver like a meter until it is
// stopped (SIGINT, SIGTERM) or a hang-up fault ends it.

#include "metersimulator.h"
#include "portendpoint.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <getopt.h>
#include <poll.h>
#include <termios.h>
#include <string>
#include <unistd.h>

namespace {

// A handler may only touch an object of this type; the main loop tests it on every round.
volatile std::sig_atomic_t g_stop = 0;

void onSignal(int)
{
    g_stop = 1;
}

// Goes to standard output for --help (exit 0) and to standard error for an unknown option (exit
// 2).
void usage(FILE *to)
{
    std::fprintf(to,
        "Usage: k5206-sim [options]\n"
        "A simulated K5206 insulation tester. Prints the port path on its first output line.\n\n"
        "  --scenario NAME       what the meter does (default insulation):\n"
        "                          insulation, pi, dar, comparator-pass, comparator-fail,\n"
        "                          memory, voltage-dc, voltage-ac, dump\n"
        "  --voltage V           test voltage: 250, 500, 1000, 2500 or 5000 (default 1000)\n"
        "  --seed N              seed of every random choice (default 1)\n"
        "  --time-scale F        simulated seconds per real second (default 1; 60 runs a\n"
        "                        10-minute PI test in 10 s)\n"
        "  --step-ms N           advance the simulated clock by N ms per reading instead of\n"
        "                        following the wall clock (fully repeatable runs)\n"
        "  --records N           records in the meter's memory for the dump (default 25)\n"
        "  --dump-after N        readings before the memory upload of the dump scenario (default 3)\n"
        "  --limit NNN[M|G]      comparator limit, three digits and unit (default 100M)\n"
        "  --garbage-every N     line noise before every N-th reply\n"
        "  --bad-crc-every N     a damaged checksum on every N-th reply\n"
        "  --stall-after N       stop answering after N replies ...\n"
        "  --stall-ms N          ... for N ms (default 3000)\n"
        "  --hangup-after N      hang up after N replies and exit\n"
        "  --port PATH           serve a real serial port instead of a new pseudo-terminal\n"
        "  --link PATH           also make a symbolic link PATH to the pseudo-terminal\n"
        "  --verbose             log requests and replies on standard error\n"
        "  --help                this text\n"
        "  --version             the simulator's version\n");
}

// The whole text must be one decimal number within min and max: "12x", an empty text and an
// overflowing number all fail, and out then keeps its value.
bool parseInt(const char *text, long min, long max, long &out)
{
    char *end = nullptr;
    // strtol() signals overflow through errno and does not clear it on success, so an old error
    // would otherwise reject a good number.
    errno = 0;
    const long v = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || v < min || v > max)
        return false;
    out = v;
    return true;
}

// "250G" gives the digits 2, 5, 0 and unit 1; "100" and "100M" both give unit 0. The digits are
// written as they are read, so after a false return config may be half changed and must not be
// used.
bool parseLimit(const char *text, SimulatorConfig &config)
{
    const std::string s = text;
    if (s.size() < 3 || s.size() > 4)
        return false;
    for (int i = 0; i < 3; ++i) {
        if (s[i] < '0' || s[i] > '9')
            return false;
        config.limitDigits[i] = static_cast<std::uint8_t>(s[i] - '0');
    }
    if (s.size() == 4 && s[3] != 'M' && s[3] != 'G')
        return false;
    config.limitUnit = s.size() == 4 && s[3] == 'G' ? 1 : 0;
    return true;
}

// The steady clock never jumps when the system time is set, which keeps simulated time from
// running backwards.
std::int64_t nowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

int main(int argc, char **argv)
{
    enum {
        // Must stay in the same order as kOptions: the error message below finds an option's name
        // by its distance from OptScenario. An option added to one list goes at the same place in
        // the other.
        OptScenario = 1000, OptVoltage, OptSeed, OptTimeScale, OptStepMs, OptRecords, OptDumpAfter, OptLimit,
        OptGarbage, OptBadCrc, OptStallAfter, OptStallMs, OptHangup, OptPort, OptLink, OptVerbose, OptHelp, OptVersion,
    };
    static const option kOptions[] = {
        { "scenario", required_argument, nullptr, OptScenario },
        { "voltage", required_argument, nullptr, OptVoltage },
        { "seed", required_argument, nullptr, OptSeed },
        { "time-scale", required_argument, nullptr, OptTimeScale },
        { "step-ms", required_argument, nullptr, OptStepMs },
        { "records", required_argument, nullptr, OptRecords },
        { "dump-after", required_argument, nullptr, OptDumpAfter },
        { "limit", required_argument, nullptr, OptLimit },
        { "garbage-every", required_argument, nullptr, OptGarbage },
        { "bad-crc-every", required_argument, nullptr, OptBadCrc },
        { "stall-after", required_argument, nullptr, OptStallAfter },
        { "stall-ms", required_argument, nullptr, OptStallMs },
        { "hangup-after", required_argument, nullptr, OptHangup },
        { "port", required_argument, nullptr, OptPort },
        { "link", required_argument, nullptr, OptLink },
        { "verbose", no_argument, nullptr, OptVerbose },
        { "help", no_argument, nullptr, OptHelp },
        { "version", no_argument, nullptr, OptVersion },
        { nullptr, 0, nullptr, 0 },
    };

    SimulatorConfig config;
    std::string port, link;
    bool verbose = false;
    int opt;
    // No short options exist, and an unknown or incomplete option comes back as '?', which lands
    // in the default case.
    while ((opt = getopt_long(argc, argv, "", kOptions, nullptr)) != -1) {
        long v = 0;
        bool ok = true;
        switch (opt) {
        case OptScenario: ok = scenarioFromName(optarg, config.scenario); break;
        case OptVoltage:
            // The range check keeps the value within an int before the cast; the second test then
            // admits only the supported voltages. A rejected value still reaches config, but the
            // program exits before using it.
            ok = parseInt(optarg, 0, 10000, v) && isSupportedTestVoltage(int(v));
            config.testVoltage = int(v);
            break;
        case OptSeed: {
            char *end = nullptr;
            errno = 0;
            // Read as unsigned long long because a seed may need all 64 bits, more than parseInt()
            // can carry.
            config.seed = std::strtoull(optarg, &end, 10);
            ok = errno == 0 && end != optarg && *end == '\0';
            break;
        }
        case OptTimeScale: {
            char *end = nullptr;
            config.timeScale = std::strtod(optarg, &end);
            // The comparisons also turn away "nan" and "inf", which strtod() accepts.
            ok = end != optarg && *end == '\0' && config.timeScale > 0 && config.timeScale <= 100000;
            break;
        }
        // Zero keeps the meter on the wall clock; any larger value switches it to fixed steps.
        case OptStepMs: ok = parseInt(optarg, 0, 3600000, v); config.stepMs = int(v); break;
        case OptRecords: ok = parseInt(optarg, 0, 999, v); config.records = int(v); break;
        case OptDumpAfter: ok = parseInt(optarg, 0, 1000000, v); config.dumpAfter = int(v); break;
        case OptLimit: ok = parseLimit(optarg, config); break;
        case OptGarbage: ok = parseInt(optarg, 0, 1000000, v); config.garbageEvery = int(v); break;
        case OptBadCrc: ok = parseInt(optarg, 0, 1000000, v); config.badCrcEvery = int(v); break;
        case OptStallAfter: ok = parseInt(optarg, 0, 1000000, v); config.stallAfter = int(v); break;
        case OptStallMs: ok = parseInt(optarg, 0, 3600000, v); config.stallMs = int(v); break;
        case OptHangup: ok = parseInt(optarg, 0, 1000000, v); config.hangupAfter = int(v); break;
        case OptPort: port = optarg; break;
        case OptLink: link = optarg; break;
        case OptVerbose: verbose = true; break;
        case OptHelp: usage(stdout); return 0;
        case OptVersion: std::printf("k5206-sim %s\n", K5206_SIM_VERSION); return 0;
        default: usage(stderr); return 2;
        }
        // Only options with an argument can clear ok, so optarg is set here.
        if (!ok) {
            std::fprintf(stderr, "k5206-sim: bad value for --%s: %s\n", kOptions[opt - OptScenario].name, optarg);
            return 2;
        }
    }
    if (optind < argc) {
        std::fprintf(stderr, "k5206-sim: unexpected argument %s\n", argv[optind]);
        return 2;
    }

    // The flags stay zero, and a signal that arrives during poll() ends it with EINTR, so the loop
    // gets to see g_stop.
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
    // Otherwise a write to a broken pipe would kill the process before the error could be reported
    // and the link removed.
    std::signal(SIGPIPE, SIG_IGN);

    PortEndpoint endpoint;
    std::string error;
    const bool opened = port.empty() ? endpoint.openPseudoTerminal(error) : endpoint.openSerialPort(port, 9600, error);
    if (!opened) {
        std::fprintf(stderr, "k5206-sim: %s\n", error.c_str());
        return 1;
    }
    // symlink() fails if the name exists, so a link left by an earlier run has to go first.
    if (!link.empty()) {
        ::unlink(link.c_str());
        if (::symlink(endpoint.path().c_str(), link.c_str()) != 0) {
            std::fprintf(stderr, "k5206-sim: cannot link %s: %s\n", link.c_str(), std::strerror(errno));
            return 1;
        }
    }
    std::printf("%s\n", endpoint.path().c_str());
    // Standard output is block buffered when it is a pipe, and a program waiting for the path
    // would wait in vain without the flush.
    std::fflush(stdout);
    if (verbose)
        std::fprintf(stderr, "k5206-sim: %s scenario at %d V, seed %llu, on %s\n", scenarioName(config.scenario).c_str(),
                     config.testVoltage, static_cast<unsigned long long>(config.seed), endpoint.path().c_str());

    MeterSimulator meter(config);
    // The meter gets milliseconds since this moment, not the raw clock value.
    const std::int64_t start = nowMs();
    int status = 0;
    unsigned char buffer[4096];
    while (!g_stop) {
        pollfd p { endpoint.fd(), POLLIN, 0 };
        // The timeout covers a signal that lands between the test of g_stop and the call: it is
        // noticed within 200 ms even if no byte arrives.
        const int ready = ::poll(&p, 1, 200);
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            std::fprintf(stderr, "k5206-sim: poll: %s\n", std::strerror(errno));
            status = 1;
            break;
        }
        if (ready == 0)
            continue;
        // A read may return part of a request or several at once; the bytes go to the meter's
        // decoder as they come, which sorts them into frames.
        const ssize_t n = ::read(endpoint.fd(), buffer, sizeof buffer);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        // End of file and every error other than the two above end the run with status 1.
        if (n <= 0) {
            std::fprintf(stderr, "k5206-sim: the line closed\n");
            status = 1;
            break;
        }
        const MeterSimulator::Output out = meter.receive(buffer, static_cast<std::size_t>(n), nowMs() - start);
        if (verbose && !out.bytes.empty())
            std::fprintf(stderr, "k5206-sim: %zd bytes in, %zu bytes out, reading %llu\n", n, out.bytes.size(),
                         static_cast<unsigned long long>(meter.readingsSent()));
        // Written before hangUp is looked at, so the reply that triggers the hang-up is still
        // sent.
        if (!out.bytes.empty() && !endpoint.writeAll(out.bytes.data(), out.bytes.size())) {
            std::fprintf(stderr, "k5206-sim: write: %s\n", std::strerror(errno));
            status = 1;
            break;
        }
        // A requested hang-up is a normal end: status stays 0.
        if (out.hangUp) {
            if (verbose)
                std::fprintf(stderr, "k5206-sim: hanging up\n");
            // Let the last reply leave before the line drops.
            endpoint.drain(1000);
            break;
        }
    }
    // Every way out of the loop passes here, so the symbolic link does not outlive the run.
    endpoint.close();
    if (!link.empty())
        ::unlink(link.c_str());
    return status;
}
