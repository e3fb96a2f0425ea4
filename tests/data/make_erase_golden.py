#!/usr/bin/env python3
"""Makes the expected controller traffic of Erase All Macros.

Written on its own from the description of the erase (it shares no table with
the program): the serial commands in their order, and the DTMF symbols of the
over-the-air erase, for the codes the erase test sets up:
  terminator "D", lock code "0#", unlock codes "12*" (port 1), "45" (port 2)
  and "7A" (port 3), every receiver macro "90" (what the erase sends).
Run from this folder:  python3 make_erase_golden.py
"""

TERMINATOR = "D"
LOCK = "0#"
UNLOCK = {1: "12*", 2: "45", 3: "7A"}
RCV_MACRO = "90"


def serial():
    lines = ["1*400499" + TERMINATOR, "1*400699#"]
    for p in (1, 2, 3):
        lines.append(f"{p}*21131{RCV_MACRO}")
        lines.append(f"{p}*21130{RCV_MACRO}")
    return lines


def dtmf():
    t = TERMINATOR
    s = UNLOCK[1] + t
    s += "*400499" + t
    s += "*400699" + t
    s += LOCK + t
    for p in (1, 2, 3):
        s += UNLOCK[p] + t
        s += "*21131" + RCV_MACRO + t
        s += "*21130" + RCV_MACRO + t
        s += LOCK + t
    return s


def main():
    with open("erase_macros_golden.txt", "w", newline="\n") as f:
        f.write("# Made by make_erase_golden.py; do not edit.\n")
        f.write("[serial]\n")
        for line in serial():
            f.write(line + "\n")
        f.write("[dtmf]\n")
        f.write(dtmf() + "\n")


if __name__ == "__main__":
    main()
