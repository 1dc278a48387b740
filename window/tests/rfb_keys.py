#!/usr/bin/env python3
"""Types keys into a VNC server as a viewer does: a held key's repeats are
presses again, with no release between, after the viewer's own delay.
    rfb_keys.py SOCKET STEP...
where a STEP is "down KEYSYM", "up KEYSYM" (KEYSYM in hex, ff0d for Return)
or "sleep SECONDS", and SOCKET the server's Unix socket (-rfbunixpath). The
server must ask for no password (-SecurityTypes None)."""
import socket
import struct
import sys
import time


def read(sock, count):
    data = b''
    while len(data) < count:
        part = sock.recv(count - len(data))
        if not part:
            raise SystemExit('the VNC server closed the connection')
        data += part
    return data


def connect(path):
    sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    sock.connect(path)
    read(sock, 12)  # the server's version
    sock.sendall(b'RFB 003.008\n')
    types = read(sock, read(sock, 1)[0])
    if 1 not in types:
        raise SystemExit('the VNC server wants a password')
    sock.sendall(b'\x01')
    if struct.unpack('>I', read(sock, 4))[0] != 0:
        raise SystemExit('the VNC server refused the connection')
    sock.sendall(b'\x01')  # shared
    header = read(sock, 24)  # size, pixel format, name length
    read(sock, struct.unpack('>I', header[20:24])[0])
    return sock


def main():
    sock = connect(sys.argv[1])
    for step in sys.argv[2:]:
        what, value = step.split()
        if what == 'sleep':
            time.sleep(float(value))
        else:
            sock.sendall(struct.pack('>BBxxI', 4, what == 'down', int(value, 16)))
    time.sleep(0.1)
    sock.close()


if __name__ == '__main__':
    main()
