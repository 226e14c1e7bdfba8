#!/usr/bin/env bash
# The Windows Installer package under Wine, as a deployer uses it: builds the
# project's version and one a minor version higher (scripts/package-msi.sh),
#   msiexec /i      installs: the programs under Program Files\Ostrell\bin, the
#                   Start-menu entry, the Apps & features entry, both
#                   firewall rules asked of netsh;
#   the higher one  replaces it in place: one entry, of the new version;
#   the lower one   is refused over it, with the message, changing nothing;
#   msiexec /x      removes it: files, Start menu and registry as before the
#                   install, and the rules deleted again.
#   msi_test.sh BUILD_DIR COMMAND_RECORDER.exe
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=installer_support.sh
source "$root/tests/windows/installer_support.sh" "$@"

old_msi=$("$root/scripts/package-msi.sh" "$build" | tail -n 1)
version=$(sed -n 's/^Version=//p' "$build/dist/windows/msi-defines.txt")
major=${version%%.*}
minor=${version#*.}
minor=${minor%%.*}
new_version=$major.$((minor + 1))
new_msi=$(OSTRELL_MSI_VERSION=$new_version "$root/scripts/package-msi.sh" "$build" | tail -n 1)
[[ -f $old_msi && -f $new_msi && $old_msi != "$new_msi" ]] || {
    echo "msi_test: no packages ($old_msi, $new_msi)" >&2
    exit 1
}
installer_support_start
uninstall='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
keys=('HKLM\Software\Brenmoor' "$uninstall" 'HKLM\Software\Classes\Installer'
    'HKLM\Software\Microsoft\Windows\CurrentVersion\Installer\UserData')
# Windows Installer's own bookkeeping keys and folder stay, empty, after the
# first package it installed (on Windows they are always there): only files
# and registry values count.
msi_leftovers() {
    snapshot "${keys[@]}" | grep -v -e '^\./windows/Installer$' -e ': HKEY_[^ ]*$' -e ': $' || true
}
msi_leftovers >"$work/before"

msiexec() {
    "$wine" msiexec "$@" </dev/null
}
# The entries in Apps & features named Ostrell, as "DisplayName DisplayVersion".
listed() {
    "$wine" reg query "$uninstall" /s 2>/dev/null | tr -d '\r' | awk '
        /^HKEY/ { if (name == "Ostrell") print name, shown; name = ""; shown = "" }
        $1 == "DisplayName" { name = $3 }
        $1 == "DisplayVersion" { shown = $3 }
        END { if (name == "Ostrell") print name, shown }'
}
dir="$drive/Program Files/Ostrell"
installed() {
    local file
    for file in bin/ostrell.exe bin/ostrell-cli.exe; do
        [[ -f $dir/$file ]] || fail "$1: no $file in Program Files\\Ostrell"
    done
    (cd "$drive" && find . -path '*/Start Menu/Programs/Ostrell.lnk' | grep -q .) ||
        fail "$1: no Start-menu entry"
}
# Both programs' rules asked of netsh: rules_asked WHEN add|delete NETSH_LINES
rules_asked() {
    local program rule
    for program in 'Ostrell:ostrell.exe' 'Ostrell command line:ostrell-cli.exe'; do
        rule="name=\"${program%%:*}\""
        [[ $2 == add ]] && rule+=" dir=in action=allow"
        rule+=" program=\"C:\\Program Files\\Ostrell\\bin\\${program#*:}\""
        [[ $2 == add ]] && rule+=" protocol=UDP localport=16258 profile=any enable=yes"
        grep -qF "advfirewall firewall $2 rule $rule" <<<"$3" ||
            fail "$1: no '$2 rule $rule'; netsh got: $3"
    done
}

msiexec /i "$old_msi" /qn || fail "msiexec /i $(basename "$old_msi") failed (status $?)"
installed "install"
[[ $(listed) == "Ostrell $version"* ]] || fail "install: Apps & features lists '$(listed)'"
rules_asked "install" add "$(cat "$OSTRELL_COMMAND_LOG")"

from=$(wc -l <"$OSTRELL_COMMAND_LOG")
msiexec /i "$new_msi" /qn || fail "the upgrade failed (status $?)"
installed "upgrade"
[[ $(listed) == "Ostrell $new_version"* && $(listed | wc -l) == 1 ]] ||
    fail "upgrade: Apps & features lists '$(listed)', not one Ostrell $new_version"
rules_asked "upgrade" delete "$(netsh_since "$from")"
rules_asked "upgrade" add "$(netsh_since "$from")"

from=$(wc -l <"$OSTRELL_COMMAND_LOG")
if msiexec /i "$old_msi" /qn /l "$work/downgrade.log"; then
    fail "the older package installed over the newer one"
fi
# Windows shows the message (or logs it with /qn); Wine's installer logs only
# that the launch condition failed, so the message is read from the package.
tr -d '\r' <"$work/downgrade.log" | grep -q '^Property(S): WIX_DOWNGRADE_DETECTED = {' ||
    fail "downgrade: the newer version was not detected"
msiinfo export "$old_msi" LaunchCondition | grep -q $'^NOT WIX_DOWNGRADE_DETECTED\tA newer version of Ostrell is already installed' ||
    fail "downgrade: the package carries no refusal message"
[[ $(listed) == "Ostrell $new_version"* ]] || fail "downgrade: Apps & features lists '$(listed)'"
installed "downgrade"
[[ -z $(netsh_since "$from") ]] || fail "downgrade: netsh was run: $(netsh_since "$from")"

from=$(wc -l <"$OSTRELL_COMMAND_LOG")
msiexec /x "$new_msi" /qn || fail "msiexec /x failed (status $?)"
[[ ! -e $dir ]] || fail "Program Files\\Ostrell is still there: $(cd "$dir" && find .)"
rules_asked "uninstall" delete "$(netsh_since "$from")"
[[ -z $(ls -A "$drive/windows/Installer" 2>/dev/null) ]] ||
    fail "packages left in C:\\windows\\Installer: $(ls "$drive/windows/Installer")"
msi_leftovers >"$work/after"
if ! diff -u "$work/before" "$work/after" >"$work/left"; then
    fail "left behind after the uninstall:"
    grep '^[+-][^+-]' "$work/left" >&2 || true
fi
((status == 0)) && echo "msi_test: $(basename "$old_msi") installed, upgraded by $(basename "$new_msi"), downgrade refused, removed cleanly"
exit "$status"
