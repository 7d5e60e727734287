"""Runs a program on a pseudo-terminal, as at a terminal, and writes what
the terminal's screen then shows.

    python3 on_a_terminal.py PROGRAM [ARGUMENT...] < KEYSTROKES.json

KEYSTROKES.json is a list of steps, each a string of the bytes that keys
send (Enter is a carriage return, Backspace DEL, Ctrl+D EOT). The terminal
is in canonical mode with its usual echo. Each byte is sent once the program
has read every line sent before it and has written what it had to write, as
a person typing at a terminal sees the program answer each line before the
next key; only a byte that ends a line (Enter, Ctrl+D) can give it anything
to answer, so only those are waited on. Once the program ends, nothing more
is sent.

Writes a JSON object: "screen", the screen's lines with the blanks at their
ends left out (an erased character leaves a blank, as a typed blank does),
and "steps", how many steps were sent, the last one perhaps in part.
"""

import fcntl
import json
import os
import select
import struct
import subprocess
import sys
import termios
import time

# The program is quiet this long once it has read every line: it has
# written all it will until the next line. Long enough for a busy machine
# to run it (it answers within a millisecond), short enough for a few dozen
# sequences a test.
QUIET_SECONDS = 0.15
# What ends a line in canonical mode, for the program to read.
LINE_ENDS = b'\r\x04'

# Longer than any run takes, even under load.
LIMIT_SECONDS = 30


def render(output):
    """The screen of a terminal wide enough that no line wraps."""
    lines = [[]]
    row = column = 0
    for character in output.decode('utf-8', 'replace'):
        if character == '\r':
            column = 0
        elif character == '\n':
            row += 1
            if row == len(lines):
                lines.append([])
        elif character == '\b':
            column = max(column - 1, 0)
        else:
            line = lines[row]
            line.extend(' ' * (column + 1 - len(line)))
            line[column] = character
            column += 1
    return [''.join(line).rstrip(' ') for line in lines]


def main():
    steps = json.load(sys.stdin)
    master, slave = os.openpty()
    program = subprocess.Popen(sys.argv[1:], stdin=slave, stdout=slave, stderr=slave,
                               start_new_session=True)
    output = bytearray()
    deadline = time.monotonic() + LIMIT_SECONDS

    def unread_lines():
        # In canonical mode, the bytes of whole lines not yet read.
        return struct.unpack('i', fcntl.ioctl(slave, termios.FIONREAD, b'\0\0\0\0'))[0]

    def settle():
        """Reads the screen until the program has ended, or has read every
        line and been quiet since. Says whether it runs."""
        quiet_since = None
        while time.monotonic() < deadline:
            ready, _, _ = select.select([master], [], [], 0.005)
            if ready:
                output.extend(os.read(master, 65536))
                quiet_since = None
                continue
            if program.poll() is not None:
                return False
            if unread_lines() > 0 or not output:
                quiet_since = None
            elif quiet_since is None:
                quiet_since = time.monotonic()
            elif time.monotonic() - quiet_since >= QUIET_SECONDS:
                return True
        raise SystemExit('the program did not settle within %d s' % LIMIT_SECONDS)

    sent = 0
    running = settle()
    for step in steps:
        if not running:
            break
        sent += 1
        for byte in step.encode():
            os.write(master, bytes([byte]))
            if byte in LINE_ENDS:
                running = settle()
                if not running:
                    break
    # The echo of what was typed since the last line's end.
    if running and settle():
        os.killpg(program.pid, 9)
    program.wait()
    os.close(slave)
    # What the program wrote as it ended is still to be read.
    while True:
        try:
            ready, _, _ = select.select([master], [], [], 0.05)
            if not ready:
                break
            chunk = os.read(master, 65536)
        except OSError:
            break
        if not chunk:
            break
        output.extend(chunk)
    json.dump({'screen': render(bytes(output)), 'steps': sent}, sys.stdout)


if __name__ == '__main__':
    main()
