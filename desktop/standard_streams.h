#pragma once

// A launcher may start the program with standard input, output or error closed. The next
// descriptor opened would then take that number, and whatever Qt or a library writes to
// standard error would land in it. Called first thing in main, before anything is opened:
// each closed one of descriptors 0 to 2 is opened on /dev/null.
//
// A write to standard output or error whose reader has gone (a closed pipe, a stopped journal)
// fails instead of ending the program. Children started later get the default back, as exec
// resets a caught signal.
void KeepStandardStreamsOpen();
