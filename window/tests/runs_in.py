#!/usr/bin/env python3
"""Prints how many runs of the program, from start-up, wrote picture FILE of
WIDTH x HEIGHT: each run continues the generator where the last one stopped,
so the file holds the bytes of one run only. Prints 0 when no count up to 16
fits.
    runs_in.py FILE WIDTH HEIGHT"""
import sys


def runs_in(path, width, height, most=16):
    data = open(path, 'rb').read()
    seed = 0
    for runs in range(1, most + 1):
        picture = bytearray([0, 0, width & 255, height & 255])
        while 8 * len(picture) < width * height:
            seed = (seed * 134775813 + 1) & 0xFFFFFFFF
            picture.append((seed * 255) >> 32)
        if data[:len(picture)] == picture:
            return runs
    return 0


if __name__ == '__main__':
    print(runs_in(sys.argv[1], int(sys.argv[2]), int(sys.argv[3])))
