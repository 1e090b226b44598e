# SPDX-License-Identifier: MIT
# The Tk peer of the window benchmark: a listbox of every line of the file
# named as the argument, in Liberation Mono at 8 points, in a 1024 x 768
# window, its first line selected and the keys going to it.
wm geometry . 1024x768+0+0
listbox .l -font {{Liberation Mono} 8} -selectmode browse -activestyle none -highlightthickness 0
pack .l -fill both -expand 1
set f [open [lindex $argv 0] rb]
set lines [split [read $f] "\n"]
close $f
.l insert end {*}[lrange $lines 0 end-1]
.l selection set 0
.l activate 0
focus .l
