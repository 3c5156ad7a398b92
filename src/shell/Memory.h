#pragma once
// How the program takes memory from the system.

// A print builds and drops tens of megabytes: what it frees stays with the program for
// the next one, and the heap grows in large steps backed by large pages where the system
// offers them. Called first thing at start-up.
void SetUpMemory();
