#!/usr/bin/python3
# Runs the installed Orca with its speech going to its debug log alone, for a machine without
# sound: the start of its speech server is made a no-op in this process, and nothing installed
# changes. Every utterance is a "SPEECH OUTPUT" line of the log, written as it is said.
# Asked with SIGUSR2 (Orca 50 and later take SIGUSR1 to show their preferences), it writes
# "QUIET ORCA: idle" to the log once it has handled everything it had been told by then.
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

# Orca's modules imported in the order its own launcher imports them, since some cannot be
# imported first (Orca 48's speech module, the main module of Orca 50 and later).
import importlib
import importlib.util
import inspect
import re
import shutil

with open(shutil.which("orca") or "/usr/bin/orca") as launcher:
    for name in re.findall(r"^from orca import (\w+)\s*$", launcher.read(), re.MULTILINE):
        importlib.import_module("orca." + name)
from orca import orca

# Without a server, speech is only logged. Orca 43 and 48 start their server in the speech
# module, under two names; Orca 50 and later in the speech manager (Orca 51 has no speech module).
speech = importlib.import_module("orca.speech") if importlib.util.find_spec("orca.speech") else None
for name in ("_initSpeechServer", "_init_speech_server"):
    if hasattr(speech, name):
        setattr(speech, name, lambda *arguments: None)
speech_manager = getattr(sys.modules.get("orca.speech_manager"), "SpeechManager", None)
if hasattr(speech_manager, "_init_server_from_module"):
    speech_manager._init_server_from_module = staticmethod(lambda *arguments: None)

# Orca's own start as its launcher makes it, less the launcher's refusal to run beside another
# Orca of the same account: the preferences from the given folder (up to Orca 49 through its
# settings manager, in Orca 50 given to its main; Orca 51 keeps them in GSettings alone), then
# Orca's main loop.
if importlib.util.find_spec("orca.settings_manager"):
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


GLib.unix_signal_add(GLib.PRIORITY_HIGH, signal.SIGUSR2, on_request)

if "prefs_dir" in inspect.signature(orca.main).parameters:
    sys.exit(orca.main(None, preferences))
sys.exit(orca.main())
