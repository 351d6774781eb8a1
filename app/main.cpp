/*
 * Parses the command line, answers --version or --help itself, and otherwise gives the options to
 * a Runtime whose result is the exit status; a bad command line gives 2.
 */
#include <cstdio>

#include "app/Options.h"
#include "app/Runtime.h"

int main(int argc, char** argv) {
    bf::Options options;
    std::string error;
    if (!bf::parseOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "brinkfall: %s\n", error.c_str());
        return 2;
    }
    if (options.version) {
#ifdef BF_VERSION
        std::printf("brinkfall %s\n", BF_VERSION);
#else
        std::printf("brinkfall\n");
#endif
        return 0;
    }
    if (options.help) {
        std::fputs(bf::usageText().c_str(), stdout);
        return 0;
    }
    bf::Runtime runtime(std::move(options));
    return runtime.run();
}
