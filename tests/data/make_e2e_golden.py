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
  ../../samples/sample_rtc.dat
                              the same file, shipped for trying the program
                              without a controller
  e2e_edits.txt               the eleven changes, one a line: window, DAT
                              section, "key=value" and the changed flag the
                              upload tests name, separated by TABs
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

SWITCHES = ["TxEnable", "RxEnable", "FDup", "DTMFEnable", "DTMFNeedPL", "DTMFCovertone", "MonMix", "Kerchunk",
            "SpeechOverride", "SpeechIDOverride", "CTCSSCT", "CTCSSID", "DTMFMute", "COSClose", "PLEncodePolarity",
            "SpeechEnable"]


def make_valid(m):
    """Replaces the values the DAT reader would repair in the upload tests'
    model by valid ones: switches 0 or 1, macro numbers two digits 01-90,
    timers and choices within their ranges, remote base frequencies of their
    full length with an offset digit, values in the form the reader keeps."""
    for p in up.PORTS:
        for i, f in enumerate(SWITCHES):
            m[(f, p)] = str((p + i) % 2)
        m[("PLAccess", p)] = str(p - 1)
        m[("TOTReset", p)] = str(p)
        m[("DTMFTime", p)] = str(7 + p)
        m[("TailMessageNum", p)] = str(p)
        m[("CWSpeed", p)] = str(18 + p)
        m[("ID1Extras", p)] = str(p)
        m[("ID2Extras", p)] = str(p + 3)
        m[("ID3Extras", p)] = str(p + 6)
        m[("InActivityMacro", p)] = "%02d" % (30 + p)
        m[("GeneralTimerMacro", p)] = "%02d" % (40 + p)
        m[("RcvMacroActive", p)] = "%02d" % (50 + p)
        m[("RcvMacroInactive", p)] = "%02d" % (60 + p)
        for j in [1, 2, 3]:
            m[("P%dMessageNum" % p, j)] = "%02d" % (10 * p + j)
    for i in range(1, 9):
        m[("MeterMacro", i)] = "%02d" % (70 + i)
    for i in range(1, 41):
        m[("FreqString", i)] = "1465%02d%d" % (i, 1 + i % 3)
        m[("RadioMode", i)] = str(1 + i % 5)
    for f, value in [("FanSelect", "1"), ("TimeoutLink", "1"), ("TwentyFour", "1"), ("SayHour", "0"),
                     ("SayYear", "1"), ("ClockCorrection", "A5"), ("DTMFPort", "2"), ("DTMFSpeech", "05"),
                     ("RingNumber", "3"), ("EnablePatch", "12"), ("PatchMute", "1"), ("MacroSubsetEnable", "1"),
                     ("DTMFMuteDigitSelect", "1"), ("AllowTerminatorSpeech", "1"),
                     # A Yaesu radio (its model is kept only then), and the
                     # subset as two two-digit macro numbers.
                     ("RadioType", "3"), ("MacroSubset", "1040")]:
        m[(f,)] = value


def valid_model():
    up.build_model()
    m = up.model
    make_valid(m)
    # A saved file holds no new codes: a complete upload sends the current ones.
    for p in up.PORTS:
        m[("NewPortUnlock", p)] = m[("CurrentPortUnlock", p)]
    m[("NewLock",)] = m[("Lock",)]
    m[("NewTerminator",)] = m[("Terminator",)]


# One change per editor window: (window, family, index, new value, the
# changed flag the upload tests name).
EDITS = [
    ("Timers", "HangTime", (2,), "77", "HangTimeChanged(2)"),
    ("Courtesy", "CourtesyDur1", (1, 1), "250", "CourtesySegment1Changed(1,1)"),
    ("ID", "CWSpeed", (3,), "30", "CWSpeedChanged(3)"),
    ("PortSwitches", "Kerchunk", (2,), "0", "KerchunkChanged(2)"),
    ("Scheduler", "SayHour", (), "1", "SayHourChanged"),
    ("Analog", "Vref", (), "480", "MeterChanged(9)"),
    ("AlarmsRemote", "Alarm", (1,), "0", "AlarmChanged(1)"),
    ("Macros", "MacroCode", (3,), "4567", "MacroCodeChanged(3)"),
    ("DTMF", "DTMFDur", (), "120", "DTMFDurChanged"),
    ("SpecialCodes", "RingNumber", (), "5", "RingNumberChanged"),
    ("MessageMacros", "MessageMacro", (2,), "HELLO REPEATER", "MessageMacroChanged(2)"),
]


def dat_key(family, idx):
    """The DAT key of a model element."""
    if family.startswith("Courtesy"):
        return "P%d%s(%d)" % (idx[0], family[len("Courtesy"):], idx[1])
    name = "DTMF" if family == "DTMFMemory" else family
    return "%s(%s)" % (name, ",".join(str(i) for i in idx)) if idx else name


def dat_section(key):
    return next(section for section, k in dat.steps(RTC) if k == key)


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
    for name in ("e2e_rtc.dat", "../../samples/sample_rtc.dat"):
        with open(name, "wb") as f:
            f.write(render_dat().encode("ascii"))
    for window, family, idx, value, _flag in EDITS:
        up.model[(family,) + idx] = value
    with open("e2e_edits.txt", "w") as f:
        for window, family, idx, value, flag in EDITS:
            key = dat_key(family, idx)
            f.write("%s\t%s\t%s=%s\t%s\n" % (window, dat_section(key), key, value, flag))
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
