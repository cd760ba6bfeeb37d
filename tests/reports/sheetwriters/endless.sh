#!/bin/sh
# Stands in for a spreadsheet writer that never finishes.
exec sleep 600
