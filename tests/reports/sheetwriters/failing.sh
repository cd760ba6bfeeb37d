#!/bin/sh
# Stands in for a spreadsheet writer that fails.
echo "worksheet row or column index out of range" >&2
exit 3
