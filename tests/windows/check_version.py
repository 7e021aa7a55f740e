#!/usr/bin/env python3
"""check_version.py VERSIONINFO VERSION KEY=VALUE...: whether the version resource
VERSIONINFO (its raw bytes, as wrestool gives them) says VERSION, as the four numbers of its
fixed part (file and product, a fourth 0) and as FileVersion and ProductVersion, and holds
each KEY with exactly its VALUE in its strings. Says what is wrong and ends with status 1
when anything is."""
import struct
import sys


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def block(data, at):
    """One node of the resource's tree at offset at: (key, value bytes, is text, children)."""
    length, value_length, kind = struct.unpack_from("<HHH", data, at)
    if length < 6 or at + length > len(data):
        fail("a damaged block at byte %d" % at)
    end = at + length
    key_end = at + 6
    while data[key_end:key_end + 2] != b"\0\0":
        key_end += 2
    key = data[at + 6:key_end].decode("utf-16-le")
    here = (key_end + 2 + 3) & ~3
    size = value_length * 2 if kind == 1 else value_length  # text counts its characters
    value = data[here:here + size]
    here = (here + size + 3) & ~3
    children = []
    while here < end:
        child = block(data, here)
        children.append(child)
        here = (here + child[4] + 3) & ~3
    return key, value, kind == 1, children, length


def main():
    if len(sys.argv) < 3:
        fail("usage: check_version.py VERSIONINFO VERSION KEY=VALUE...")
    data = open(sys.argv[1], "rb").read()
    version = sys.argv[2]
    key, fixed, _, children, _ = block(data, 0)
    if key != "VS_VERSION_INFO":
        fail("the resource is '%s', not VS_VERSION_INFO" % key)
    signature, _, file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<6I", fixed)
    if signature != 0xFEEF04BD:
        fail("no fixed version part")
    numbers = [int(n) for n in version.split(".")] + [0]
    for name, ms, ls in (("file", file_ms, file_ls), ("product", product_ms, product_ls)):
        got = [ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF]
        if got != numbers[:4]:
            fail("the %s version's numbers are %s, not %s" % (name, ".".join(map(str, got)), ".".join(map(str, numbers[:4]))))
    strings = {}
    for child in children:
        if child[0] != "StringFileInfo":
            continue
        for table in child[3]:
            for entry in table[3]:
                strings[entry[0]] = entry[1].decode("utf-16-le").rstrip("\0")
    wanted = dict(arg.split("=", 1) for arg in sys.argv[3:])
    wanted.update(FileVersion=version, ProductVersion=version)
    for name, value in wanted.items():
        if name not in strings:
            fail("no %s in the version information (it has %s)" % (name, ", ".join(sorted(strings))))
        if strings[name] != value:
            fail("%s is '%s', not '%s'" % (name, strings[name], value))
    for name in sorted(wanted):
        print("%s: %s" % (name, strings[name]))


main()
