#include "platform/device/UrlOpener.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/engine/Log.h"

namespace bf {

namespace {

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The address as it may appear in a log line: control characters shown as '?', long ones cut.
std::string printable(const std::string& url) {
    std::string out = url.size() > 200 ? url.substr(0, 200) + "..." : url;
    for (char& c : out) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) c = '?';
    }
    return out;
}

bool refuse(std::string* why, const char* reason) {
    if (why) *why = reason;
    return false;
}

}  // namespace

bool UrlOpener::isAllowed(std::string_view url, std::string* why) {
    if (url.empty()) return refuse(why, "the address is empty");
    if (url.size() > MaxLength) return refuse(why, "the address is too long");
    for (const char c : url) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7F) return refuse(why, "the address holds a space or control character");
        if (c == '\\') return refuse(why, "the address holds a backslash");
    }
    const size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0) return refuse(why, "the address has no scheme");
    std::string scheme;
    for (const char c : url.substr(0, colon)) scheme += lower(c);
    const bool web = scheme == "http" || scheme == "https";
    if (!web && scheme != "market" && scheme != "itms-apps") {
        return refuse(why, "only web and store-page addresses are opened");
    }
    const std::string_view rest = url.substr(colon + 1);
    if (rest.substr(0, 2) != "//") return refuse(why, "the address has no host");
    std::string_view authority = rest.substr(2);
    authority = authority.substr(0, authority.find_first_of("/?#"));
    // The host is what lies between any "user@" and any ":port".
    std::string_view host = authority;
    const size_t at = host.rfind('@');
    if (at != std::string_view::npos) host = host.substr(at + 1);
    if (web && !host.empty() && host.front() != '[') host = host.substr(0, host.find(':'));
    if (host.empty()) return refuse(why, "the address has no host");
    return true;
}

bool UrlOpener::open(const std::string& url) {
    std::string why;
    if (!isAllowed(url, &why)) {
        Log::warning("Refused to open the address \"" + printable(url) + "\": " + why + ".");
        return false;
    }
    opened_.push_back(url);
    if (!enabled_) return true;
    if (!launch(url)) {
        Log::warning("Could not start " + program_ + " to open " + url + ".");
        return false;
    }
    return true;
}

// Starts the program with the address as its only argument, in a grandchild process that nobody
// waits for (the intermediate child exits at once and is reaped here). A close-on-exec pipe tells
// whether the program started: it reaches end-of-file on a successful exec, or carries the errno.
bool UrlOpener::launch(const std::string& url) const {
    std::string program = program_;
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};

    int status[2];
    if (pipe2(status, O_CLOEXEC) != 0) return false;
    const pid_t child = fork();
    if (child < 0) {
        close(status[0]);
        close(status[1]);
        return false;
    }
    if (child == 0) {
        // Only async-signal-safe calls from here on.
        const pid_t grandchild = fork();
        if (grandchild < 0) {
            const int e = errno;
            (void)!write(status[1], &e, sizeof e);
            _exit(1);
        }
        if (grandchild == 0) {
            setsid();
            const int devnull = ::open("/dev/null", O_RDWR);
            if (devnull >= 0) {
                dup2(devnull, STDIN_FILENO);
                dup2(devnull, STDOUT_FILENO);
                dup2(devnull, STDERR_FILENO);
                if (devnull > STDERR_FILENO) close(devnull);
            }
            execvp(argv[0], argv);
            const int e = errno;
            (void)!write(status[1], &e, sizeof e);
            _exit(127);
        }
        _exit(0);
    }
    close(status[1]);
    int childStatus = 0;
    while (waitpid(child, &childStatus, 0) < 0 && errno == EINTR) {
    }
    int error = 0;
    ssize_t n = 0;
    while ((n = read(status[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    close(status[0]);
    return n == 0;
}

}  // namespace bf
