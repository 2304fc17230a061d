#!/usr/bin/env python3
"""An IBus engine that asks every client for the text around its caret, as the m17n, hangul and
thai engines do, and otherwise passes every key on; it registers itself with the running daemon
and makes itself the engine of every input context. Prints "ready" once it is.

Usage: surrounding_text_engine.py (with IBUS_ADDRESS, or the daemon's address file, in reach)
"""
import sys

import gi

gi.require_version("IBus", "1.0")
from gi.repository import GLib, GObject, IBus  # noqa: E402

NAME = "kvirlind-surrounding"


class SurroundingTextEngine(IBus.Engine):
    __gtype_name__ = "KvirlindSurroundingTextEngine"

    # Asking is what makes a client send the text (and again on each change of it).
    def do_enable(self):
        self.get_surrounding_text()

    def do_focus_in(self):
        self.get_surrounding_text()

    def do_process_key_event(self, keyval, keycode, state):
        return False


def main():
    IBus.init()
    bus = IBus.Bus()
    if not bus.is_connected():
        print("no IBus daemon to connect to", file=sys.stderr)
        return 1
    factory = IBus.Factory.new(bus.get_connection())
    factory.add_engine(NAME, GObject.type_from_name("KvirlindSurroundingTextEngine"))
    component = IBus.Component(name="org.kvirlind.SurroundingTextEngine", description="test engine",
                               version="1", license="GPL", author="Kvirlind", homepage="",
                               command_line="", textdomain="")
    component.add_engine(IBus.EngineDesc(name=NAME, longname=NAME, description="test engine",
                                         language="en", license="GPL", author="Kvirlind", icon="",
                                         layout="us"))
    bus.register_component(component)
    loop = GLib.MainLoop()
    failed = []

    # Asynchronously: to make the engine, the daemon calls back into this process, which must
    # be running its loop meanwhile.
    def engine_set(bus, result):
        try:
            bus.set_global_engine_async_finish(result)
            print("ready", flush=True)
        except GLib.Error as error:
            print("the daemon did not take the engine:", error.message, file=sys.stderr)
            failed.append(error)
            loop.quit()

    bus.set_global_engine_async(NAME, -1, None, engine_set)
    loop.run()
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
