#!/usr/bin/env python3
"""Keeps the X server busy for SECONDS, as a heavy client does: each request
fills a self-crossing polygon of POINTS random points, which holds the server
for tens of milliseconds (5,000 points: about 50 ms on Xvfb).
    busy_server.py SECONDS [POINTS]"""
import ctypes
import random
import sys
import time


class Point(ctypes.Structure):
    _fields_ = [('x', ctypes.c_short), ('y', ctypes.c_short)]


x = ctypes.cdll.LoadLibrary('libX11.so.6')
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XDefaultRootWindow.restype = ctypes.c_ulong
x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x.XCreatePixmap.restype = ctypes.c_ulong
x.XCreatePixmap.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_uint, ctypes.c_uint, ctypes.c_uint]
x.XCreateGC.restype = ctypes.c_void_p
x.XCreateGC.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_void_p]
x.XFillPolygon.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_void_p, ctypes.c_void_p,
                           ctypes.c_int, ctypes.c_int, ctypes.c_int]
x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
display = x.XOpenDisplay(None)
root = x.XDefaultRootWindow(display)
pixmap = x.XCreatePixmap(display, root, 1000, 1000, 24)
gc = x.XCreateGC(display, pixmap, 0, None)
count = int(sys.argv[2]) if len(sys.argv) > 2 else 5000
points = (Point * count)(*[Point(random.randrange(1000), random.randrange(1000)) for _ in range(count)])
end = time.monotonic() + float(sys.argv[1])
while time.monotonic() < end:
    x.XFillPolygon(display, pixmap, gc, points, count, 0, 0)  # Complex, CoordModeOrigin
    x.XSync(display, 0)
