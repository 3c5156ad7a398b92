/*
 * Builds a test program whose main does nothing and returns success.
 */
#include "TestSupport.h"
int main() { return 0; }
