#!/usr/bin/env python3
"""Makes the expected command lists of the upload tests.

Written on its own from the controller's command list as the upload
documentation gives it (groups A to V, their serial texts, flags, DTMF forms
and unlock blocks); it shares no table with the program.  It writes:

  upload_model.txt          the fully populated model the tests load
                            ("Family(i)" or "Family(p,t)" = value)
  upload_serial_nortc.txt   the complete serial upload, one command a line:
  upload_serial_rtc.txt     "<flags><TAB><command>", flags joined by "|",
                            "-" for rows sent only by a complete upload
  upload_dtmf_nortc.txt     the complete DTMF upload's symbols, one
                            command, unlock or lock sequence a line

Where the serial and DTMF forms were documented differently (logic alarm
enables, tail messages, ID extras, Yaesu type) the DTMF form is the serial
text without its port digit, as the program sends it.
Run from this folder:  python3 make_upload_golden.py
"""

PORTS = [1, 2, 3]

# A few words of the speech vocabulary and CW characters with their codes.
VOCAB = {"ZERO": "000", "ONE": "001", "TWO": "002", "HELLO": "124", "REPEATER": "190", "WEATHER": "228",
         "THE_TIME_IS": "207", "GOOD": "122", "MORNING": "157", "CONTROL": "094"}
CW = {"W": "91", "1": "01", "A": "21", "B": "22", "C": "23", "K": "52", "/": "12", "R": "72", "SK": "60"}

model = {}  # (family, idx...) -> value
counter = [100]


def num():
    counter[0] += 1
    return str(counter[0])


def digit():
    counter[0] += 1
    return str(counter[0] % 10)


def put(family, idx, value):
    model[(family,) + tuple(idx)] = value
    return value


def build_model():
    # Per-port timers and settings (multi-digit values).
    for f in ["HangTime", "TimeOut", "TOTReset", "IIDTime", "PIDTime", "InActiveTime", "InActivityMacro",
              "DTMFTime", "CTCSSTime", "IDSpeakTime", "AnnounceTime", "CWSpeed", "ID1Extras", "ID2Extras",
              "ID3Extras", "SpeechEnable", "KerchunkTime", "TailCounter", "PLEncodePolarity", "RcvMacroActive",
              "RcvMacroInactive", "P1MessageNum", "P2MessageNum", "P3MessageNum"]:
        for p in PORTS:
            put(f, [p], num())
    # Values played as one symbol: one digit.
    for f in ["TxEnable", "RxEnable", "FDup", "PLAccess", "DTMFEnable", "DTMFNeedPL", "DTMFCovertone", "MonMix",
              "Kerchunk", "SpeechOverride", "SpeechIDOverride", "CTCSSCT", "CTCSSID", "DTMFMute",
              "TailMessageNum", "COSClose"]:
        for p in PORTS:
            put(f, [p], digit())
    for i in [1, 2, 3]:
        put("AuxTime", [i], num())
        put("GeneralTimer", [i], num())
        put("GeneralTimerMacro", [i], num())
    for f in ["FanTime", "FanSelect", "XmtDelay", "TimeoutLink", "ClockCorrection", "Vref", "RemoteBasePrefix",
              "DTMFRegenPrefix", "DTMFPort", "DTMFSpeech", "APPrefix", "AnswerCode", "RingNumber", "APTimeOut",
              "EnablePatch", "PatchMute", "DTMFTestPrefix", "PreAccessPrefix", "PreProgramPrefix", "MacroSubset",
              "MacroSubsetEnable", "DTMFMuteDigitSelect", "DTMFDur", "DTMFDelay"]:
        put(f, [], num())
    for f in ["SayYear", "TwentyFour", "SayHour", "RadioType", "YaesuType", "AllowTerminatorSpeech",
              "IDStartSelect"]:
        put(f, [], digit())
    put("YaesuType", [], "1")  # sent as it is, never turned into another model
    for t in range(1, 11):
        for p in PORTS:
            for k in range(1, 5):
                put("CourtesyDelay%d" % k, [p, t], num())
                put("CourtesyDur%d" % k, [p, t], num())
                put("CourtesyTone%d" % (2 * k - 1), [p, t], num())
                put("CourtesyTone%d" % (2 * k), [p, t], num())
    for i in range(1, 51):
        put("ShortMacro", [i], "%03d %03d" % (i, i + 100))
        put("ShortMacroCode", [i], num())
    for i in range(1, 41):
        put("Macro", [i], "%03d %03d %03d" % (i, i + 200, i + 300))
        put("MacroCode", [i], num())
    for i in range(1, 91):
        put("PortToAllow", [i], ["1", "12", "123", "3"][i % 4])
    words = list(VOCAB)
    for p in PORTS:
        for k in [1, 2, 3]:
            put("VoiceID%d" % k, [p], words[(p + k) % len(words)] + " " + words[(p * k) % len(words)])
    cws = list(CW)
    for p in PORTS:
        put("CWID1", [p], " ".join(cws[(p + j) % len(cws)] for j in range(4)))
        put("CWID2", [p], " ".join(cws[(2 * p + j) % len(cws)] for j in range(3)))
        put("CWTone1", [p], str(700 + p))
        put("CWTone2", [p], str(1200 + p) if p != 2 else "0")  # port 2: one tone
    for i in range(1, 21):
        put("DOW", [i], str(i % 7 + 1))
        put("Monthly", [i], "1" if i % 3 == 0 else "0")
        put("Week", [i], str(i % 5 + 1))
        put("Hours", [i], ["99", "254", "0A", "07", "23"][i % 5])
        put("Minutes", [i], "%02d" % (i * 2))
        put("MacroToRun", [i], "%02d" % (i + 10))
    for i in range(1, 9):
        put("Meter", [i], str(i % 7))
        put("RealLow", [i], num())
        put("MeterLow", [i], num())
        put("RealHigh", [i], num())
        put("MeterHigh", [i], num())
        put("MeterAlarmType", [i], str(i % 3))
        put("MeterNum", [i], str(i))
        put("MeterSetPoint", [i], num())
        put("MeterMacro", [i], num())
    for i in range(1, 41):
        put("FreqString", [i], "14%04d" % (i * 5))
        put("CTCSS", [i], "%02d" % (i % 40 + 1))
        put("CTCSSMode", [i], str(i % 3))
        put("RadioMode", [i], str(i % 4))
    for i in range(1, 6):
        put("AlarmLowMacroNum", [i], "%02d" % (i + 10))
        put("AlarmHighMacroNum", [i], "%02d" % (i + 20))
        put("Alarm", [i], str(i % 2))
    for i in range(1, 71):
        put("MessageMacro", [i], words[i % len(words)] + " " + words[(i * 3) % len(words)])
    for i in range(1, 51):
        put("DTMFMemory", [i], " ".join("%d" % ((i + j) % 10) for j in range(4)))
    for i in range(1, 201):
        put("AutoDial", [i], "555%04d" % i)
    for i in range(1, 101):
        put("TollRestrict", [i], "9%02d" % (i % 100))
    for i in range(1, 65):
        put("DVRSeconds", [i], str(i % 60))
    for i in range(1, 21):
        put("DVRTracks", [i], str(i))
        put("DVRRowsUsed", [i], str(i * 2))
    for p in PORTS:
        put("CurrentPortUnlock", [p], "%d%d%d" % (p, p + 1, p + 2))
        put("NewPortUnlock", [p], "%d%d%d%d" % (p + 4, p + 5, p + 6, p + 3))
    put("Lock", [], "#")
    put("NewLock", [], "*9")
    put("Terminator", [], "D")
    put("NewTerminator", [], "C")


def v(family, *idx):
    return model[(family,) + tuple(idx)]


def voice(text):
    return "".join(VOCAB[w] for w in text.split())


def cw(text):
    return "".join(CW[t] for t in text.split())


def hour(h):
    return "0A" if h in ("99", "0A", "254") else h


def flag(name, *idx):
    return "%s(%s)" % (name, ",".join(str(i) for i in idx)) if idx else name


def walk(rtc):
    """The complete upload: list of (kind, group, port, flags, serial text).

    kind is "cmd" for a command, "code" for the terminator/unlock/lock rows
    (their own unlock blocks), "dvr" for the serial-only voice recorder rows;
    "lock" marks where a group's DTMF unlock block is locked."""
    mem, msgs, dmem = (40, 70, 50) if rtc else (10, 40, 20)
    out = []

    def cmd(group, port, flags, text, kind="cmd"):
        out.append((kind, group, port, flags, text))

    def lock():
        out.append(("lock", None, None, None, None))

    # A. Terminator, its own block.
    cmd("A", 1, "-", "1*9020" + v("NewTerminator"), "code")
    # B. Port timers; locked at the end of each port.
    for p in PORTS:
        for f, c in [("HangTime", "*1000"), ("TimeOut", "*1001"), ("TOTReset", "*2122"), ("IIDTime", "*1002"),
                     ("PIDTime", "*1003"), ("InActiveTime", "*1005"), ("InActivityMacro", "*2114"),
                     ("DTMFTime", "*1006"), ("CTCSSTime", "*1007"), ("IDSpeakTime", "*1019"),
                     ("AnnounceTime", "*1020")]:
            cmd("B", p, flag(f + "Changed", p), "%d%s%s" % (p, c, v(f, p)))
        lock()
    # C. Aux timers *1013-*1015; locked after each.
    for i in [1, 2, 3]:
        cmd("C", 1, flag("AuxTimeChanged", i), "1*101%d%s" % (i + 2, v("AuxTime", i)))
        lock()
    # D. General timers and fan; one block.
    for i in [1, 2, 3]:
        cmd("D", 1, flag("GeneralTimerChanged", i), "1*1017%d%s" % (i, v("GeneralTimer", i)))
        cmd("D", 1, flag("GeneralTimerChanged", i), "1*2092%d%s" % (i, v("GeneralTimerMacro", i)))
    cmd("D", 1, "FanTimeChanged", "1*1004" + v("FanTime"))
    cmd("D", 1, "FanSelectChanged", "1*2119" + v("FanSelect"))
    cmd("D", 1, "XmtDelayChanged", "1*1022" + v("XmtDelay"))
    cmd("D", 1, "TimeoutLinkChanged", "1*2051" + v("TimeoutLink"))
    lock()
    # E. Courtesy tones; locked at the end of each port.
    for p in PORTS:
        for t in range(1, 11):
            for k in range(1, 5):
                text = "%d*3%d%02d%s*%s*%s*%s*" % (p, k, t, v("CourtesyDelay%d" % k, p, t),
                                                  v("CourtesyDur%d" % k, p, t),
                                                  v("CourtesyTone%d" % (2 * k - 1), p, t),
                                                  v("CourtesyTone%d" % (2 * k), p, t))
                cmd("E", p, flag("CourtesySegment%dChanged" % k, p, t), text)
        lock()
    # F. Short macros 41-90, blanks removed.
    for i in range(1, 51):
        cmd("F", 1, flag("ShortMacroChanged", i), "1*4002%02d%s" % (i + 40, v("ShortMacro", i).replace(" ", "")))
    lock()
    # G. Identification per port.
    for p in PORTS:
        for k in [1, 2, 3]:
            cmd("G", p, flag("VoiceID%dChanged" % k, p), "%d*800%d%s" % (p, 3 + k, voice(v("VoiceID%d" % k, p))))
        cmd("G", p, flag("CWSpeedChanged", p), "%d*8000%s" % (p, v("CWSpeed", p)))
        w = "%04d" % int(v("CWTone1", p))
        if int(v("CWTone2", p)) != 0:
            w += "%04d" % int(v("CWTone2", p))
        cmd("G", p, flag("CWTone1Changed", p) + "|" + flag("CWTone2Changed", p), "%d*8001%s" % (p, w))
        lock()
    # H. Scheduler.
    for i in range(1, 21):
        d = v("DOW", i) if v("Monthly", i) != "1" else v("Week", i) + v("DOW", i)
        cmd("H", 1, flag("SetPointChanged", i),
            "1*4001%02d%s%s%s%s" % (i, d, hour(v("Hours", i)), v("Minutes", i), v("MacroToRun", i)))
    cmd("H", 1, "SayYearChanged", "1*5102" + v("SayYear"))
    cmd("H", 1, "TwentyFourChanged", "1*5103" + v("TwentyFour"))
    cmd("H", 1, "SayHourChanged", "1*5104" + v("SayHour"))
    cmd("H", 1, "ClockCorrectionChanged", "1*5105" + v("ClockCorrection"))
    lock()
    # I. Meters, Vref, meter alarms, alarm enables.
    for i in range(1, 9):
        cmd("I", 1, flag("MeterChanged", i), "1*2064%d*%s*%s*%s*%s*%s*" % (
            i, v("Meter", i), v("RealLow", i), v("MeterLow", i), v("RealHigh", i), v("MeterHigh", i)))
    cmd("I", 1, flag("MeterChanged", 9), "1*2065" + v("Vref"))
    for i in range(1, 9):
        cmd("I", 1, flag("MeterAlarmChanged", i), "1*2066%d*%s*%s*%s*%s*" % (
            i, v("MeterNum", i), v("MeterAlarmType", i), v("MeterSetPoint", i), v("MeterMacro", i)))
    for i in range(1, 9):
        cmd("I", 1, flag("MeterAlarmChanged", i), "11600%d%s" % (i, "1" if v("MeterAlarmType", i) != "0" else "0"))
    lock()
    # J. Remote base and macros.
    cmd("J", 1, "RadioTypeChanged", "1*2083" + v("RadioType"))
    cmd("J", 1, "RadioTypeChanged", "1*2084" + v("YaesuType"))
    cmd("J", 1, "RemoteBasePrefixChanged", "1*2060" + v("RemoteBasePrefix"))
    pre = v("RemoteBasePrefix")
    for i in range(1, mem + 1):
        cmd("J", 1, "RemoteMemoryChanged", "1**" + pre + "1" + v("FreqString", i))
        cmd("J", 1, "RemoteMemoryChanged", "1**" + pre + "2" + v("CTCSS", i) + v("CTCSSMode", i))
        cmd("J", 1, "RemoteMemoryChanged", "1**" + pre + "3" + v("RadioMode", i))
        cmd("J", 1, "RemoteMemoryChanged", "1*2086%d" % i)
    for i in range(1, 41):
        cmd("J", 1, flag("MacroChanged", i), "1*4002%02d%s" % (i, v("Macro", i).replace(" ", "")))
    for i in range(1, 41):
        cmd("J", 1, flag("MacroCodeChanged", i), "1*2050%02d%s" % (i, v("MacroCode", i)))
    for i in range(1, 91):
        cmd("J", 1, flag("PortToAllowChanged", i), "1*4005%02d%s" % (i, v("PortToAllow", i)))
    lock()
    # K. Receiver macros.
    for p in PORTS:
        fl = flag("RcvMacroActiveChanged", p) + "|" + flag("RcvMacroInactiveChanged", p)
        cmd("K", p, fl, "%d*21131%s" % (p, v("RcvMacroActive", p)))
        cmd("K", p, fl, "%d*21130%s" % (p, v("RcvMacroInactive", p)))
        lock()
    # L. Logic alarm macros.
    for i in range(1, 6):
        cmd("L", 1, flag("AlarmLowMacroNumChanged", i), "1*2101%d%s" % (i, v("AlarmLowMacroNum", i)))
        cmd("L", 1, flag("AlarmHighMacroNumChanged", i), "1*2102%d%s" % (i, v("AlarmHighMacroNum", i)))
    lock()
    # M. ID extras and speech.
    for p in PORTS:
        for k in [1, 2, 3]:
            cmd("M", p, flag("ID%dExtrasChanged" % k, p), "%d*8007%d%s" % (p, k, v("ID%dExtras" % k, p)))
        cmd("M", p, flag("SpeechEnableChanged", p), "%d*8008%s" % (p, v("SpeechEnable", p)))
        lock()
    # N. Message macros.
    for i in range(1, msgs + 1):
        cmd("N", 1, flag("MessageMacroChanged", i), "1*2103%02d%s" % (i, voice(v("MessageMacro", i))))
    lock()
    # O. Short macro codes.
    for i in range(1, 51):
        cmd("O", 1, flag("ShortMacroCodeChanged", i), "1*2050%02d%s" % (i + 40, v("ShortMacroCode", i)))
    lock()
    # P. DTMF memories and timing.
    for i in range(1, dmem + 1):
        cmd("P", 1, flag("DTMFMemoryChanged", i), "1*2105%02d%s" % (i, v("DTMFMemory", i).replace(" ", "")))
    cmd("P", 1, "DTMFDurChanged", "1*2106" + v("DTMFDur"))
    cmd("P", 1, "DTMFDelayChanged", "1*2107" + v("DTMFDelay"))
    lock()
    # Q. Unlock and lock codes, each its own block.
    for p in PORTS:
        cmd("Q", p, "-", "%d*9000%s" % (p, v("NewPortUnlock", p)), "code")
    cmd("Q", 1, "-", "1*9010" + v("NewLock"), "code")
    # R. Special codes and autopatch.
    cmd("R", 1, "DTMFRegenChanged", "1*2104" + v("DTMFRegenPrefix"))
    cmd("R", 1, "DTMFRegenChanged", "1*2117" + v("DTMFPort"))
    cmd("R", 1, "DTMFRegenChanged", "1*2118" + v("DTMFSpeech"))
    cmd("R", 1, "APPrefixChanged", "1*2061" + v("APPrefix"))
    cmd("R", 1, "AnswerCodeChanged", "1*2063" + v("AnswerCode"))
    for i in range(1, 201):
        cmd("R", 1, flag("AutoDialChanged", i), "1*2115%03d%s" % (i, v("AutoDial", i) or "0"))
    for i in range(1, 101):
        cmd("R", 1, flag("TollRestrictChanged", i), "1*2062%03d%s" % (i, v("TollRestrict", i) or "0"))
    for f, c in [("RingNumber", "1*1025"), ("APTimeOut", "1*1024"), ("EnablePatch", "1*2116"),
                 ("PatchMute", "1270"), ("DTMFTestPrefix", "1*2093"), ("PreAccessPrefix", "1*2108"),
                 ("PreProgramPrefix", "1*2109"), ("MacroSubset", "1*4009"), ("MacroSubsetEnable", "1280"),
                 ("DTMFMuteDigitSelect", "1*2090")]:
        cmd("R", 1, f + "Changed", c + v(f))
    lock()
    # S. Port switches and tail settings.
    for p in PORTS:
        def sw(f, code):
            cmd("S", p, flag(f + "Changed", p), "%d%d%s%s" % (p, p, code, v(f, p)))
        cmd("S", p, flag("KerchunkTimeChanged", p), "%d*1018%s" % (p, v("KerchunkTime", p)))
        for f, code in [("TxEnable", "11"), ("RxEnable", "10"), ("FDup", "14"), ("PLAccess", "12"),
                        ("DTMFEnable", "16"), ("DTMFNeedPL", "17"), ("DTMFCovertone", "13"), ("MonMix", "19"),
                        ("Kerchunk", "15"), ("SpeechOverride", "20"), ("SpeechIDOverride", "18")]:
            sw(f, code)
        cmd("S", p, flag("CTCSSCTChanged", p), "%d*2088%s" % (p, v("CTCSSCT", p)))
        cmd("S", p, flag("CTCSSIDChanged", p), "%d*2089%s" % (p, v("CTCSSID", p)))
        sw("DTMFMute", "21")
        cmd("S", p, flag("TailMessageNumChanged", p), "%d*2111%s" % (p, v("TailMessageNum", p)))
        for j in [1, 2, 3]:
            cmd("S", p, flag("MessageNumChanged", p), "%d*2110%d%s" % (p, j, v("P%dMessageNum" % p, j)))
        cmd("S", p, flag("TailCounterChanged", p), "%d*2112%s" % (p, v("TailCounter", p)))
        cmd("S", p, flag("PLEncodePolarityChanged", p), "%d*1021%s" % (p, v("PLEncodePolarity", p)))
        sw("COSClose", "22")
        lock()
    # T. Logic alarm enables and two switches; the block stays open into V.
    for i in range(1, 6):
        cmd("T", 1, flag("AlarmChanged", i), "1%d91%s" % (i, v("Alarm", i)))
    cmd("T", 1, "AllowTerminatorSpeechChanged", "1*2091" + v("AllowTerminatorSpeech"))
    cmd("T", 1, "IDStartSelectChanged", "1*2121" + v("IDStartSelect"))
    # U. Voice recorder tables, serial only.
    for i in range(1, 65):
        cmd("U", 1, "-", "1*9091%02d%s" % (i, v("DVRSeconds", i)), "dvr")
    for i in range(1, 21):
        cmd("U", 1, "-", "1*9092%02d%s" % (i, v("DVRTracks", i)), "dvr")
    for i in range(1, 21):
        cmd("U", 1, "-", "1*9093%02d%s" % (i, v("DVRRowsUsed", i)), "dvr")
    # V. CW IDs; port 1 goes on in T's block.
    for p in PORTS:
        cmd("V", p, flag("CWID1Changed", p), "%d*8002%s" % (p, cw(v("CWID1", p))))
        cmd("V", p, flag("CWID2Changed", p), "%d*8003%s" % (p, cw(v("CWID2", p))))
        lock()
    return out


def dtmf_stream(rtc):
    """The symbols of a complete DTMF upload, a line per sequence."""
    unlock = {p: v("CurrentPortUnlock", p) for p in PORTS}
    lock_code = v("Lock")
    term = v("Terminator")
    lines = []
    block = None  # port of the open unlock block
    for kind, group, port, _flags, text in walk(rtc):
        if kind == "lock":
            if block is not None:
                lines.append(lock_code + term)
                block = None
            continue
        if kind == "dvr":
            continue
        body = text[1:]
        if group == "J" and body.startswith("**"):
            body = body[2:]
        if kind == "code":
            lines.append(unlock[port] + term)
            lines.append(body + term)
            lines.append(lock_code + term)
            if group == "A":
                term = v("NewTerminator")
            elif body.startswith("*9000"):
                unlock[port] = v("NewPortUnlock", port)
            else:
                lock_code = v("NewLock")
            continue
        if block != port:
            if block is not None:
                lines.append(lock_code + term)
            lines.append(unlock[port] + term)
            block = port
        lines.append(body + term)
    if block is not None:
        lines.append(lock_code + term)
    lines.append(lock_code + term)  # the closing lock sequence
    return lines


def main():
    build_model()
    with open("upload_model.txt", "w") as f:
        for key, value in model.items():
            family, idx = key[0], key[1:]
            name = "%s(%s)" % (family, ",".join(str(i) for i in idx)) if idx else family
            f.write("%s=%s\n" % (name, value))
    for rtc, name in [(False, "upload_serial_nortc.txt"), (True, "upload_serial_rtc.txt")]:
        with open(name, "w") as f:
            for kind, _g, _p, flags, text in walk(rtc):
                if kind != "lock":
                    f.write("%s\t%s\n" % (flags, text))
    with open("upload_dtmf_nortc.txt", "w") as f:
        for line in dtmf_stream(False):
            f.write(line + "\n")


if __name__ == "__main__":
    main()
