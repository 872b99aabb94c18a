#!/usr/bin/env bash
# Checks that includes run one way: platform/ includes nothing of ours, engine/
# includes neither app/, ui/ nor Qt, app/ includes no ui/ and no widget. Prints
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
[ $status -eq 0 ] && echo "layers: every include runs one way"
exit $status
