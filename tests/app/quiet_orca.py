#!/usr/bin/python3
# Runs the installed Orca with its speech going to its debug log alone, for a machine without
# sound: the start of its speech server is made a no-op in this process, and nothing installed
# changes. Every utterance is a "SPEECH OUTPUT" line of the log, written as it is said.
# Asked with SIGUSR1, it writes "QUIET ORCA: idle" to the log once it has handled everything it
# had been told by then.
#   quiet_orca.py LOG PREFERENCES-FOLDER
import signal
import sys

log, preferences = sys.argv[1], sys.argv[2]

from orca import debug

debug.debugLevel = debug.LEVEL_ALL
if hasattr(debug, "eventDebugLevel"):
    debug.eventDebugLevel = debug.LEVEL_OFF
# Line-buffered, so that a reader sees each utterance as soon as it is made.
debug.debugFile = open(log, "w", buffering=1)

# Orca's own main module first, so that its modules are imported in the order Orca imports them
# (Orca 48's speech module cannot be imported on its own).
from orca import orca
from orca import speech

# Orca 43 and Orca 48 name it differently; without a server, speech is only logged.
for name in ("_initSpeechServer", "_init_speech_server"):
    if hasattr(speech, name):
        setattr(speech, name, lambda *arguments: None)

# Orca's own start as its launcher makes it, less the launcher's refusal to run beside another
# Orca of the same account: the preferences from the given folder, then Orca's main loop.
from orca import settings_manager

manager = (settings_manager.get_manager() if hasattr(settings_manager, "get_manager")
           else settings_manager.getManager())
manager.activate(preferences, {})

from gi.repository import GLib


# at-spi2-core hands each event on, and Orca handles it, in idle calls of GLib's main loop; a
# call of lower priority runs only when none of theirs is left.
def note_idle():
    debug.debugFile.write("QUIET ORCA: idle\n")
    return False


def on_request():
    GLib.idle_add(note_idle, priority=GLib.PRIORITY_LOW)
    return True


GLib.unix_signal_add(GLib.PRIORITY_HIGH, signal.SIGUSR1, on_request)

sys.exit(orca.main())
