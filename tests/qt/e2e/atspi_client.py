"""A client of the accessibility bus, as a screen reader or switch-access tool is.

Run with the system's Python, whose pyatspi speaks to the bus:
    atspi_client.py tree TITLE           prints the window's accessible tree as JSON, each
                                         role by pyatspi's name of its value
    atspi_client.py application TITLE    prints the name of the application the window is of
    atspi_client.py do TITLE PATH ACTION runs the named action of the object at PATH
                                         (child indices from the window, comma-separated)
"""

import json
import sys
import time

import pyatspi


def application(title, timeout=15.0):
    deadline = time.monotonic() + timeout
    while True:
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is None:
                continue
            for child in app:
                if child is not None and child.name == title:
                    return app, child
        if time.monotonic() > deadline:
            raise SystemExit("no accessible window titled %r" % title)
        time.sleep(0.1)


def role(acc):
    """The role by pyatspi's name of its value (ROLE_PUSH_BUTTON): its display
    text differs between releases (at-spi2-core 2.46 reads "push button", 2.56
    "button"), the value does not."""
    value = int(acc.getRole())
    try:
        return str(pyatspi.Role(value))
    except KeyError:
        return "ROLE_%d" % value


def describe(acc, path):
    entry = {"path": path, "name": acc.name, "role": role(acc),
             "states": sorted(pyatspi.stateToString(s) for s in acc.getState().getStates()),
             "actions": [], "text": None, "extents": None}
    try:
        action = acc.queryAction()
        entry["actions"] = [action.getName(i) for i in range(action.nActions)]
    except NotImplementedError:
        pass
    try:
        text = acc.queryText()
        entry["text"] = text.getText(0, -1)
    except NotImplementedError:
        pass
    try:
        e = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        entry["extents"] = [e.x, e.y, e.width, e.height]
    except NotImplementedError:
        pass
    return entry


def walk(acc, path, out):
    out.append(describe(acc, path))
    for i in range(acc.childCount):
        child = acc.getChildAtIndex(i)
        if child is not None:
            walk(child, path + [i], out)


def at(root, path):
    acc = root
    for i in path:
        acc = acc.getChildAtIndex(i)
    return acc


def main(argv):
    command, title = argv[1], argv[2]
    app, root = application(title)
    if command == "application":
        print(json.dumps(app.name))
    elif command == "tree":
        out = []
        walk(root, [], out)
        print(json.dumps(out))
    elif command == "do":
        path = [int(i) for i in argv[3].split(",") if i != ""]
        acc = at(root, path)
        action = acc.queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        started = time.monotonic()
        done = action.doAction(names.index(argv[4]))
        print(json.dumps({"done": bool(done), "seconds": time.monotonic() - started}))
    else:
        raise SystemExit("unknown command " + command)


if __name__ == "__main__":
    main(sys.argv)
