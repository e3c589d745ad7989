#pragma once

// cylindra-cli report: one of the five printed reports of a key system, in
// its plain-text form or as a PDF file, from the same report code the
// program prints with.
namespace cli {

extern const char* const reportUsageText;

// Runs "cylindra-cli report ..." with argv as main() received it (argv[1] is
// "report"). Makes its own application object: the PDF form draws text, so
// it needs the GUI side of Qt, on the offscreen platform since no window is
// ever shown. Returns the exit code: 0 done, 1 failed, 2 bad usage.
int reportMain(int argc, char* argv[]);

} // namespace cli
