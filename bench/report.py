#!/usr/bin/env python3
"""The statistics of one run of bench/run.sh, from the raw figures it stored.

    python3 bench/report.py <results folder> [--document PATH]

Reads figures.tsv (one line per program run: its widget set, its measure, the program, the round
and the line the program printed, pairs of a name and a value), about.tsv (the machine) and the
32-bit program's linker map and section headers; prints the markdown table and writes it with
the machine, the date and the command, followed by bench/NOTES.md, to docs/PERFORMANCE.md (or
PATH). Every figure is a ratio or a count against a reference measured in the same run: the
medians and quartiles of the rounds' ratios (each round ran the programs one after the other),
the ratios of the medians, the size broken down by origin. Standard library only.
"""

import argparse
import csv
import math
import pathlib
import re
import statistics
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent

LABEL = {
    "qt": "qt",
    "win64": "win32, x86_64 under wine64",
    "i686": "win32, the shipped i686 program in the 32-bit runtime",
}
SETS = ("qt", "win64", "i686")
PROGRAMS = ("kvirlind", "direct", "empty")


def fields(line):
    """The name-value pairs of a program's line (a leading word without a value is its kind)."""
    words = line.split()
    if len(words) % 2:
        words = words[1:]
    return {name: float(value) for name, value in zip(words[::2], words[1::2])}


class Figures:
    """figures.tsv: per (set, measure, program), the rounds' fields in round order."""

    def __init__(self, path):
        self.rows = {}
        with open(path, newline="", encoding="utf-8") as stream:
            for row in csv.DictReader(stream, delimiter="\t"):
                key = (row["set"], row["measure"], row["program"])
                self.rows.setdefault(key, []).append((int(row["round"]), fields(row["line"])))
        for runs in self.rows.values():
            runs.sort(key=lambda run: run[0])

    def runs(self, set_, measure, program):
        return [values for _, values in self.rows[(set_, measure, program)]]

    def one(self, set_, measure, program):
        return self.runs(set_, measure, program)[0]

    def has(self, set_, measure, program):
        return (set_, measure, program) in self.rows


def quartiles(values):
    """Median, first and third quartile."""
    values = list(values)
    if len(values) == 1:
        return values[0], values[0], values[0]
    low, _, high = statistics.quantiles(values, n=4)
    return statistics.median(values), low, high


def r2(value):
    return f"{value:.2f}"


def met(value, bound):
    """Whether a ratio, as shown to two places, is within its bound."""
    return "yes" if round(value, 2) <= bound else "**no**"


def ms(microseconds):
    return f"{microseconds / 1000:.1f}"


class Table:
    def __init__(self):
        self.rows = []

    def row(self, measure, figures, measured, target="", met_=""):
        self.rows.append(f"| {measure} | {figures} | {measured} | {target} | {met_} |")

    def text(self):
        return "\n".join(["| Measure | Figures | Measured | Target | Met |", "|---|---|---|---|---|", *self.rows])


def round_ratios(numerators, denominators):
    return [a / b for a, b in zip(numerators, denominators)]


def startup(table, figures, set_, rounds, medians):
    start = {p: [run["startup_us"] for run in figures.runs(set_, "startup", p)] for p in PROGRAMS}
    median = {}
    spread = {}
    for program in PROGRAMS:
        m, low, high = quartiles(start[program])
        median[program] = m
        spread[program] = f"{100 * (high - low) / m:.0f}%"
    medians[set_] = median["kvirlind"]
    r, low, high = quartiles(round_ratios(start["kvirlind"], start["direct"]))
    table.row(
        f"Start-up to the mapped window, {LABEL[set_]} (median of {rounds} rounds; interquartile spread of the "
        f"start-ups {spread['kvirlind']}, direct {spread['direct']}, empty {spread['empty']})",
        f"Kvirlind / direct window, median of the rounds' ratios: **{r2(r)}** (quartiles {r2(low)} to {r2(high)}); "
        f"ratios of the medians: Kvirlind / direct {r2(median['kvirlind'] / median['direct'])}, "
        f"Kvirlind / empty {r2(median['kvirlind'] / median['empty'])}, "
        f"direct / empty {r2(median['direct'] / median['empty'])}",
        f"medians {median['kvirlind'] // 1000:.0f} / {median['direct'] // 1000:.0f} / {median['empty'] // 1000:.0f} ms",
        "<= 1.05 × direct",
        met(r, 1.05),
    )

    memory = {p: figures.one(set_, "memory", p) for p in PROGRAMS}
    rss = {p: memory[p]["peak_rss_kib"] for p in PROGRAMS}
    r = rss["kvirlind"] / rss["direct"]
    table.row(
        f"Peak resident memory, {LABEL[set_]}",
        f"Kvirlind / direct window: **{r2(r)}**; Kvirlind / empty window: {r2(rss['kvirlind'] / rss['empty'])}",
        f"{rss['kvirlind']:.0f} / {rss['direct']:.0f} / {rss['empty']:.0f} KiB",
        "<= 1.05 × direct",
        met(r, 1.05),
    )
    ticks = {p: memory[p]["idle_cpu_ticks"] for p in PROGRAMS}
    switches = {p: memory[p]["idle_switches"] for p in PROGRAMS}
    quiet = ticks["kvirlind"] <= ticks["direct"] + 1 and switches["kvirlind"] <= switches["direct"] * 1.1 + 2
    table.row(
        f"Idle 10 s after start-up, {LABEL[set_]}: processor time (clock ticks) and context switches",
        f"Kvirlind {ticks['kvirlind']:.0f} ticks, {switches['kvirlind']:.0f} switches; direct window "
        f"{ticks['direct']:.0f}, {switches['direct']:.0f}; empty window {ticks['empty']:.0f}, {switches['empty']:.0f}",
        "counts",
        "as the direct window (to one tick and the switches to 10 %)",
        "yes" if quiet else "**no**",
    )
    return start


READY_WHAT = {
    "qt": "the application object, the icon read and set",
    "win32": "common controls, the two window classes, the application window and its icons, the message font",
}
BUILD_WHAT = {
    "qt": "window, which shows the application's icon, and its controls with their texts and places",
    "win32": "window, given the application window's icons, and its controls with their texts and places",
}
ICON_WHAT = {
    "qt": "the icon file read by Qt's reader and set as the application's icon",
    "win32": "the program file's icon group loaded at both sizes and set on the application window",
}


def phases(table, figures, set_, rounds, outside_median):
    """The in-process rows of one widget set; returns the rounds' whole in-process start-ups."""
    kvirlind = figures.runs(set_, "phases", "kvirlind")
    own = figures.runs(set_, "phases", "own")
    direct = figures.runs(set_, "phases", "direct")
    # The shares of the run with the median whole (the lower of the two middle ones for an even
    # count), so that one slow start does not decide them.
    middle = sorted(kvirlind, key=lambda run: run["total_us"])[(len(kvirlind) + 1) // 2 - 1]
    table.row(
        f"Where the start-up in the process goes, {LABEL[set_]} (median of {rounds})",
        f"in the process / the start-up measured from outside: {r2(middle['total_us'] / outside_median)}; shares of it: "
        f"registering the icon entry {middle['register']:.1f} %, readying the widget set {middle['initialize']:.1f} % "
        f"(of which decoding the icon {middle['icon_decode']:.1f} %), building the window from its definition "
        f"{middle['create_form']:.1f} %, showing it {middle['show']:.1f} %",
        "shares",
    )
    series = {
        "ready": ([k["ready_us"] for k in kvirlind], [d["ready_us"] for d in direct]),
        "own": ([o["ready_us"] for o in own], [d["ready_us"] - d["icon_us"] for d in direct]),
        "icon": ([k["icon_decode_us"] + k["icon_set_us"] for k in kvirlind], [d["icon_us"] for d in direct]),
        "build": ([k["create_form_us"] for k in kvirlind], [d["build_us"] for d in direct]),
        "show": ([k["show_us"] for k in kvirlind], [d["show_us"] for d in direct]),
    }
    kind = "qt" if set_ == "qt" else "win32"
    what = {
        "ready": f"Readying the widget set in the process, {LABEL[set_]}: the program's `Application->Initialize()` / "
        f"the direct window's readying ({READY_WHAT[kind]})",
        "own": f"Of it, the widget set's own readying, {LABEL[set_]}: the program's with no icon entry registered "
        "(a process of its own) / the direct window's, less its icon",
        "icon": f"Of it, the application icon, {LABEL[set_]}: the program's, decoding the icon from the resource list "
        f"and setting it (each timed alone, repeated) / the direct window's, {ICON_WHAT[kind]}",
        "build": f"Building the main window in the process, {LABEL[set_]}: the program's "
        f"`Application->CreateForm(Form1)` / the direct window's {BUILD_WHAT[kind]}",
        "show": f"Showing it in the process, {LABEL[set_]}: the program's `Form1->Show()` / the direct window's "
        "showing, first focus and update",
    }
    # Building and showing as fast as the direct window, to a tenth; readying's steps are shown
    # to see where it goes.
    target = {"build": 1.10, "show": 1.10}
    for phase in ("ready", "own", "icon", "build", "show"):
        ours, theirs = series[phase]
        r, low, high = quartiles(round_ratios(ours, theirs))
        ours_median, theirs_median = statistics.median(ours), statistics.median(theirs)
        bound = target.get(phase)
        table.row(
            f"{what[phase]} (median of {rounds} rounds)",
            f"Kvirlind / direct window, median of the rounds' ratios: **{r2(r)}** (quartiles {r2(low)} to {r2(high)}); "
            f"ratio of the medians {r2(ours_median / theirs_median)}",
            f"medians {ms(ours_median)} / {ms(theirs_median)} ms",
            f"<= {bound:.2f} × direct" if bound else "",
            met(r, bound) if bound else "",
        )
    return (
        [k["total_us"] for k in kvirlind],
        [d["ready_us"] + d["build_us"] + d["show_us"] for d in direct],
    )


def agreement(table, set_, rounds, start, inside):
    """The program's extra start-up time over the direct window's, from outside and in the process.

    What only the outside sees (starting the process, loading the libraries, mapping the window)
    is the same for both programs and drops out of each round's difference. Both are medians of
    noisy rounds: they agree when their difference is within twice its standard error, each
    median's standard error estimated from its rounds' interquartile range as for a normal spread
    (1.2533 σ / √n, σ = IQR / 1.349).
    """
    outside, outside_low, outside_high = quartiles(a - b for a, b in zip(start["kvirlind"], start["direct"]))
    program, direct = inside
    within, within_low, within_high = quartiles(a - b for a, b in zip(program, direct))
    k = 1.2533 / 1.349 / math.sqrt(rounds)
    gap = within - outside
    bound = 2 * math.hypot(k * (outside_high - outside_low), k * (within_high - within_low))
    table.row(
        f"The program's extra start-up time over the direct window's, {LABEL[set_]}: from outside and in the process "
        f"(median of {rounds} rounds' differences)",
        f"outside **{ms(outside)} ms** (quartiles {ms(outside_low)} to {ms(outside_high)}); in the process "
        f"**{ms(within)} ms** (quartiles {ms(within_low)} to {ms(within_high)}); the two differ by {ms(gap)} ms, "
        f"twice the standard error of that difference is {ms(bound)} ms",
        "ms",
        "the two medians within twice the standard error of their difference",
        "yes" if abs(gap) <= bound else "**no**",
    )


def clicks(table, figures, set_):
    for state in ("unticked", "ticked"):
        click = figures.one(set_, "click", state)
        copy = ""
        if state == "ticked":
            copy = (
                f"; the clipboard call alone / the direct clipboard calls alone: {r2(click['copy_per_direct'])} "
                f"({click['copy_us']:.1f} / {click['direct_copy_us']:.1f} µs)"
            )
        ticked = state == "ticked"
        table.row(
            f"One Button1Click, box {state}, {LABEL[set_]} (in the process, mean of {click['clicks']:.0f})",
            f"click / the same click written directly: **{r2(click['per_direct'])}**{copy}; click / the generator "
            f"alone: {click['per_generator']:.1f}",
            f"{click['click_us']:.1f} / {click['direct_us']:.1f} µs a click",
            "<= 1.2 × direct" if ticked else "",
            met(click["per_direct"], 1.2) if ticked else "",
        )


def generator(table, figures, set_):
    line = figures.one(set_, "generate", "generator")
    source = "Linux getrandom" if set_ == "qt" else "Windows BCryptGenRandom under wine64"
    r = line["generate_per_read"]
    table.row(
        f"Generator, {source}: {line['passwords']:.0f} passwords, {line['words']:.0f} words",
        f"passwords / reading the same words one request each: **{r:.3f}**; one request per word / requests of "
        f"64 words: {line['per_word_per_block']:.2f}",
        "ratio",
        "<= 2",
        "yes" if r <= 2 else "**no**",
    )


def section_sizes(path):
    """Section name -> size, from objdump's section headers."""
    sizes = {}
    for line in path.read_text(encoding="utf-8").splitlines():
        words = line.split()
        if len(words) >= 3 and words[0].isdigit():
            sizes[words[1]] = int(words[2], 16)
    return sizes


MAP_LINE = re.compile(r"^ (\S*) *0x([0-9a-f]+) +0x([0-9a-f]+) +(.*\S)\s*$")


def origins(path):
    """Bytes of code, read-only data and unwind tables per origin (own, runtime, icon) from the
    linker's map: every input section line names its object file last."""
    totals = {(o, s): 0 for o in ("own", "runtime", "icon") for s in (".text", ".rdata", ".eh_frame")}
    section = None
    runtime = re.compile(r"/usr/lib/gcc/|/usr/i686-w64-mingw32/|/lib/\.\./lib/")
    for line in path.read_text(encoding="utf-8", errors="replace").splitlines():
        heading = re.match(r"^(\.[a-z_]+) ", line)
        if heading:
            section = heading.group(1)
            continue
        if section not in (".text", ".rdata", ".eh_frame") or "*fill*" in line:
            continue
        match = MAP_LINE.match(line)
        # The linker script's own data (the terminators of the constructor lists) names no file.
        if not match or re.match(r"(BYTE|SHORT|LONG|QUAD) ", match.group(4)):
            continue
        file = match.group(4).split()[-1]
        origin = "runtime" if runtime.search(file) else "icon" if re.search(r"main_icon\.cpp\.obj\)?$", file) else "own"
        totals[(origin, section)] += int(match.group(3), 16)
    return totals


def size(table, figures, results):
    files = figures.one("i686", "size", "kvirlind")
    program, reference, icon = files["program_bytes"], files["reference_bytes"], files["icon_bytes"]
    sections = section_sizes(results / "kvirlind.sections")
    bytes_of = origins(results / "kvirlind.map")

    def part(origin, name):
        return bytes_of[(origin, name)]

    limit = 360 * 1024
    table.row(
        f"Stripped 32-bit program file (icon of {icon:.0f} bytes stored twice)",
        f"Kvirlind / the directly written Win32 window with the same icon and flags: {r2(program / reference)}",
        f"{program:.0f} bytes ({program / 1024:.2f} KiB)",
        "<= 360 KiB",
        "yes" if program <= limit else "**no**",
    )
    table.row(
        "— of which code (.text): ours / runtime libraries",
        f"{part('own', '.text') + part('icon', '.text')} / {part('runtime', '.text')} bytes",
        "counts",
    )
    table.row(
        "— read-only data (.rdata): ours / the icon in the resource list (identical pieces merged) / runtime",
        f"{part('own', '.rdata')} / {part('icon', '.rdata')} / {part('runtime', '.rdata')} bytes",
        "counts",
    )
    table.row(
        "— unwind tables (.eh_frame): ours / runtime",
        f"{part('own', '.eh_frame') + part('icon', '.eh_frame')} / {part('runtime', '.eh_frame')} bytes",
        "counts",
    )
    rsrc = sections[".rsrc"]
    table.row("— resources (.rsrc): the icon's images and group, the manifest and the directory", f"{rsrc} bytes", "counts")
    rest = program - sections[".text"] - sections[".rdata"] - sections[".eh_fram"] - rsrc
    table.row("— imports, relocations, data, headers and alignment", f"{rest:.0f} bytes", "counts")
    without_icon = program - part("icon", ".rdata") - rsrc
    table.row(
        "Room for the icon under 360 KiB: (360 KiB − the file without either icon copy) / 2",
        f"{(limit - without_icon) // 2:.0f} bytes a copy, against today's {icon:.0f}",
        "count",
    )


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("results", type=pathlib.Path, help="a folder written by bench/run.sh")
    parser.add_argument("--document", type=pathlib.Path, default=ROOT / "docs" / "PERFORMANCE.md")
    args = parser.parse_args()
    with open(args.results / "about.tsv", encoding="utf-8") as stream:
        about = dict(line.rstrip("\n").split("\t", 1) for line in stream if "\t" in line)
    figures = Figures(args.results / "figures.tsv")
    rounds = int(about["rounds"])

    table = Table()
    starts, medians = {}, {}
    for set_ in SETS:
        starts[set_] = startup(table, figures, set_, rounds, medians)
    inside = {set_: phases(table, figures, set_, rounds, medians[set_]) for set_ in SETS}
    for set_ in SETS:
        agreement(table, set_, rounds, starts[set_], inside[set_])
    for set_ in SETS:
        clicks(table, figures, set_)
    for set_ in ("qt", "win64"):
        generator(table, figures, set_)
    size(table, figures, args.results)

    text = table.text()
    print(text)
    heading = (
        f"Measured by `{about['command']}` on {about['date']}, on {about['cores']} cores of \"{about['processor']}\", "
        f"{about['system']}, Linux {about['kernel']}; Qt {about['qt']} on Xvfb, {about['wine']} on Xvfb; every figure "
        "against references of the same run."
    )
    notes = (ROOT / "bench" / "NOTES.md").read_text(encoding="utf-8")
    args.document.write_text(f"# Performance\n\n{heading}\n\n{text}\n\n{notes}", encoding="utf-8")
    print(f"Written to {args.document}", file=sys.stderr)


if __name__ == "__main__":
    main()
