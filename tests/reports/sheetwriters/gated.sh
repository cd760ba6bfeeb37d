#!/bin/sh
# Stands in for a spreadsheet writer that finishes only once the test, running
# meanwhile, has made the file named by QUELDA_TEST_GATE.
cat >/dev/null
while [ ! -e "$QUELDA_TEST_GATE" ]; do
    sleep 0.05
done
printf 'workbook' >"$1"
