#!/usr/bin/python3
"""Types keys as mutter's own input, through its RemoteDesktop interface on
the session bus, as a keyboard's keys reach it (XTEST into XWayland takes
another way). One command a line from standard input, answered with a line
once done:
    down KEYSYM | up KEYSYM | tap KEYSYM      KEYSYM in hex
Prints "ready" once its session has started.
    mutter_keys.py"""
import sys

import dbus

NAME = 'org.gnome.Mutter.RemoteDesktop'
bus = dbus.SessionBus()
desktop = bus.get_object(NAME, '/org/gnome/Mutter/RemoteDesktop')
path = desktop.CreateSession(dbus_interface=NAME)
session = dbus.Interface(bus.get_object(NAME, path), NAME + '.Session')
session.Start()
print('ready', flush=True)
for line in sys.stdin:
    command, keysym = line.split()
    keysym = dbus.UInt32(int(keysym, 16))
    if command in ('down', 'tap'):
        session.NotifyKeyboardKeysym(keysym, True)
    if command in ('up', 'tap'):
        session.NotifyKeyboardKeysym(keysym, False)
    print('done', flush=True)
