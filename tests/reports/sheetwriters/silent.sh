#!/bin/sh
# Stands in for a spreadsheet writer that succeeds without writing anything.
cat >/dev/null
exit 0
