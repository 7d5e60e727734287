"""Runs a program on a pseudo-terminal, as at a terminal, and writes what
the terminal's screen then shows.

    python3 on_a_terminal.py PROGRAM [ARGUMENT...] < KEYSTROKES.json

KEYSTROKES.json is a list of steps, each a string of the bytes that keys
send (Enter is a carriage return, Backspace DEL, Ctrl+D EOT). The terminal
is in canonical mode with its usual echo. Each byte is sent once the program
has read every line sent before it and waits for the next, or has ended, as
a person typing at a terminal sees the program answer each line before the
next key; only a byte that ends a line (Enter, Ctrl+D) can give it anything
to answer, so only those are waited on. Once the program ends, nothing more
is sent.

The program is a WASI build run by test/support/run_wasi.mjs, which tells
when it waits for input (FUEL_ECONOMY_WAITING_FD) and ends that descriptor
when it ends.

Writes a JSON object: "screen", the screen's lines with the blanks at their
ends left out (an erased character leaves a blank, as a typed blank does),
and "steps", how many steps were sent, the last one perhaps in part.
"""

import errno
import fcntl
import json
import os
import select
import struct
import subprocess
import sys
import termios
import time

# What ends a line in canonical mode, for the program to read.
LINE_ENDS = b'\r\x04'
# A key never typed in a run, typed and erased at the end: its echo comes
# after everything written to the terminal before it, so once it is read
# the screen is complete.
MARKER = b'~'
MARKER_ECHO = b'~\b \b'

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
    if any(MARKER.decode() in step for step in steps):
        raise SystemExit('on_a_terminal.py: %r is its own key, not to be typed' % MARKER.decode())
    master, slave = os.openpty()
    told, telling = os.pipe()
    program = subprocess.Popen(sys.argv[1:], stdin=slave, stdout=slave, stderr=slave,
                               start_new_session=True, pass_fds=[telling],
                               env={**os.environ, 'FUEL_ECONOMY_WAITING_FD': str(telling)})
    os.close(telling)
    output = bytearray()
    deadline = time.monotonic() + LIMIT_SECONDS

    def unread_lines():
        # In canonical mode, the bytes of whole lines not yet read.
        return struct.unpack('i', fcntl.ioctl(slave, termios.FIONREAD, b'\0\0\0\0'))[0]

    def fail(what):
        raise SystemExit('on_a_terminal.py: %s %s within %d s; the screen: %r'
                         % (' '.join(sys.argv[1:]), what, LIMIT_SECONDS, bytes(output)))

    def read_screen(what, descriptor=None):
        """The one wait: reads the screen as it comes until `descriptor`
        has something to read, or once (without one), and fails naming
        `what` once the run's time is up. False once the terminal has
        nothing more, and no one has it open."""
        while True:
            remaining = deadline - time.monotonic()
            ready, _, _ = select.select([master] + ([descriptor] if descriptor else []), [], [],
                                        max(remaining, 0))
            if not ready:
                fail(what)
            if master in ready:
                try:
                    output.extend(os.read(master, 65536))
                except OSError as error:
                    if error.errno != errno.EIO:
                        raise
                    return False
            if descriptor is None or descriptor in ready:
                return True

    def settle():
        """Waits until the program waits for a line with none unread, or
        has ended. Says whether it runs."""
        while True:
            read_screen('neither waited for input nor ended', told)
            if os.read(told, 1) == b'':
                return False
            if unread_lines() == 0:
                return True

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
    if running:
        # The echo of what was typed since the last line's end.
        mark = len(output)
        os.write(master, MARKER + b'\x7f')
        while MARKER_ECHO not in output[mark:]:
            read_screen('did not let the terminal echo a key')
        if not output.endswith(MARKER_ECHO):
            fail('wrote after the echo of the last key')
        del output[-len(MARKER_ECHO):]
        os.killpg(program.pid, 9)
    try:
        program.wait(max(deadline - time.monotonic(), 0))
    except subprocess.TimeoutExpired:
        fail('did not end')
    # What the program wrote as it ended is still to be read: the terminal
    # says that all has been read (EIO) once no one has it open.
    os.close(slave)
    while read_screen('ended, but its terminal was not all read'):
        pass
    json.dump({'screen': render(bytes(output)), 'steps': sent}, sys.stdout)


if __name__ == '__main__':
    main()
