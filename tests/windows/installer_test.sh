#!/usr/bin/env bash
# The Windows installer under Wine: builds it (scripts/package-windows.sh),
# installs silently, finds the programs under Program Files, the Start-menu
# entry, the uninstaller and both firewall rules asked of netsh, then
# uninstalls silently and finds nothing of it left: files, Start menu and
# registry as before the install, and the rules deleted again.
#   installer_test.sh BUILD_DIR COMMAND_RECORDER.exe
# Wine's netsh has no advfirewall: a recorder takes its place for the test
# (and Wine's own comes back afterwards), writing each command it is given.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=installer_support.sh
source "$root/tests/windows/installer_support.sh" "$@"

installer=$("$root/scripts/package-windows.sh" "$build" | tail -n 1)
[[ -f $installer ]] || {
    echo "installer_test: no installer ($installer)" >&2
    exit 1
}
installer_support_start
keys=('HKLM\Software\Brenmoor' 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Ostrell')
snapshot "${keys[@]}" >"$work/before"

"$wine" "$installer" /S || fail "the installer failed (status $?)"
dir="$drive/Program Files/Ostrell"
for file in bin/ostrell.exe bin/ostrell-cli.exe Uninstall.exe; do
    [[ -f $dir/$file ]] || fail "no $file in Program Files\\Ostrell"
done
links=$(cd "$drive" && find . -path '*/Start Menu/Programs/Ostrell/*.lnk' | sort)
grep -q '/Ostrell.lnk$' <<<"$links" || fail "no Start-menu entry: $links"
grep -q '/Uninstall.lnk$' <<<"$links" || fail "no uninstaller in the Start menu: $links"
"$wine" reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Ostrell' \
    /v UninstallString >/dev/null 2>&1 || fail "not in the list of installed programs"
for rule in 'name="Ostrell" dir=in action=allow program="C:\Program Files\Ostrell\bin\ostrell.exe" protocol=UDP localport=16258' \
    'name="Ostrell command line" dir=in action=allow program="C:\Program Files\Ostrell\bin\ostrell-cli.exe" protocol=UDP localport=16258'; do
    grep -qF "advfirewall firewall add rule $rule" "$work/netsh.log" 2>/dev/null ||
        fail "no firewall rule $rule; netsh got: $(cat "$work/netsh.log" 2>/dev/null)"
done
cp "$work/netsh.log" "$work/netsh.install.log"

# The uninstaller runs a copy of itself from the temporary folder and returns
# at once: wait until the folder has gone.
"$wine" "$dir/Uninstall.exe" /S || fail "the uninstaller failed"
for _ in $(seq 100); do
    [[ -e $dir ]] || break
    sleep 0.2
done
sleep 1
[[ ! -e $dir ]] || fail "Program Files\\Ostrell is still there: $(cd "$dir" && find .)"
tail -n +"$(($(wc -l <"$work/netsh.install.log") + 1))" "$work/netsh.log" >"$work/netsh.uninstall.log"
for rule in 'name="Ostrell" program="C:\Program Files\Ostrell\bin\ostrell.exe"' \
    'name="Ostrell command line" program="C:\Program Files\Ostrell\bin\ostrell-cli.exe"'; do
    grep -qF "advfirewall firewall delete rule $rule" "$work/netsh.uninstall.log" ||
        fail "the uninstaller did not delete the rule $rule"
done
snapshot "${keys[@]}" >"$work/after"
if ! diff -u "$work/before" "$work/after" >"$work/left"; then
    fail "left behind after the uninstall:"
    grep '^[+-][^+-]' "$work/left" >&2 || true
fi
((status == 0)) && echo "installer_test: $(basename "$installer") installed and removed cleanly"
exit "$status"
