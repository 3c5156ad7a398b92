/*
 * Defines the single shared state that the header's extern declaration names.
 */
#include "shell/SharedState.h"

SharedState Shared;
