#!/usr/bin/env python3
"""Reads C++ symbol names (mangled, one a line) and prints those whose entity
lies in the global namespace: a host's own names could clash with them. Names
in namespace quendle, the standard library's and Qt's (their templates
instantiated for quendle's types included) and C names pass."""
import re
import sys

# Special names wrap the entity they are about: vtables, typeinfo, guard
# variables, thread-local wrappers, thunks, local entities.
SPECIAL = re.compile(
    r"^(?:T[VIST]|GV|GR|TH|TW|Z|Thn?\d+_|Tvn?\d+_n?\d+_|Tc(?:hn?\d+_|vn?\d+_n?\d+_){2})")
NESTED = re.compile(r"^(?:N[rVK]*[RO]?)?")
# quendle, the standard library, Qt's templates instantiated in our code, and
# function types (typeinfo for a callback's type).
ALLOWED = re.compile(r"^(?:F|7quendle|S[tabsiod]|9__gnu_cxx|10__cxxabiv1|\d+Q[A-Z]|9QtPrivate)")


def entity(mangled):
    rest = mangled[2:]
    while True:
        special = SPECIAL.match(rest)
        if not special:
            break
        rest = rest[special.end():]
    rest = rest[NESTED.match(rest).end():]
    # a pointer or reference type (typeinfo for quendle::T*)
    return rest.lstrip("PRKOV")


for line in sys.stdin:
    name = line.strip()
    if name.startswith("_Z") and not ALLOWED.match(entity(name)):
        print(name)
