#!/usr/bin/env python3
"""A host with nothing but the download's exchanges, for comparison with the program.

Sends one FPGA image to a simulated converter over its link (the same frames as the program:
set-up, one data block per exchange at the block size the module announces, the closing
exchange) and prints the time of every data exchange, from one command written to the next,
beside the wire time of the bytes that exchange moves and its turnaround. What a host
adds to an exchange beyond the line and the turnaround is what it costs; this one does no more
than a write and a blocking read, so the difference to the program is the program's own.

    bare_host.py LINK [--kib 16] [--baud 38400] [--turnaround-ms 0]
"""
import argparse
import os
import statistics
import struct
import termios
import time

BITS_PER_BYTE = 11
HEADER = 4


def raw(fd):
    attrs = termios.tcgetattr(fd)
    iflag, oflag, cflag, lflag, ispeed, ospeed, cc = attrs
    iflag = 0
    oflag = 0
    lflag = 0
    # No parity enable: a pseudo-terminal refuses to hold it, and the simulator does not look.
    cflag = termios.CS8 | termios.CREAD | termios.CLOCAL | termios.PARODD
    cc[termios.VMIN] = 0
    cc[termios.VTIME] = 5
    termios.tcsetattr(fd, termios.TCSANOW, [iflag, oflag, cflag, lflag, termios.B38400, termios.B38400, cc])


def read_exact(fd, n):
    out = b""
    while len(out) < n:
        got = os.read(fd, n - len(out))
        if not got:
            raise SystemExit("time-out after %d of %d bytes" % (len(out), n))
        out += got
    return out


def answer(fd, expected):
    """One framed answer; not-done-yet answers are read past. Returns the payload."""
    while True:
        head = read_exact(fd, HEADER)
        length = struct.unpack(">H", head[1:3])[0]
        payload = read_exact(fd, length - HEADER) if length > HEADER else b""
        if head[0] != expected:
            raise SystemExit("answer %02x, expected %02x" % (head[0], expected))
        if head[3] == 0x02:
            continue
        if head[3] != 0x00:
            raise SystemExit("status %02x" % head[3])
        return payload


def image(size):
    payload = size - 16
    head = b"BRNL" + bytes([3, 1, 0, 0, 1, 1]) + struct.pack(">I", payload) + b"\0\0"
    return head + bytes(((i * 37 + 11) & 0xFF) for i in range(16, size))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("link")
    parser.add_argument("--kib", type=int, default=16)
    parser.add_argument("--baud", type=int, default=38400)
    parser.add_argument("--turnaround-ms", type=float, default=0)
    args = parser.parse_args()

    data = image(args.kib * 1024)
    fd = os.open(args.link, os.O_RDWR | os.O_NOCTTY)
    raw(fd)
    termios.tcflush(fd, termios.TCIFLUSH)
    setup = bytes([0x87, 0x00, 0x0D, 0x02, 0x00]) + struct.pack(">II", 0, len(data))
    start = time.monotonic()
    os.write(fd, setup)
    block = struct.unpack(">H", answer(fd, 0xC7))[0]

    # From one command written to the next: the exchange and whatever the host does between.
    spans = []
    written = None
    for at in range(0, len(data), block):
        chunk = data[at : at + block]
        frame = bytes([0x88]) + struct.pack(">HH", len(chunk) + 5, len(chunk)) + chunk
        now = time.monotonic()
        if written is not None:
            spans.append((now - written[0], written[1]))
        written = (now, len(frame) + HEADER)
        os.write(fd, frame)
        answer(fd, 0xC8)
    now = time.monotonic()
    spans.append((now - written[0], written[1]))
    os.write(fd, bytes([0x8A, 0x00, 0x03]))
    answer(fd, 0xCA)
    total = time.monotonic() - start
    os.close(fd)

    line = lambda n: n * BITS_PER_BYTE / args.baud + args.turnaround_ms / 1000
    extra = sorted((s - line(n)) * 1e6 for s, n in spans)
    bound = sum(line(n) for _, n in spans)
    measured = sum(s for s, _ in spans)
    print("exchanges %d, block %d bytes" % (len(spans), block))
    print("added per exchange, us: median %.0f, mean %.0f, 10%% %.0f, 90%% %.0f, max %.0f"
          % (statistics.median(extra), statistics.mean(extra), extra[len(extra) // 10],
             extra[len(extra) * 9 // 10], extra[-1]))
    print("blocks: line %.3f s, measured %.3f s, ratio %.4f; whole download %.3f s"
          % (bound, measured, bound / measured, total))
    # For the download benchmark, which runs this beside the program on the same link.
    print("BARE %.6f %.1f" % (total, statistics.median(extra)))


if __name__ == "__main__":
    main()
