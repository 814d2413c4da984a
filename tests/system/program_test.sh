# The system tests' shared helpers live in harness.sh; this name stays for tests that source it.
source "$(dirname "${BASH_SOURCE[0]}")/harness.sh"
