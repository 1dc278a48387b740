#!/usr/bin/env python3
"""Asks the window manager to add or remove a state of window ID, as a
desktop's window menu or key binding does (EWMH _NET_WM_STATE).
    wm_state.py add|remove fullscreen|maximized|shaded ID"""
import ctypes
import sys


class ClientMessage(ctypes.Structure):
    _fields_ = [('type', ctypes.c_int), ('serial', ctypes.c_ulong), ('send_event', ctypes.c_int),
                ('display', ctypes.c_void_p), ('window', ctypes.c_ulong), ('message_type', ctypes.c_ulong),
                ('format', ctypes.c_int), ('data', ctypes.c_long * 5)]


class Event(ctypes.Union):
    _fields_ = [('client', ClientMessage), ('pad', ctypes.c_long * 24)]


action, state, window = sys.argv[1], sys.argv[2], int(sys.argv[3], 0)
x = ctypes.cdll.LoadLibrary('libX11.so.6')
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XDefaultRootWindow.restype = ctypes.c_ulong
x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.POINTER(Event)]
x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
display = x.XOpenDisplay(None)
if not display:
    sys.exit('cannot open the display')
names = {'fullscreen': [b'_NET_WM_STATE_FULLSCREEN'], 'shaded': [b'_NET_WM_STATE_SHADED'],
         'maximized': [b'_NET_WM_STATE_MAXIMIZED_VERT', b'_NET_WM_STATE_MAXIMIZED_HORZ']}[state]
event = Event()
event.client.type = 33  # ClientMessage
event.client.window = window
event.client.message_type = x.XInternAtom(display, b'_NET_WM_STATE', 0)
event.client.format = 32
event.client.data[0] = 1 if action == 'add' else 0
for i, name in enumerate(names):
    event.client.data[1 + i] = x.XInternAtom(display, name, 0)
event.client.data[3] = 1  # from an application
x.XSendEvent(display, x.XDefaultRootWindow(display), 0, (1 << 19) | (1 << 20), ctypes.byref(event))
x.XSync(display, 0)
