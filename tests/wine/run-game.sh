#!/bin/sh
# Starts game.exe of the current folder under Wine. exec keeps the process id: the Wine loader
# replaces this shell, so the harness sees the game's own exit status.
exec wine ./game.exe
