#pragma once

// The system's default beep.
void MessageBeep();

// What MessageBeep sounds; the tests put a counter in its place.
extern void (*MessageBeepSound)();
