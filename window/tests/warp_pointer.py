#!/usr/bin/env python3
"""Moves master pointer NAME (as xinput lists it) to X, Y on the root window
of $DISPLAY, as that pointer's own user would: xdotool moves only the core
pointer.
    warp_pointer.py NAME X Y"""
import ctypes
import subprocess
import sys

name, x, y = sys.argv[1], float(sys.argv[2]), float(sys.argv[3])
device = int(subprocess.run(["xinput", "list", "--id-only", name], check=True, capture_output=True,
                            text=True).stdout)
x11 = ctypes.CDLL("libX11.so.6")
xi = ctypes.CDLL("libXi.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
xi.XIWarpPointer.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_double,
                             ctypes.c_double, ctypes.c_uint, ctypes.c_uint, ctypes.c_double, ctypes.c_double]
display = x11.XOpenDisplay(None)
if not display:
    sys.exit("cannot open the display")
xi.XIWarpPointer(display, device, 0, x11.XDefaultRootWindow(display), 0, 0, 0, 0, x, y)
x11.XSync(display, 0)
