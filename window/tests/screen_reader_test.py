"""Reads and drives the running Blotterwisp through AT-SPI, as a screen reader
does: the roles, names, values and actions of its controls, a picture written
through the button's action, a box stepped through an arrow's action, a value
set through the value interface, and the failure box read and closed.

    screen_reader_test.py PROGRAM PICTURE_FOLDER
"""

import os
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

program, pictures = sys.argv[1], sys.argv[2]
heard = []  # (box name, value) of every value change the bus carried
running = None  # the program, once started


def fail(message):
    print("FAIL (screen reader):", message, file=sys.stderr)
    if running is not None:
        running.kill()
    sys.exit(1)


def ok(message):
    print("ok (screen reader):", message)


def pump():
    """Delivers the bus's pending events to the listeners."""
    context = GLib.MainContext.default()
    while context.pending():
        context.iteration(False)


def wait_for(what, check, seconds=20):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        pump()
        result = check()
        if result:
            return result
        time.sleep(0.05)
    fail(what)


def application():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == "blotterwisp":
            return app
    return None


def descendants(node):
    for child in node:
        if child is not None:
            yield child
            yield from descendants(child)


def action_names(node):
    try:
        action = node.queryAction()
    except NotImplementedError:
        return []
    return [action.getName(i) for i in range(action.nActions)]


def act(node, name):
    action = node.queryAction()
    for i in range(action.nActions):
        if action.getName(i) == name:
            action.doAction(i)
            return
    fail(f"{node.getRoleName()} {node.name!r} has no action {name}")


def value_of(node):
    value = node.queryValue()
    return (value.currentValue, value.minimumValue, value.maximumValue)


def text_of(node):
    return node.queryText().getText(0, -1)


def describe(node, depth=0):
    """The tree as the closing note lists it."""
    value = ""
    try:
        value = " value %g (%g..%g)" % value_of(node)
    except NotImplementedError:
        pass
    actions = action_names(node)
    line = "  " * depth + f"{node.getRoleName()} {node.name!r}{value}"
    if actions:
        line += " actions " + ", ".join(actions)
    lines = [line]
    for child in node:
        if child is not None:
            lines += describe(child, depth + 1)
    return lines


def file_size(name):
    try:
        return os.path.getsize(os.path.join(pictures, name))
    except OSError:
        return -1


def on_value_change(event):
    try:
        heard.append((event.source.name, event.source.queryValue().currentValue))
    except Exception:  # the source may be gone by now
        pass


# Listening before the program starts: it asks the registry at start-up
# which events anybody listens to.
pyatspi.Registry.registerEventListener(on_value_change, "object:property-change:accessible-value")
pump()
running = subprocess.Popen([program], cwd=pictures, stderr=subprocess.DEVNULL,
                           env=dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1"))

app = wait_for("the application blotterwisp is not on the accessibility bus", application)
frame = wait_for("no frame named Blotterwisp", lambda: next(
    (c for c in app if c is not None and c.getRole() == pyatspi.ROLE_FRAME and c.name == "Blotterwisp"), None))
print("\n".join(describe(app)))

controls = list(descendants(frame))
by_role = {}
for control in controls:
    by_role.setdefault(control.getRole(), []).append(control)

name_fields = [c for c in by_role.get(pyatspi.ROLE_TEXT, []) if c.name == "Имя файла"]
if len(name_fields) != 1:
    fail(f"text fields: {[c.name for c in by_role.get(pyatspi.ROLE_TEXT, [])]}")
name_field = name_fields[0]
if text_of(name_field) != "1.wbmp":
    fail(f"the name field reads {text_of(name_field)!r}")

boxes = {c.name: c for c in by_role.get(pyatspi.ROLE_SPIN_BUTTON, [])}
if sorted(boxes) != sorted(["Шерена: ", "Высота: "]):
    fail(f"spin buttons: {sorted(boxes)}")
for box in boxes.values():
    if value_of(box) != (100, 1, 3000):
        fail(f"{box.name!r} has value {value_of(box)}")
    arrows = [(c.getRole(), c.name, action_names(c)) for c in box if c is not None]
    if arrows != [(pyatspi.ROLE_PUSH_BUTTON, "Увеличить", ["Press"]), (pyatspi.ROLE_PUSH_BUTTON, "Уменьшить", ["Press"])]:
        fail(f"{box.name!r} has arrows {arrows}")
width, height = boxes["Шерена: "], boxes["Высота: "]

buttons = [c for c in by_role.get(pyatspi.ROLE_PUSH_BUTTON, []) if c.name == "Сделать картинкэ"]
if len(buttons) != 1 or "Press" not in action_names(buttons[0]):
    fail("no pressable button Сделать картинкэ")
button = buttons[0]
ok("roles, names, values and actions as expected")

act(button, "Press")
wait_for(f"1.wbmp is {file_size('1.wbmp')} bytes, not 1250", lambda: file_size("1.wbmp") == 1250)
with open(os.path.join(pictures, "1.wbmp"), "rb") as picture:
    start = picture.read(8).hex(" ")
if start != "00 00 64 64 00 08 db 33":
    fail(f"1.wbmp begins {start}")
ok("the button's press action wrote the 1,250-byte 1.wbmp")

act(width.getChildAtIndex(0), "Press")
wait_for(f"the width reads {value_of(width)[0]}, not 101", lambda: value_of(width)[0] == 101)
if text_of(width) != "101":
    fail(f"the width shows {text_of(width)!r}")
act(width.getChildAtIndex(1), "Press")
act(width.getChildAtIndex(1), "Press")
wait_for(f"the width reads {value_of(width)[0]}, not 99", lambda: value_of(width)[0] == 99)
ok("the arrows' press actions step the width by one each")

height.queryValue().currentValue = 5000
wait_for(f"the height reads {value_of(height)[0]}, not 3000", lambda: value_of(height)[0] == 3000)
if text_of(height) != "3000":
    fail(f"the height shows {text_of(height)!r}")
height.queryValue().currentValue = 250
wait_for(f"the height reads {value_of(height)[0]}, not 250", lambda: text_of(height) == "250")
ok("a value set through the value interface is clamped and shown")

expected = [("Шерена: ", 101), ("Шерена: ", 100), ("Шерена: ", 99), ("Высота: ", 3000), ("Высота: ", 250)]
wait_for(f"value changes heard: {heard}", lambda: heard == expected)
ok("every value change was announced")

# A size edited as text and the button pressed, neither moving the focus:
# the text enters as a paste, cut to three characters, and the run uses what
# the box then shows.
width.queryEditableText().setTextContents("-12345")
wait_for(f"the width shows {text_of(width)!r}, not '-12'", lambda: text_of(width) == "-12")
width.queryEditableText().insertText(100, "7", 1)  # past the end: refused, not padded
pump()
if text_of(width) != "-12":
    fail(f"an insertion past the end left {text_of(width)!r}")
name_field.queryEditableText().setTextContents("edited.wbmp")
act(button, "Press")
wait_for(f"edited.wbmp is {file_size('edited.wbmp')} bytes, not 32", lambda: file_size("edited.wbmp") == 32)
if text_of(width) != "1":
    fail(f"after the press the width shows {text_of(width)!r}, not 1")
ok("a size edited as text went to the run as the box shows it, within range")

name_field.queryEditableText().setTextContents("nodir/x.wbmp")
act(button, "Press")


def failure_box():
    return next((c for c in app if c is not None and c.getRole() == pyatspi.ROLE_ALERT), None)


box = wait_for("no failure box (alert) appeared", failure_box)
texts = [c.name for c in descendants(box) if c.getRole() == pyatspi.ROLE_LABEL]
if "Invalid filename." not in texts:
    fail(f"the failure box says {texts}")
ok_buttons = [c for c in descendants(box) if c.getRole() == pyatspi.ROLE_PUSH_BUTTON and c.name == "OK"]
if len(ok_buttons) != 1:
    fail("the failure box has no OK button")
print("\n".join(describe(box)))
act(ok_buttons[0], "Press")
wait_for("the failure box did not close", lambda: failure_box() is None)
if os.path.exists(os.path.join(pictures, "nodir")):
    fail("a folder was created")
if running.poll() is not None:
    fail(f"the program ended with status {running.returncode}")
ok('the failure box read "Invalid filename." and closed with OK')
running.terminate()
running.wait()
