#!/usr/bin/env python3
"""Makes the fixtures of the end-to-end tests (tests/e2e).

Built on the two other golden scripts of this folder and sharing no table with
the program: the fully populated model and the upload walk of
make_upload_golden.py, and the DAT file's sections and keys in writing order
of make_dat_golden.py.  The model is made valid for the DAT reader (values
the reader would repair are replaced by valid ones, below), and the user's
road of the tests changes one value in each of the eleven editors.  It writes:

  e2e_rtc.dat                 the full RTC DAT file the road opens (the new
                              codes empty, as a saved file holds them)
  e2e_edits.txt               the eleven changes, "window<TAB>Family(i)=value"
  e2e_changes_serial.txt      the changes-only upload after the edits,
                              "<flags><TAB><command>" as upload_serial_rtc.txt
  e2e_complete_serial.txt     the complete upload after the edits
  e2e_changes_dtmf.txt        the symbols of the changes-only DTMF upload
                              after the edits, one sequence a line
Run from this folder:  python3 make_e2e_golden.py
"""

import make_dat_golden as dat
import make_upload_golden as up

RTC = True

# Values the DAT reader would repair in the upload tests' model, made valid:
# macro numbers are two digits 01-90, switches 0 or 1, timers within their
# ranges, codes from their choice tables.
VALID = {}


def valid_model():
    up.build_model()
    m = up.model
    for (family, *idx), value in list(VALID.items()):
        m[(family,) + tuple(idx)] = value
    # A saved file holds no new codes: a complete upload sends the current ones.
    for p in up.PORTS:
        m[("NewPortUnlock", p)] = m[("CurrentPortUnlock", p)]
    m[("NewLock",)] = m[("Lock",)]
    m[("NewTerminator",)] = m[("Terminator",)]


# One change per editor window: (window, family, index, new value, the
# changed flag the upload tests name).
EDITS = [
    ("Timers", "HangTime", (2,), "77", "HangTimeChanged(2)"),
]


def model_key(key):
    """The upload model's key of a DAT key."""
    name, _, rest = key.partition("(")
    idx = tuple(int(i) for i in rest.rstrip(")").split(",")) if rest else ()
    if name == "DTMF":
        return ("DTMFMemory",) + idx
    if len(name) > 2 and name[0] == "P" and name[1] in "123" and name[2:4] in ("De", "Du", "To"):
        return ("Courtesy" + name[2:], int(name[1])) + idx
    return (name,) + idx


EXTRA = {"QVTVersion": "5.502", "FirmwareVersion": "550", "HasRTC": "1" if RTC else "0"}


def dat_value(key):
    if key in EXTRA:
        return EXTRA[key]
    if key.startswith("NewPortUnlock(") or key in ("NewLock", "NewTerminator"):
        return ""
    mk = model_key(key)
    if mk[0] == "DisableTimeout":
        return "0"
    return up.model[mk]


def render_dat():
    sections, order = {}, []
    for section, key in dat.steps(RTC):
        if section not in sections:
            sections[section] = []
            order.append(section)
        sections[section].append(key)
    lines = []
    for section in order:
        lines.append("[%s]" % section)
        lines.extend("%s=%s" % (k, dat_value(k)) for k in sections[section])
    return "".join(line + "\r\n" for line in lines)


def due_rows(changed):
    """The walk's rows (with its lock marks) as a changes-only upload of the
    changed flags takes them."""
    out = []
    for row in up.walk(RTC):
        kind, _g, _p, flags, _t = row
        if kind == "lock" or (flags != "-" and set(flags.split("|")) & changed):
            out.append(row)
    return out


def dtmf_changes(changed):
    """Symbols of a changes-only DTMF upload: an unlock block opens at the
    first due item and is locked at the group's lock points; the closing
    steps play one more lock sequence."""
    unlock = {p: up.v("CurrentPortUnlock", p) for p in up.PORTS}
    lock_code, term = up.v("Lock"), up.v("Terminator")
    lines, block = [], False
    for kind, group, port, _flags, text in due_rows(changed):
        if kind == "lock":
            if block:
                lines.append(lock_code + term)
                block = False
            continue
        body = text[1:]
        if group == "J" and body.startswith("**"):
            body = body[2:]
        if not block:
            lines.append(unlock[port] + term)
            block = True
        lines.append(body + term)
    if block:
        lines.append(lock_code + term)
    lines.append(lock_code + term)
    return lines


def main():
    valid_model()
    with open("e2e_rtc.dat", "wb") as f:
        f.write(render_dat().encode("ascii"))
    for window, family, idx, value, _flag in EDITS:
        up.model[(family,) + idx] = value
    with open("e2e_edits.txt", "w") as f:
        for window, family, idx, value, _flag in EDITS:
            name = "%s(%s)" % (family, ",".join(str(i) for i in idx)) if idx else family
            f.write("%s\t%s=%s\n" % (window, name, value))
    changed = {e[4] for e in EDITS}
    with open("e2e_changes_serial.txt", "w") as f:
        for kind, _g, _p, flags, text in due_rows(changed):
            if kind != "lock":
                f.write("%s\t%s\n" % (flags, text))
    with open("e2e_complete_serial.txt", "w") as f:
        for kind, _g, _p, flags, text in up.walk(RTC):
            if kind != "lock":
                f.write("%s\t%s\n" % (flags, text))
    with open("e2e_changes_dtmf.txt", "w") as f:
        for line in dtmf_changes(changed):
            f.write(line + "\n")


if __name__ == "__main__":
    main()
