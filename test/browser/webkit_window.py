"""A window with a WebKitGTK view of one page, as a GTK browser shows it.

    python3 webkit_window.py URL

A browser of WebKitGTK's own to run under a screen reader: MiniBrowser is
started only by WebKitWebDriver, which a person's keys do not reach.
"""
import sys

import gi

gi.require_version('Gtk', '3.0')
gi.require_version('WebKit2', '4.1')
from gi.repository import Gtk, WebKit2  # noqa: E402

window = Gtk.Window(title='fuel-economy')
window.set_default_size(800, 600)
window.connect('destroy', Gtk.main_quit)
view = WebKit2.WebView()
window.add(view)
view.load_uri(sys.argv[1])
window.show_all()
view.grab_focus()
Gtk.main()
