"""Writes the text of each element added to a log (role="log") on a page, as
the accessibility bus tells it, a JSON string a line.

    python3 live_region_events.py OUTPUT

What a screen reader with live regions would say, where Orca cannot say it:
Orca 43 reads WebKitGTK's pages with a script that has no live regions.
WebKitGTK tells of changes only in the objects that an assistive technology
has asked for, so whenever a field takes the focus this walks the whole
page, as such a screen reader does when a page loads. Writes "listening"
to standard output once the bus sends it the events.
"""
import json
import sys

import pyatspi

output = open(sys.argv[1], 'a', buffering=1, encoding='utf-8')


def text(accessible):
    try:
        return accessible.queryText().getText(0, -1)
    except NotImplementedError:
        return accessible.name or ''


def walk(accessible):
    for child in accessible:
        if child is not None:
            walk(child)


def heard(event):
    try:
        if event.type.startswith('object:state-changed:focused'):
            if event.detail1 and event.source.getRole() == pyatspi.ROLE_ENTRY:
                walk(event.host_application)
        elif event.source.getRole() == pyatspi.ROLE_LOG:
            output.write(json.dumps(text(event.any_data)) + '\n')
    except Exception as error:  # an object gone meanwhile tells nothing
        print(f'live_region_events.py: {error}', file=sys.stderr)


pyatspi.Registry.registerEventListener(heard, 'object:children-changed:add',
                                       'object:state-changed:focused')
# The bus now sends the events: the page may be loaded.
print('listening', flush=True)
pyatspi.Registry.start()
