#pragma once

// Window-system doubles for the benches that drive real windows: a message
// box would wait for a person, help would open a window.

#include "ui/Services.h"

#include <cstdio>

namespace bench {

class QuietDialogs final : public ui::DialogService {
public:
    ui::Answer message(const QString&, const QString& text, ui::Buttons b, ui::Icon) override
    {
        last = text;
        if (b == ui::Buttons::OK && echo)
            std::fprintf(stderr, "message: %s\n", qPrintable(text));
        return b == ui::Buttons::YesNo ? ui::Answer::Yes : ui::Answer::OK;
    }
    QString last;
    bool echo = false; // say each OK message on stderr
};

class NoHelp final : public ui::HelpService {
public:
    void showHelp(const QString&, ui::HelpCommand, int) override {}
};

} // namespace bench
