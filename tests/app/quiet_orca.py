#!/usr/bin/python3
# Runs the installed Orca with its speech going to its debug log alone, for a machine without
# sound: the start of its speech server is made a no-op in this process, and nothing installed
# changes. Every utterance is a "SPEECH OUTPUT" line of the log, written as it is said.
#   quiet_orca.py LOG PREFERENCES-FOLDER
import sys

log, preferences = sys.argv[1], sys.argv[2]

from orca import debug

debug.debugLevel = debug.LEVEL_ALL
if hasattr(debug, "eventDebugLevel"):
    debug.eventDebugLevel = debug.LEVEL_OFF
# Line-buffered, so that a reader sees each utterance as soon as it is made.
debug.debugFile = open(log, "w", buffering=1)

# Orca's modules imported in the order its own launcher imports them, since some cannot be
# imported first: from Orca 50 on, the launcher's own list before the main module; before, the
# main module first (Orca 48's speech module cannot be imported on its own).
import importlib.util

orca50 = importlib.util.find_spec("orca.gsettings_registry") is not None
if orca50:
    from orca import debugging_tools_manager, gsettings_registry, messages, script_manager
    from orca import speech_manager
from orca import orca

# Without a server, speech is only logged. Orca 50 starts its server in the speech manager,
# Orca 43 and Orca 48 in the speech module, under two names.
if orca50:
    speech_manager.SpeechManager._init_server_from_module = staticmethod(lambda *arguments: None)
else:
    from orca import speech

    for name in ("_initSpeechServer", "_init_speech_server"):
        if hasattr(speech, name):
            setattr(speech, name, lambda *arguments: None)

# Orca's own start as its launcher makes it, less the launcher's refusal to run beside another
# Orca of the same account: the preferences from the given folder, then Orca's main loop.
if orca50:
    sys.exit(orca.main(None, preferences))

from orca import settings_manager

manager = (settings_manager.get_manager() if hasattr(settings_manager, "get_manager")
           else settings_manager.getManager())
manager.activate(preferences, {})

sys.exit(orca.main())
