#!/usr/bin/env bash
# Checks that includes run one way: platform/ includes nothing of ours, engine/
# includes neither app/, ui/ nor Qt, app/ includes no ui/ and no widget, and
# only the settings' gate (app/SettingsStore.cpp) includes QSettings. Prints
# every include that breaks the rule and exits non-zero when there is one.
set -u
cd "${1:-$(dirname "$0")/..}" || exit 2

status=0
report() {
    local folder=$1 pattern=$2 why=$3 hits
    hits=$(grep -rnE --include='*.h' --include='*.cpp' "^[[:space:]]*#[[:space:]]*include[[:space:]]*[<\"]($pattern)" "$folder" || true)
    if [ -n "$hits" ]; then
        printf '%s (%s):\n%s\n' "$folder" "$why" "$hits"
        status=1
    fi
}

report platform 'engine/|app/|ui/|Q' 'includes nothing of ours and no Qt'
report engine 'app/|ui/|Q' 'never includes the application, the window or Qt'
report app 'ui/|QtWidgets|QWidget|QDialog|QApplication' 'never includes the window'

# QSettings stays behind the settings' one gate, which alone looks at what stands at the file's name.
hits=$(grep -rnE --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](QSettings|QtCore/QSettings)' app ui tools |
    grep -v '^app/SettingsStore.cpp:' || true)
if [ -n "$hits" ]; then
    printf 'QSettings outside app/SettingsStore.cpp (the settings file is reached only through its gate):\n%s\n' "$hits"
    status=1
fi
[ $status -eq 0 ] && echo "layers: every include runs one way"
exit $status
