"""check_manifest.py MANIFEST: whether the program's manifest tells Windows what the game
needs: per-monitor DPI awareness (version 2, then version 1 where 2 is unknown), the
versions of Windows it was made for (7 to 11), the common controls of version 6, paths
longer than 260 characters, UTF-8 as the active code page, and no administrator's rights.
Prints each thing wrong and ends with status 1 when any is."""
import sys
import xml.etree.ElementTree as ET

ASM1 = "{urn:schemas-microsoft-com:asm.v1}"
ASM3 = "{urn:schemas-microsoft-com:asm.v3}"
COMPAT = "{urn:schemas-microsoft-com:compatibility.v1}"
WS2005 = "{http://schemas.microsoft.com/SMI/2005/WindowsSettings}"
WS2016 = "{http://schemas.microsoft.com/SMI/2016/WindowsSettings}"
WS2019 = "{http://schemas.microsoft.com/SMI/2019/WindowsSettings}"

SYSTEMS = {
    "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}": "Windows 7",
    "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}": "Windows 8",
    "{1f676c76-80e1-4239-95bb-83d0f6d0da78}": "Windows 8.1",
    "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}": "Windows 10 and 11",
}


def main(path):
    root = ET.parse(path).getroot()
    wrong = []

    def setting(namespace, name):
        found = root.findall(f"{ASM3}application/{ASM3}windowsSettings/{namespace}{name}")
        return [(e.text or "").strip() for e in found]

    if root.tag != ASM1 + "assembly":
        wrong.append(f"the root is {root.tag}, not an assembly")
    if setting(WS2005, "dpiAware") != ["true/pm"]:
        wrong.append(f"dpiAware {setting(WS2005, 'dpiAware')}, not true/pm")
    awareness = [w.strip() for w in ",".join(setting(WS2016, "dpiAwareness")).split(",")]
    if awareness != ["PerMonitorV2", "PerMonitor"]:
        wrong.append(f"dpiAwareness {awareness}, not PerMonitorV2, PerMonitor")
    if setting(WS2016, "longPathAware") != ["true"]:
        wrong.append(f"longPathAware {setting(WS2016, 'longPathAware')}, not true")
    if setting(WS2019, "activeCodePage") != ["UTF-8"]:
        wrong.append(f"active code page {setting(WS2019, 'activeCodePage')}, not UTF-8")

    supported = {
        (e.get("Id") or "").lower()
        for e in root.findall(f"{COMPAT}compatibility/{COMPAT}application/{COMPAT}supportedOS")
    }
    for guid, name in SYSTEMS.items():
        if guid not in supported:
            wrong.append(f"{name} is not among the supported systems")
    if supported - SYSTEMS.keys():
        wrong.append(f"unknown supported systems {sorted(supported - SYSTEMS.keys())}")

    controls = [
        a for a in root.iter(ASM1 + "assemblyIdentity")
        if a.get("name") == "Microsoft.Windows.Common-Controls"
    ]
    if (len(controls) != 1 or controls[0].get("version") != "6.0.0.0"
            or controls[0].get("publicKeyToken") != "6595b64144ccf1df"):
        wrong.append("no dependency on the common controls 6.0.0.0")
    levels = [e.get("level") for e in root.iter(ASM3 + "requestedExecutionLevel")]
    if levels != ["asInvoker"]:
        wrong.append(f"execution level {levels}, not asInvoker")

    for line in wrong:
        print("manifest:", line, file=sys.stderr)
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
