#!/usr/bin/env python3
"""Makes the expected DAT files of the writer's golden-file test.

Written on its own from the DAT format's order of writing (it shares no table
with the program), so that the test compares the program's writer with an
independent reading of the format.  Every key K holds "v" + K, except the
conversions the test sets up:
  P2MessageNum(3) "0" -> "90", Hours(4) "99" -> "0A", MessageMacro(5) and
  MessageMacro(45) "" -> "NONE STORED" (45 is written only with the RTC option), the new unlock/lock/terminator codes -> "", FirmwareVersion
  " 550 " -> "550".
Run from this folder:  python3 make_dat_golden.py
"""

PORTS = range(1, 4)


def idx(name, n):
    return f"{name}({n})"


def steps(rtc):
    mem, msg, dtmf = (40, 70, 50) if rtc else (10, 40, 20)
    out = []  # (section, key)

    def add(section, key):
        out.append((section, key))

    add("Version", "QVTVersion")
    add("Version", "FirmwareVersion")
    add("Version", "HasRTC")
    # 2. per port
    for p in PORTS:
        for f in ["HangTime", "TimeOut", "TOTReset", "IIDTime", "PIDTime", "InActiveTime", "InActivityMacro",
                  "DTMFTime", "CTCSSTime", "KerchunkTime", "IDSpeakTime"]:
            add("Timers", idx(f, p))
        add("PortSwitches", idx("TailMessageNum", p))
        add("Timers", idx("AnnounceTime", p))
        add("PortSwitches", idx("TailCounter", p))
    # 3. per slot
    for n in range(1, 4):
        for f in ["P1MessageNum", "P2MessageNum", "P3MessageNum"]:
            add("PortSwitches", idx(f, n))
    # 4.
    for n in range(1, 4):
        add("Timers", idx("AuxTime", n))
    # 5.
    for n in range(1, 4):
        add("Alarms", idx("GeneralTimer", n))
        add("Alarms", idx("GeneralTimerMacro", n))
    # 6.
    for f in ["FanTime", "FanSelect", "XmtDelay", "TimeoutLink"]:
        add("Timers", f)
    # 7.
    for a in range(1, 6):
        add("Alarms", idx("AlarmLowMacroNum", a))
        add("Alarms", idx("AlarmHighMacroNum", a))
        add("PortSwitches", idx("Alarm", a))
    # 8.
    for s in range(1, 21):
        for f in ["DOW", "Monthly", "Week", "Hours", "Minutes", "MacroToRun"]:
            add("Scheduler", idx(f, s))
    for f in ["TwentyFour", "SayHour", "SayYear", "ClockCorrection"]:
        add("Scheduler", f)
    # 9.
    for m in range(1, 9):
        for f in ["Meter", "RealLow", "MeterLow", "RealHigh", "MeterHigh"]:
            add("Analog", idx(f, m))
    add("Analog", "Vref")
    for a in range(1, 9):
        for f in ["MeterAlarmType", "MeterNum", "MeterSetPoint", "MeterMacro"]:
            add("Analog", idx(f, a))
    # 10.
    for f in ["RadioType", "YaesuType", "RemoteBasePrefix"]:
        add("Remote", f)
    for i in range(1, mem + 1):
        for f in ["FreqString", "CTCSS", "CTCSSMode", "RadioMode"]:
            add("Remote", idx(f, i))
    # 11.
    for p in PORTS:
        for f in ["VoiceID1", "VoiceID2", "VoiceID3", "CWID1", "CWID2", "CWSpeed", "CWTone1", "CWTone2",
                  "SpeechEnable"]:
            add("ID", idx(f, p))
        for f in ["ID1Extras", "ID2Extras", "ID3Extras"]:
            add("IDExtras", idx(f, p))
    # 12.
    for f in ["DTMFRegenPrefix", "DTMFPort", "DTMFSpeech"]:
        add("Unlock", f)
    # 13.
    add("Autopatch", "APPrefix")
    add("Autopatch", "AnswerCode")
    for n in range(1, 201):
        add("Autopatch", idx("AutoDial", n))
    for n in range(1, 101):
        add("Autopatch", idx("TollRestrict", n))
    for f in ["RingNumber", "APTimeOut", "EnablePatch", "PatchMute"]:
        add("Autopatch", f)
    # 14.
    add("PadTest", "DTMFTestPrefix")
    add("PreAccess", "PreAccessPrefix")
    add("PreProgram", "PreProgramPrefix")
    add("MacroSubset", "MacroSubset")
    add("MacroSubset", "MacroSubsetEnable")
    add("DTMFMuteDigitSelect", "DTMFMuteDigitSelect")
    # 15.
    for i in range(1, 41):
        add("Macros", idx("Macro", i))
        add("Macros", idx("MacroCode", i))
    for i in range(1, 51):
        add("Macros", idx("ShortMacro", i))
        add("Macros", idx("ShortMacroCode", i))
    for n in range(1, 91):
        add("Macros", idx("PortToAllow", n))
    # 16.
    for i in range(1, msg + 1):
        add("MessageMacros", idx("MessageMacro", i))
    # 17.
    for p in PORTS:
        add("Macros", idx("RcvMacroActive", p))
        add("Macros", idx("RcvMacroInactive", p))
    # 18.
    courtesy = [f"Delay{k}" for k in range(1, 5)] + [f"Dur{k}" for k in range(1, 5)] + \
               [f"Tone{k}" for k in range(1, 9)]
    for t in range(1, 11):
        for p in PORTS:
            for f in courtesy:
                add("Courtesy", f"P{p}{f}({t})")
    # 19.
    for i in range(1, dtmf + 1):
        add("DTMF", idx("DTMF", i))
    add("DTMF", "DTMFDur")
    add("DTMF", "DTMFDelay")
    # 20.
    for p in PORTS:
        for f in ["TxEnable", "RxEnable", "FDup", "DisableTimeout", "SpeechOverride", "SpeechIDOverride",
                  "PLAccess", "DTMFEnable", "DTMFNeedPL", "DTMFMute", "DTMFCovertone", "MonMix", "Kerchunk",
                  "CTCSSID", "CTCSSCT", "PLEncodePolarity", "COSClose"]:
            add("PortSwitches", idx(f, p))
    add("PortSwitches", "AllowTerminatorSpeech")
    add("PortSwitches", "IDStartSelect")
    # 21.
    for i in range(1, 65):
        add("DVR", idx("DVRSeconds", i))
    for i in range(1, 21):
        add("DVR", idx("DVRTracks", i))
    for i in range(1, 21):
        add("DVR", idx("DVRRowsUsed", i))
    # 22.
    for p in PORTS:
        add("Unlock", idx("CurrentPortUnlock", p))
        add("Unlock", idx("NewPortUnlock", p))
    for f in ["Lock", "NewLock", "Terminator", "NewTerminator"]:
        add("Unlock", f)
    return out


def value(key, rtc):
    special = {
        "QVTVersion": "5.502",
        "FirmwareVersion": "550",
        "HasRTC": "1" if rtc else "0",
        "P2MessageNum(3)": "90",
        "Hours(4)": "0A",
        "MessageMacro(5)": "NONE STORED",
        "MessageMacro(45)": "NONE STORED",
    }
    if key in special:
        return special[key]
    if key.startswith("NewPortUnlock(") or key in ("NewLock", "NewTerminator"):
        return ""
    return "v" + key


def render(rtc):
    # A new file: every section where it is first written, keys in order.
    sections = {}
    order = []
    for section, key in steps(rtc):
        if section not in sections:
            sections[section] = []
            order.append(section)
        sections[section].append(key)
    lines = []
    for section in order:
        lines.append(f"[{section}]")
        lines.extend(f"{k}={value(k, rtc)}" for k in sections[section])
    return "".join(line + "\r\n" for line in lines)


if __name__ == "__main__":
    for rtc, name in ((True, "dat_golden_rtc.dat"), (False, "dat_golden_nortc.dat")):
        with open(name, "wb") as f:
            f.write(render(rtc).encode("ascii"))
