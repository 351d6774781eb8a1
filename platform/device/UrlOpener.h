#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace bf {

/// Opens web and store-page addresses (the privacy policy, the rate-us store page) in the desktop's
/// browser, without a shell. Only http://, https://, market:// and itms-apps:// addresses with a
/// host are accepted. Every accepted address is recorded; it is handed to the opener program only
/// while launching is enabled (the window turns it on; headless runs and tests keep it off).
class UrlOpener {
public:
    /// Longest address accepted, in bytes.
    static constexpr size_t MaxLength = 4096;

    /// Whether the address passes the policy: a scheme of http, https, market or itms-apps (any
    /// letter case) followed by "//" and a non-empty host, no space, control character or backslash,
    /// at most MaxLength bytes. On refusal, why is set to the reason when given.
    static bool isAllowed(std::string_view url, std::string* why = nullptr);

    /// Opens the address: refused ones log a warning and give false. Accepted ones are recorded and,
    /// when launching is enabled, started with the opener program (not waited for); gives false with
    /// a warning when the program cannot be started.
    bool open(const std::string& url);

    /// Every accepted address, in order.
    const std::vector<std::string>& openedUrls() const { return opened_; }
    /// Forgets the recorded addresses.
    void clearOpened() { opened_.clear(); }

    /// Whether accepted addresses are handed to the opener program.
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool enabled() const { return enabled_; }
    /// The opener program, looked up on PATH ("xdg-open" by default).
    void setProgram(std::string program) { program_ = std::move(program); }
    const std::string& program() const { return program_; }

private:
    bool launch(const std::string& url) const;

    std::vector<std::string> opened_;
    bool enabled_ = false;
    std::string program_ = "xdg-open";
};

}  // namespace bf
