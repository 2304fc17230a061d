#!/usr/bin/env python3
"""Finds the program's functions that only tests call: test hooks compiled into the program.

The program is what its link command in the build links (its object files and the libraries of
app/, ui/, gen/ and toolkit/ it names); test code is every other object that a link command of a
program under tests/ names. A function of the program's sources is reported when a test object
refers to it and no object of the program does. What counts as a reference is a relocation
against the function's symbol in any section but the debugging and unwinding ones: a call, a
function pointer in a table, a virtual table's entry.

What it leaves alone, and why (besides the few inline functions of the layer's interface in
ACCEPTED below, each with its reason):
- Virtual functions reach the program through its virtual tables, so it counts them as used: a
  test-only virtual function escapes this check.
- Functions whose name appears in the program's sources that this build does not compile (the
  other widget set, the other system's random source, the Windows-only parts of app/): the
  program may use them there.
- constexpr functions: the program may use them while compiling only, which leaves no reference.
- Functions that the source defining them also calls: an optimised build may have inlined each
  of those calls, which leaves no reference either.
- Constructors, destructors and assignments: a test makes, copies and drops objects of the
  program's types (its own resource list, its own scripted random source).
- The runtime's functions (std::, __gnu_cxx::) that the program replaces: its copy serves any
  caller.
- Objects the build links into every program that are not the program's sources (the sanitizer
  builds' leak check, tests/tools/own_leaks.cpp).
- Template functions are compared by name without their arguments: a test may instantiate a
  template of the program with its own types.
- Inline functions (and template instances) are judged only when the build is not optimised
  (--inline, the Debug build of linux-asan): there every call to one is a call to a symbol of
  its own. An optimised build inlines them where it likes, differently in the program and in
  the tests, so there only the functions defined out of line in the program's sources count.

Usage: check_test_hooks.py --build DIR --program FILE --source DIR [--inline]
                           [--ninja NINJA] [--nm NM] [--objdump OBJDUMP] [--cxxfilt CXXFILT]
Prints one line per such function ("test-only function: NAME (called by OBJECT)") and exits 1,
or prints what it looked at and exits 0.
"""

import argparse
import os
import re
import shlex
import subprocess
import sys

OBJECT_SUFFIXES = (".o", ".obj")
ARCHIVE_SUFFIXES = (".a", ".lib")
PROGRAM_FOLDERS = ("app", "ui", "gen", "toolkit")
HEX_DIGITS = frozenset("0123456789abcdefABCDEF")
# Inline functions of the component layer's interface that the program's one window happens not
# to call, which tests read or set: each with why it stays in the layer. Anything not here fails.
ACCEPTED = {
    # The state a stored definition loads, read back by the tests of loading: the window itself
    # hands it to the widget set whole, from the members.
    "TControl::Caption": "a control's caption as loaded",
    "TForm::BorderStyle": "a form's border style as loaded",
    "TForm::BorderIcons": "a form's title-bar buttons as loaded",
    "TRadioGroup::ChildSizing": "a radio group's spacing as loaded",
    "TLResourceList::Count": "how many entries the resource list holds (the fuzz target's model check)",
    # The application's state, which its run loop reads from the members.
    "TApplication::Initialized": "whether Initialize has run",
    "TApplication::Terminated": "whether Terminate has been called",
    "TApplication::MainForm": "the first form Application.CreateForm made",
    # Plain geometry.
    "TRect::Bottom": "a rectangle's lower edge",
}
# Sections whose relocations are no use of a function: debugging data, unwinding tables and
# exception tables name every function they describe.
SKIPPED_SECTIONS = re.compile(r"^\.(debug|zdebug|eh_frame|pdata|xdata|gcc_except_table|note|comment)")


def run(command):
    result = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, check=False)
    if result.returncode != 0:
        sys.exit(f"check_test_hooks.py: {shlex.join(command[:3])} ... failed: {result.stderr.strip()[:400]}")
    return result.stdout


def link_commands(ninja, build):
    """(output, inputs) of every link command of the build."""
    links = []
    for line in run([ninja, "-C", build, "-t", "commands"]).splitlines():
        try:
            words = shlex.split(line)
        except ValueError:
            continue
        if "-o" not in words or "-c" in words:
            continue
        output = words[words.index("-o") + 1]
        inputs = [w for w in words if w.endswith(OBJECT_SUFFIXES + ARCHIVE_SUFFIXES) and not w.startswith("-")]
        if inputs:
            links.append((output, inputs))
    return links


def in_build(path, build):
    return os.path.realpath(os.path.join(build, path)).startswith(os.path.realpath(build) + os.sep)


def defined_functions(nm, files, where=None):
    """{symbol: True when strong} of the functions the files define (weak ones: inline, templates);
    `where` gets the object (an archive's member by its name) that defines each strong one."""
    found = {}
    if not files:
        return found
    for line in run([nm, "--defined-only", "-A", *files]).splitlines():
        parts = line.rsplit(" ", 2)
        if len(parts) != 3:
            continue
        kind, symbol = parts[1], parts[2]
        if kind in ("T", "W"):
            strong = kind == "T"
            found[symbol] = found.get(symbol, False) or strong
            if strong and where is not None:
                where[symbol] = parts[0].rsplit(":", 2)[-2] if parts[0].count(":") >= 2 else parts[0].rsplit(":", 1)[0]
    return found


def called_in_own_source(base, object_file, sources):
    """Whether the source that defines a function calls it too: an optimised build may have
    inlined every such call, which leaves no reference."""
    name = os.path.basename(object_file)
    paths = {src for obj, src in sources.items() if os.path.basename(obj) == name}
    for path in paths:
        with open(path, encoding="utf-8") as f:
            text = without_comments(f.read())
        # Calls: the name and its arguments, not after "::" (a member's definition) nor followed
        # by a body (a free function's definition).
        for m in re.finditer(r"(?<![\w:~])" + re.escape(base) + r"\s*\(", text):
            depth, i = 1, m.end()
            while i < len(text) and depth:
                depth += {"(": 1, ")": -1}.get(text[i], 0)
                i += 1
            if not re.match(r"\s*(?:const\s*)?(?:noexcept\s*)?(?:override\s*)?\{", text[i:]):
                return True
    return False


def references(objdump, files):
    """{symbol: first file that refers to it} over the relocations of the files."""
    refs = {}
    current_file = ""
    skip = True
    for chunk_start in range(0, len(files), 200):
        out = run([objdump, "-r", *files[chunk_start:chunk_start + 200]])
        for line in out.splitlines():
            if not line:
                continue
            if line[0] in HEX_DIGITS:
                # A relocation: offset, type, symbol with its addend (sym+0x8).
                if skip:
                    continue
                fields = line.split(None, 2)
                if len(fields) < 3:
                    continue
                symbol = fields[2].rstrip()
                addend = symbol.rfind("0x")
                if addend > 0 and symbol[addend - 1] in "+-":
                    symbol = symbol[:addend - 1]
                if symbol not in refs:
                    refs[symbol] = current_file
            elif line.startswith("RELOCATION RECORDS FOR ["):
                skip = bool(SKIPPED_SECTIONS.match(line[len("RELOCATION RECORDS FOR ["):-2]))
            elif "file format " in line:
                current_file = line[:line.rindex(":", 0, line.index("file format "))]
    return refs


def demangle(cxxfilt, symbols):
    symbols = sorted(symbols)
    if not symbols:
        return {}
    # Windows' 32-bit symbols carry a leading underscore; c++filt takes the names as they are.
    result = subprocess.run([cxxfilt], input="\n".join(symbols) + "\n", stdout=subprocess.PIPE, text=True,
                            check=True)
    return dict(zip(symbols, result.stdout.splitlines()))


def without_template_arguments(name):
    out, depth = [], 0
    i = 0
    while i < len(name):
        c = name[i]
        if name.startswith("operator<", i) or name.startswith("operator>", i):
            # operator<, operator<<, operator<=>, operator>, operator>>: not brackets.
            m = re.match(r"operator(<=>|<<=|>>=|<<|>>|<=|>=|<|>)", name[i:])
            if depth == 0:
                out.append(m.group(0))
            i += len(m.group(0))
            continue
        if c == "<":
            depth += 1
        elif c == ">":
            depth -= 1
        elif depth == 0:
            out.append(c)
        i += 1
    return "".join(out)


def qualified_name(demangled):
    """The function's qualified name without return type, parameters, qualifiers or template
    arguments."""
    name = without_template_arguments(demangled)
    depth = 0
    for i, c in enumerate(name):
        if c == "(":
            if depth == 0 and not name[:i].endswith("operator"):
                name = name[:i]
                break
            depth += 1
        elif c == ")":
            depth -= 1
    # A template function's name comes after its return type.
    operator = name.find("operator")
    head = name[:operator] if operator >= 0 else name
    start = head.rfind(" ") + 1
    return re.sub(r"\[abi:\w+\]", "", name[start:])


def without_comments(text):
    text = re.sub(r"/\*.*?\*/", " ", text, flags=re.S)
    return re.sub(r"//[^\n]*", " ", text)


def program_scopes(source):
    """Names of the classes and namespaces the program's sources declare."""
    scopes, constexpr_functions = set(), set()
    # Definitions only (a forward declaration of a library's class is no scope of the program's).
    declaration = re.compile(
        r"(?<!using )\b(?:class|struct|namespace|enum class|union)\s+(?:\[\[[^\]]*\]\]\s*)?([A-Za-z_]\w*)"
        r"\s*(?:final\s*)?[:{]")
    constexpr_function = re.compile(r"\bconst(?:expr|eval)\b[^;={]*?\b([A-Za-z_]\w*)\s*\(")
    for folder in PROGRAM_FOLDERS:
        for root, _, names in os.walk(os.path.join(source, folder)):
            for n in names:
                if n.endswith((".h", ".cpp")):
                    with open(os.path.join(root, n), encoding="utf-8") as f:
                        text = without_comments(f.read())
                    scopes.update(declaration.findall(text))
                    constexpr_functions.update(constexpr_function.findall(text))
    # The runtime's own namespaces, where the program only replaces functions of the runtime
    # (app/library_errors.cpp, app/quiet_terminate.cpp): their other functions are not the program's.
    scopes -= {"std", "__gnu_cxx"}
    return scopes, constexpr_functions


def identifiers_of(paths):
    words = set()
    for path in paths:
        with open(path, encoding="utf-8") as f:
            words.update(re.findall(r"[A-Za-z_]\w*", f.read()))
    return words


def sources_not_built(source, built_sources):
    """Program sources this build does not compile: folders none of whose files it compiles, and
    files of the other folders it does not compile."""
    built_dirs = {os.path.dirname(s) for s in built_sources}
    other = []
    for folder in PROGRAM_FOLDERS:
        for root, _, names in os.walk(os.path.join(source, folder)):
            for n in names:
                path = os.path.join(root, n)
                if not n.endswith((".h", ".cpp")):
                    continue
                if root not in built_dirs or (n.endswith(".cpp") and path not in built_sources):
                    other.append(path)
    return other


def compiled_sources(ninja, build, source):
    """{object: source} of what the build compiles, from its compile commands."""
    built = {}
    for line in run([ninja, "-C", build, "-t", "commands"]).splitlines():
        m = re.search(r" -o (\S+) -c (\S+)", line)
        if m:
            built[m.group(1)] = os.path.realpath(os.path.join(build, m.group(2)))
    return built


def is_program_source(path, source):
    return path is not None and any(path.startswith(os.path.join(source, f) + os.sep) for f in PROGRAM_FOLDERS)


def main():
    parser = argparse.ArgumentParser(description="Finds the program's functions that only tests call.")
    parser.add_argument("--build", required=True)
    parser.add_argument("--program", required=True, help="the program file the build links")
    parser.add_argument("--source", required=True)
    parser.add_argument("--inline", action="store_true", help="judge inline functions too (unoptimised build)")
    parser.add_argument("--ninja", default="ninja")
    parser.add_argument("--nm", default="nm")
    parser.add_argument("--objdump", default="objdump")
    parser.add_argument("--cxxfilt", default="c++filt")
    args = parser.parse_args()
    build, source = os.path.realpath(args.build), os.path.realpath(args.source)

    links = link_commands(args.ninja, build)
    program_output = os.path.relpath(os.path.realpath(args.program), build)
    program_inputs = next((inputs for output, inputs in links if output == program_output), None)
    if program_inputs is None:
        sys.exit(f"check_test_hooks.py: the build links no {program_output}")
    sources = compiled_sources(args.ninja, build, source)
    # The program's own objects, from its sources; what the build links into every program
    # besides (the sanitizer builds' leak check, tests/tools/own_leaks.cpp) is neither side.
    program_inputs = [os.path.join(build, f) for f in program_inputs
                      if in_build(f, build) and (f.endswith(ARCHIVE_SUFFIXES) or is_program_source(sources.get(f), source))]
    program_set = set(program_inputs)
    test_inputs = []
    for output, inputs in links:
        if not output.startswith("tests" + os.sep):
            continue
        for f in inputs:
            path = os.path.join(build, f)
            # GoogleTest's own libraries and the program's parts are not test code.
            if in_build(f, build) and path not in program_set and "gtest" not in f and "gmock" not in f:
                if path not in test_inputs:
                    test_inputs.append(path)
    if not test_inputs:
        sys.exit("check_test_hooks.py: the build links no test program")

    defined_in = {}
    program_defined = defined_functions(args.nm, program_inputs, defined_in)
    test_defined = defined_functions(args.nm, test_inputs)
    program_refs = references(args.objdump, program_inputs)
    test_refs = references(args.objdump, test_inputs)

    scopes, constexpr_functions = program_scopes(source)
    other_words = identifiers_of(sources_not_built(source, set(sources.values())))

    candidates = [s for s in test_refs if s not in program_refs and (s in program_defined or s in test_defined)]
    names = demangle(args.cxxfilt, set(candidates) | set(program_refs))
    used = {qualified_name(names[s]) for s in program_refs if s in names}

    found = []
    for symbol in candidates:
        demangled = names.get(symbol, symbol)
        name = qualified_name(demangled)
        parts = name.split("::")
        base = re.sub(r"^~", "", parts[-1])
        strong = program_defined.get(symbol, False)
        if not strong:
            # An inline function or template instance: the program's when its outermost scope is
            # a class or namespace of the program's sources.
            if not args.inline or len(parts) < 2 or parts[0] not in scopes or "(anonymous namespace)" in name:
                continue
            if symbol not in program_defined and symbol not in test_defined:
                continue
        if name in used or base in other_words or base in constexpr_functions or (not strong and name in ACCEPTED):
            continue
        # The runtime's functions that the program replaces (app/library_errors.cpp): the
        # program's copy serves whoever calls them.
        if parts[0] in ("std", "__gnu_cxx"):
            continue
        if strong and symbol in defined_in and called_in_own_source(base, defined_in[symbol], sources):
            continue
        # Constructors (inherited ones too), destructors and assignments: a test may make, copy
        # and drop objects of the program's types where the program does not.
        if len(parts) >= 2 and (parts[-1].startswith("~") or base in scopes or base == "operator="):
            continue
        if demangled.startswith(("vtable for", "typeinfo", "VTT for", "guard variable", "construction vtable")):
            continue
        found.append((demangled, os.path.relpath(test_refs[symbol], build)))

    for demangled, user in sorted(set(found)):
        print(f"test-only function: {demangled} (called by {user})")
    if found:
        print("The program holds functions that only tests call: tests reach what they need by their own means.")
        return 1
    print(f"No test-only function: {len(program_inputs)} program files, {len(test_inputs)} test files looked at"
          f"{'' if args.inline else ' (inline functions not judged in an optimised build)'}.")
    return 0


if __name__ == "__main__":
    sys.exit(main())
