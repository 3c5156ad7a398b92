#pragma once
// Ends the program: the event loop returns and main() leaves. Tests replace the action
// to see that the program would end.
#include <functional>

void EndProgram();
void setEndProgramHandler(std::function<void()> handler);
