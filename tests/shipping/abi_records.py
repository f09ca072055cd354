#!/usr/bin/env python3
"""abi_records.py OLD.abi NEW.abi: the records that begin with their size (uint32_t size) and
grew only at their end from OLD to NEW, one name a line. Such growth keeps old programs working:
they pass the old size, and the library reads only that much. Exits 1 when such a record changed
in any other way (a member removed, moved, retyped), which no old program survives."""
import sys
import xml.etree.ElementTree as ET


def records(path):
    root = ET.parse(path).getroot()
    by_id = {e.get("id"): e for e in root.iter() if e.get("id")}

    def name(type_id, depth=0):
        e = by_id.get(type_id)
        if e is None or depth > 20:
            return "?"
        tag = e.tag
        if tag in ("type-decl", "typedef-decl", "enum-decl"):
            return e.get("name")
        if tag == "class-decl":
            return "struct " + (e.get("name") or "?")
        if tag == "pointer-type-def":
            return name(e.get("type-id"), depth + 1) + "*"
        if tag == "qualified-type-def":
            return ("const " if e.get("const") == "yes" else "") + name(e.get("type-id"), depth + 1)
        if tag == "array-type-def":
            return "%s[%s]" % (name(e.get("type-id"), depth + 1), e.get("size-in-bits"))
        return tag

    result = {}
    for c in root.iter("class-decl"):
        members = []
        for m in c.findall("data-member"):
            var = m.find("var-decl")
            members.append((var.get("name"), name(var.get("type-id")),
                            m.get("layout-offset-in-bits")))
        if (c.get("name", "").startswith("glz_") and members and members[0][0] == "size"
                and members[0][1] == "uint32_t"):
            result[c.get("name")] = (c.get("size-in-bits"), members)
    return result


def main():
    old, new = records(sys.argv[1]), records(sys.argv[2])
    bad = False
    for record, (size, members) in sorted(old.items()):
        if record not in new:
            continue  # a record no function takes any more shows as that function's change
        new_size, new_members = new[record]
        if new_members[:len(members)] != members:
            print("%s: changed, not only grown at its end" % record, file=sys.stderr)
            bad = True
        elif new_members != members:
            print(record)
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
