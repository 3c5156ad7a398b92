#include "shell/EndProgram.h"

#include <QCoreApplication>

static std::function<void()> &endHandler()
{
    static std::function<void()> h;
    return h;
}

void EndProgram()
{
    if (endHandler())
        endHandler()();
    else
        QCoreApplication::exit(0);
}

void setEndProgramHandler(std::function<void()> handler) { endHandler() = std::move(handler); }
