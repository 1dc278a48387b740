#!/usr/bin/env python3
"""A window manager of the barest kind: it redirects the root's windows, sets
no EWMH properties and frames nothing, maps every window asked for, and
takes the size alone from a request for a mapped window's place and size,
keeping it where it is; a request for a place alone (a move) it grants.
Runs until killed.
    size_only_wm.py"""
import ctypes
import sys

x = ctypes.cdll.LoadLibrary('libX11.so.6')


class ConfigureRequest(ctypes.Structure):
    _fields_ = [('type', ctypes.c_int), ('serial', ctypes.c_ulong), ('send_event', ctypes.c_int),
                ('display', ctypes.c_void_p), ('parent', ctypes.c_ulong), ('window', ctypes.c_ulong),
                ('x', ctypes.c_int), ('y', ctypes.c_int), ('width', ctypes.c_int), ('height', ctypes.c_int),
                ('border_width', ctypes.c_int), ('above', ctypes.c_ulong), ('detail', ctypes.c_int),
                ('value_mask', ctypes.c_ulong)]


class MapRequest(ctypes.Structure):
    _fields_ = [('type', ctypes.c_int), ('serial', ctypes.c_ulong), ('send_event', ctypes.c_int),
                ('display', ctypes.c_void_p), ('parent', ctypes.c_ulong), ('window', ctypes.c_ulong)]


class Event(ctypes.Union):
    _fields_ = [('type', ctypes.c_int), ('configure', ConfigureRequest), ('map', MapRequest),
                ('pad', ctypes.c_long * 24)]


class Changes(ctypes.Structure):
    _fields_ = [('x', ctypes.c_int), ('y', ctypes.c_int), ('width', ctypes.c_int), ('height', ctypes.c_int),
                ('border_width', ctypes.c_int), ('sibling', ctypes.c_ulong), ('stack_mode', ctypes.c_int)]


class Attributes(ctypes.Structure):
    _fields_ = [('x', ctypes.c_int), ('y', ctypes.c_int), ('width', ctypes.c_int), ('height', ctypes.c_int),
                ('border_width', ctypes.c_int), ('depth', ctypes.c_int), ('visual', ctypes.c_void_p),
                ('root', ctypes.c_ulong), ('class_', ctypes.c_int), ('bit_gravity', ctypes.c_int),
                ('win_gravity', ctypes.c_int), ('backing_store', ctypes.c_int),
                ('backing_planes', ctypes.c_ulong), ('backing_pixel', ctypes.c_ulong),
                ('save_under', ctypes.c_int), ('colormap', ctypes.c_ulong), ('map_installed', ctypes.c_int),
                ('map_state', ctypes.c_int), ('all_event_masks', ctypes.c_long),
                ('your_event_mask', ctypes.c_long), ('do_not_propagate_mask', ctypes.c_long),
                ('override_redirect', ctypes.c_int), ('screen', ctypes.c_void_p)]


x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XDefaultRootWindow.restype = ctypes.c_ulong
x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(Event)]
x.XMapWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x.XConfigureWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_uint, ctypes.POINTER(Changes)]
x.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(Attributes)]
x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
display = x.XOpenDisplay(None)
if not display:
    sys.exit('cannot open the display')
x.XSelectInput(display, x.XDefaultRootWindow(display), (1 << 20) | (1 << 19))  # SubstructureRedirect, -Notify
x.XSync(display, 0)
print('managing', flush=True)
event = Event()
MAP_REQUEST, CONFIGURE_REQUEST, IS_VIEWABLE = 20, 23, 2
X, Y, WIDTH, HEIGHT = 1, 2, 4, 8
while True:
    x.XNextEvent(display, ctypes.byref(event))
    if event.type == MAP_REQUEST:
        x.XMapWindow(display, event.map.window)
    elif event.type == CONFIGURE_REQUEST:
        request = event.configure
        attributes = Attributes()
        x.XGetWindowAttributes(display, request.window, ctypes.byref(attributes))
        mask = request.value_mask & (X | Y | WIDTH | HEIGHT)
        if attributes.map_state == IS_VIEWABLE and mask & (WIDTH | HEIGHT):
            mask &= WIDTH | HEIGHT
        changes = Changes(request.x, request.y, request.width, request.height, 0, 0, 0)
        x.XConfigureWindow(display, request.window, mask, ctypes.byref(changes))
    x.XSync(display, 0)
