#pragma once

// A launcher may start the program with standard input, output or error closed; the next
// descriptor opened would take that number, and what Qt or a library writes to standard error
// would land in it. Called first thing in main, before anything is opened: each closed one of
// descriptors 0 to 2 is opened on /dev/null. It also makes a write to standard output or error
// whose reader has gone (a closed pipe, a stopped journal) fail instead of ending the program;
// children started later get the default back, as exec resets a caught signal.
void KeepStandardStreamsOpen();
