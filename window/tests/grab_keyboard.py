#!/usr/bin/env python3
"""Holds the keyboard grabbed, as another client would, for SECONDS.
    grab_keyboard.py SECONDS"""
import ctypes
import sys
import time

x = ctypes.cdll.LoadLibrary('libX11.so.6')
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XDefaultRootWindow.restype = ctypes.c_ulong
x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x.XGrabKeyboard.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_ulong]
x.XUngrabKeyboard.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
display = x.XOpenDisplay(None)
root = x.XDefaultRootWindow(display)
if x.XGrabKeyboard(display, root, 0, 1, 1, 0) != 0:  # GrabModeAsync, CurrentTime
    sys.exit('the keyboard could not be grabbed')
x.XSync(display, 0)
print('grabbed', flush=True)
time.sleep(float(sys.argv[1]))
x.XUngrabKeyboard(display, 0)
x.XSync(display, 0)
